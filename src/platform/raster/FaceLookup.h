// FaceLookup: which font file stands for a family name on this platform. Linux asks fontconfig;
// Windows looks in the registry's list of installed fonts and the Windows fonts folder, and for
// Arial's metrics falls back to Liberation Sans where the system has no Arial. Either way a family
// without a close match gets the platform's default sans face, and an empty path means none at all.
#pragma once

#include <string>
#include <string_view>

namespace raster {

struct FaceFile {
    std::string path; // empty when no face was found
    int index { 0 }; // the face within a collection file
};

FaceFile LookUpFace(std::string_view family);

}
