// FaceOpening: how FreeType is handed a face file on this platform. The core keeps paths in UTF-8.
// Linux's FreeType opens such a path as it is. On Windows FreeType's own file opening goes through
// the C library's narrow calls, which read a path in the system's ANSI code page, so a font in a
// folder whose name that page cannot spell would not open: there the file is read through the wide
// calls and FreeType is given its bytes, which `bytes` keeps and must outlive the face.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace raster {

// FT_New_Face's contract: 0 and the face in `face`, or FreeType's error and no face.
FT_Error OpenFace(FT_Library library, std::string const& path, int index, FT_Face* face, std::vector<unsigned char>& bytes);

}
