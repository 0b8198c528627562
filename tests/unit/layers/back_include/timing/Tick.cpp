// A tick in timing/ that includes the canvas above it: the layer check must name this include.
#include "render/Canvas.h"
