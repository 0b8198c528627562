// Font: a typeface at a given character cell height, found by family name (FaceLookup: fontconfig,
// or the Windows fonts) and rasterised with FreeType.
//
// A positive height is a cell height (ascent plus descent), as the pictures give their text
// sizes: the pixel size handed to FreeType is unitsPerEm x cell / (usWinAscent + usWinDescent),
// and line heights come from the same OS/2 metrics. A family without a close match falls back to
// fontconfig's default sans face; a font whose face cannot be loaded is still a valid object that
// draws nothing. Height 0 asks for the stock size, a negative height for that many pixels per em.
// When "Arial" resolves to a face without Arial's metrics, standard error says so once
// (SubstituteFaceWarning).
//
// Each font owns its FreeType library and face, and a cache of rendered glyphs that grows on first
// use; a mutex guards the face and the cache, so one font may be drawn from several threads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace raster {

struct Glyph;

class Font {
public:
    static std::unique_ptr<Font> create(std::string_view family, int height);
    // The face in `path` (collection index 0), without fontconfig.
    static std::unique_ptr<Font> createFromFile(std::string const& path, int height);
    // The stock interface font ("Sans" at cell 13), made on first use; safe to call from any thread.
    static Font const& stock();
    ~Font();

    bool hasFace() const;
    std::string const& fileName() const; // the face file fontconfig chose; empty without a face
    std::string const& familyName() const; // the face's own family name
    int pixelSize() const; // ppem
    int lineHeight() const; // the cell height of one line
    int ascent() const; // baseline offset from the top of the cell

    // Pixel size for a cell height given the face's metrics.
    static int pixelSizeForCell(int unitsPerEm, int winAscent, int winDescent, int cellHeight);

    // The glyphs of `text`, rendered on first use and kept for the font's lifetime; `out` gets one
    // entry per character. The pointers stay valid as long as the font.
    void glyphs(std::u32string_view text, std::vector<Glyph const*>& out) const;

    struct Impl;

private:
    explicit Font(std::unique_ptr<Impl>);
    std::unique_ptr<Impl> m_impl;
};

}
