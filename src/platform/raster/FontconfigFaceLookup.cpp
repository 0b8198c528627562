// FaceLookup through fontconfig: its substitutions and defaults, then its best match.
#include "platform/raster/FaceLookup.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace raster {

FaceFile LookUpFace(std::string_view family)
{
    FaceFile face;
    // fontconfig initialises its configuration lazily; keep that to one thread at a time.
    static std::mutex fontconfigMutex;
    std::lock_guard lock(fontconfigMutex);
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return face;
    std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            face.path = reinterpret_cast<char const*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &face.index) != FcResultMatch)
            face.index = 0;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

}
