// Font: a typeface at a given character cell height, found by family name through fontconfig and
// rasterised with FreeType.
//
// A positive height is a cell height (ascent plus descent), as the pictures specify their text
// sizes: the pixel size handed to FreeType is unitsPerEm x cell / (usWinAscent + usWinDescent),
// and line heights come from the same OS/2 metrics. A family without a close match falls back to
// fontconfig's default sans face; a font whose face cannot be loaded is still a valid object that
// draws nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace raster {

class Font {
public:
    static std::unique_ptr<Font> create(std::string_view family, int height);
    ~Font();

    bool hasFace() const;
    std::string const& fileName() const;   // the face file fontconfig chose; empty without a face
    std::string const& familyName() const; // the face's own family name
    int pixelSize() const;                 // ppem
    int lineHeight() const;                // the cell height of one line
    int ascent() const;                    // baseline offset from the top of the cell

    // Pixel size for a cell height given the face's metrics.
    static int pixelSizeForCell(int unitsPerEm, int winAscent, int winDescent, int cellHeight);

    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    explicit Font(std::unique_ptr<Impl>);
    std::unique_ptr<Impl> m_impl;
};

}
