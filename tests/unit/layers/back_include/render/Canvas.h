// A canvas for the layer check to find included from below.
#pragma once
