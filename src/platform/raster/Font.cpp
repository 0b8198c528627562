// Font: the platform's face lookup (FaceLookup), FreeType face set-up at a cell height, and the per-font glyph cache.
// See Font.h for the sizing rules and the threading contract.
#include "platform/raster/Font.h"

#include "platform/raster/FaceLookup.h"
#include "platform/raster/FaceOpening.h"
#include "platform/raster/Glyph.h"
#include "platform/raster/SubstituteFaceWarning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace raster {

// The cell height that stock() asks for, and the one loadFace uses when a caller passes height 0.
static constexpr int kStockCell = 13;

struct Font::Impl {
    FT_Library library { nullptr };
    FT_Face face { nullptr };
    std::vector<unsigned char> faceBytes; // the face file's bytes where the platform opens it from memory (FaceOpening)
    std::string file;
    std::string family;
    int pixelSize { 0 };
    int lineHeight { 0 };
    int ascent { 0 };

    mutable std::mutex mutex; // guards face and the caches below
    // Code points below 128 index this array directly and all others go through the map. A slot
    // stays null until its first render, and a failed render caches an empty glyph, so it is not
    // tried again.
    mutable std::array<std::unique_ptr<Glyph>, 128> ascii;
    mutable std::unordered_map<char32_t, std::unique_ptr<Glyph>> others;

    // The face is released before the library that created it.
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // Keeps the library but clears the face and every metric, so hasFace() is false and the names
    // are empty. loadFace calls this when sizing fails.
    void dropFace()
    {
        if (face)
            FT_Done_Face(face);
        face = nullptr;
        faceBytes.clear();
        file.clear();
        family.clear();
        pixelSize = lineHeight = ascent = 0;
    }

    Glyph const* glyph(char32_t c) const;
    std::unique_ptr<Glyph> render(char32_t c) const;
};

