// FaceOpening on Linux: FreeType opens the UTF-8 path itself (and maps the file), so no bytes are kept.
#include "platform/raster/FaceOpening.h"

namespace raster {

FT_Error OpenFace(FT_Library library, std::string const& path, int index, FT_Face* face, std::vector<unsigned char>& /*bytes*/)
{
    return FT_New_Face(library, path.c_str(), index, face);
}

}