// Always returns a glyph. Any failure gives an empty one, and a glyph without ink still keeps its
// advance.
std::unique_ptr<Glyph> Font::Impl::render(char32_t c) const
{
    auto glyph = std::make_unique<Glyph>();
    if (!face)
        return glyph;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    // Bitmap glyphs arrive already rendered, so only outline glyphs go through FT_Render_Glyph.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    // The advance is 26.6 fixed point, rounded to the nearest pixel: 450 becomes (450 + 32) >> 6 =
    // 7.
    glyph->advance = int((slot->advance.x + 32) >> 6);
    FT_Bitmap const& bitmap = slot->bitmap;
    int width = int(bitmap.width);
    int rows = int(bitmap.rows);
    if (width <= 0 || rows <= 0 || !bitmap.buffer)
        return glyph;
    // Mono bitmaps hold one bit per pixel, most significant first, and map to 0 or 255. Gray
    // bitmaps with fewer levels are scaled: with num_grays 4, level 1 gives 85 and level 3 gives
    // 255. Other pixel modes read as no ink.
    auto coverageAt = [&](int x, int y) -> uint8_t {
        unsigned char const* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
            return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            return bitmap.num_grays == 256 ? row[x] : uint8_t(row[x] * 255 / std::max(1, int(bitmap.num_grays) - 1));
        return 0;
    };
    // Trim to the inked rows and columns: layout centres on the ink.
    int x0 = width, x1 = -1, y0 = rows, y1 = -1;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            if (coverageAt(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    // No covered pixel was found, as for a space: the glyph keeps its advance and gets no
    // coverage.
    if (x1 < 0)
        return glyph;
    glyph->left = slot->bitmap_left + x0;
    glyph->top = slot->bitmap_top - y0;
    glyph->width = x1 - x0 + 1;
    glyph->rows = y1 - y0 + 1;
    glyph->coverage.resize(std::size_t(glyph->width) * std::size_t(glyph->rows));
    for (int y = 0; y < glyph->rows; ++y)
        for (int x = 0; x < glyph->width; ++x)
            glyph->coverage[std::size_t(y) * std::size_t(glyph->width) + std::size_t(x)] = coverageAt(x0 + x, y0 + y);
    return glyph;
}

// The caller must hold the mutex, as glyphs() does. The map's operator[] inserts a null slot,
// which render then fills.
Glyph const* Font::Impl::glyph(char32_t c) const
{
    std::unique_ptr<Glyph>& slot = c < ascii.size() ? ascii[c] : others[c];
    if (!slot)
        slot = render(c);
    return slot.get();
}

// The result is truncated and at least 1. With unitsPerEm 2048, ascent plus descent 2288 and cell
// 13, the pixel size is 26624 / 2288 = 11. Metrics with no usable size return the cell height
// itself.
int Font::pixelSizeForCell(int unitsPerEm, int winAscent, int winDescent, int cellHeight)
{
    int64_t cell = int64_t(winAscent) + int64_t(winDescent);
    if (unitsPerEm <= 0 || cell <= 0)
        return std::max(cellHeight, 1);
    return int(std::max<int64_t>(int64_t(unitsPerEm) * cellHeight / cell, 1));
}

// Loads the face in `path` at `height` into `impl`; leaves it without a face on any failure.
static void loadFace(Font::Impl& impl, std::string const& path, int index, int height)
{
    // Each font owns its own FreeType library.
    if (FT_Init_FreeType(&impl.library) != 0) {
        impl.library = nullptr;
        return;
    }
    // An empty path means the lookup found no face, so the font stays without one.
    if (path.empty() || OpenFace(impl.library, path, index, &impl.face, impl.faceBytes) != 0) {
        impl.face = nullptr;
        return;
    }
    FT_Face face = impl.face;
    if (height == 0)
        height = kStockCell;
    int unitsPerEm = face->units_per_EM;
    int ascent = face->ascender;
    int descent = -face->descender;
    // The OS/2 Windows metrics are used when present and non-zero. Otherwise the face's ascender
    // and negated descender are used, because FreeType's descender is negative.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    int pixelSize;
    int lineHeight;
    if (height > 0) {
        pixelSize = Font::pixelSizeForCell(unitsPerEm, ascent, descent, height);
        lineHeight = height;
    } else {
        pixelSize = -height;
        // A negative height is pixels per em, and the line height is rounded to nearest. At 16
        // ppem with 2048 units and a 2288-unit cell, (36608 + 1024) / 2048 = 18.
        lineHeight = unitsPerEm > 0 ? int((int64_t(ascent + descent) * pixelSize + unitsPerEm / 2) / unitsPerEm) : pixelSize;
    }
    // When sizing fails the face is dropped, but the library stays until the destructor.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
        impl.dropFace();
        return;
    }
    impl.file = path;
    impl.family = face->family_name ? face->family_name : "";
    impl.pixelSize = pixelSize;
    impl.lineHeight = lineHeight;
    impl.ascent = unitsPerEm > 0 ? int((int64_t(ascent) * pixelSize + unitsPerEm / 2) / unitsPerEm) : pixelSize;
}

// The warning sees the requested family and the face actually loaded. A font comes back even when
// no face loaded.
std::unique_ptr<Font> Font::create(std::string_view family, int height)
{
    FaceFile const face = LookUpFace(family);
    auto impl = std::make_unique<Impl>();
    loadFace(*impl, face.path, face.index, height);
    SubstituteFaceWarning::standardError().resolved(family, impl->family, impl->file);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

std::unique_ptr<Font> Font::createFromFile(std::string const& path, int height)
{
    auto impl = std::make_unique<Impl>();
    loadFace(*impl, path, 0, height);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

Font const& Font::stock()
{
    // Built once on first call; the function-local static's initialisation is thread-safe in
    // C++11.
    static std::unique_ptr<Font> const font = create("Sans", kStockCell);
    return *font;
}

Font::Font(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

Font::~Font() = default;

bool Font::hasFace() const { return m_impl->face != nullptr; }
std::string const& Font::fileName() const { return m_impl->file; }
std::string const& Font::familyName() const { return m_impl->family; }
int Font::pixelSize() const { return m_impl->pixelSize; }
int Font::lineHeight() const { return m_impl->lineHeight; }
int Font::ascent() const { return m_impl->ascent; }

void Font::glyphs(std::u32string_view text, std::vector<Glyph const*>& out) const
{
    out.clear();
    out.reserve(text.size());
    // One lock covers the whole text. The returned pointers stay valid after it is released,
    // because the cache owns each glyph for the font's lifetime.
    std::lock_guard lock(m_impl->mutex);
    for (char32_t c : text)
        out.push_back(m_impl->glyph(c));
}

}
