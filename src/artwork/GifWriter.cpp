// GifWriter: see GifWriter.h.
#include "artwork/GifWriter.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace artwork {

namespace {

constexpr int kMinCodeSize = 8;
constexpr uint32_t kClearCode = 1u << kMinCodeSize;
constexpr uint32_t kEndCode = kClearCode + 1;
constexpr uint32_t kFirstFreeCode = kClearCode + 2;
constexpr uint32_t kCodeLimit = 4096; // 12-bit codes

// Codes go out least significant bit first, packed across byte boundaries.
class BitSink {
public:
    explicit BitSink(std::vector<uint8_t>& out)
        : m_out(out)
    {
    }
    void put(uint32_t code, int bits)
    {
        m_buffer |= uint64_t(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_out.push_back(uint8_t(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    void flush()
    {
        if (m_count > 0)
            m_out.push_back(uint8_t(m_buffer & 0xFF));
        m_buffer = 0;
        m_count = 0;
    }

private:
    std::vector<uint8_t>& m_out;
    uint64_t m_buffer { 0 };
    int m_count { 0 };
};

void putWord(std::vector<uint8_t>& out, int value)
{
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

}

std::vector<uint8_t> GifWriter::compress(std::vector<uint8_t> const& indexes)
{
    std::vector<uint8_t> out;
    BitSink sink(out);
    std::unordered_map<uint32_t, uint32_t> dictionary; // (prefix code << 8 | next index) -> code
    int codeSize = kMinCodeSize + 1;
    uint32_t nextCode = kFirstFreeCode;
    sink.put(kClearCode, codeSize);
    if (indexes.empty()) {
        sink.put(kEndCode, codeSize);
        sink.flush();
        return out;
    }
    uint32_t prefix = indexes[0];
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        uint32_t key = (prefix << 8) | indexes[i];
        if (auto found = dictionary.find(key); found != dictionary.end()) {
            prefix = found->second;
            continue;
        }
        sink.put(prefix, codeSize);
        if (nextCode < kCodeLimit) {
            dictionary.emplace(key, nextCode++);
            // A reader adds this entry one code later than we do, and widens its codes once its
            // next free code no longer fits; widening here when ours passes the limit matches it.
            if (nextCode > (1u << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            sink.put(kClearCode, codeSize);
            dictionary.clear();
            codeSize = kMinCodeSize + 1;
            nextCode = kFirstFreeCode;
        }
        prefix = indexes[i];
    }
    sink.put(prefix, codeSize);
    sink.put(kEndCode, codeSize);
    sink.flush();
    return out;
}

std::optional<std::vector<uint8_t>> GifWriter::encode(raster::Surface const& image)
{
    // The palette: every distinct colour, in ascending order so the file does not depend on the
    // order of the pixels.
    std::map<uint32_t, uint8_t> palette;
    for (int y = 0; y < image.height(); ++y) {
        uint32_t const* row = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            palette.emplace(row[x] & 0xFFFFFF, 0);
            if (palette.size() > 256)
                return std::nullopt;
        }
    }
    uint8_t next = 0;
    for (auto& [colour, index] : palette)
        index = next++;

    std::vector<uint8_t> indexes;
    indexes.reserve(image.pixelCount());
    for (int y = 0; y < image.height(); ++y) {
        uint32_t const* row = image.row(y);
        for (int x = 0; x < image.width(); ++x)
            indexes.push_back(palette[row[x] & 0xFFFFFF]);
    }

    std::vector<uint8_t> out { 'G', 'I', 'F', '8', '9', 'a' };
    // Logical screen: the picture's size, a global table of 2^(7+1) entries, 8 bits per primary.
    putWord(out, image.width());
    putWord(out, image.height());
    out.push_back(0xF7);
    out.push_back(0); // background colour index
    out.push_back(0); // no aspect ratio
    std::vector<uint8_t> table(std::size_t { 256 } * 3, 0);
    for (auto const& [colour, index] : palette) {
        table[index * 3 + 0] = uint8_t(colour >> 16);
        table[index * 3 + 1] = uint8_t(colour >> 8);
        table[index * 3 + 2] = uint8_t(colour);
    }
    out.insert(out.end(), table.begin(), table.end());

    // One image descriptor covering the screen, no local table, not interlaced.
    out.push_back(0x2C);
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, image.width());
    putWord(out, image.height());
    out.push_back(0);

    out.push_back(uint8_t(kMinCodeSize));
    std::vector<uint8_t> data = compress(indexes);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        std::size_t length = std::min<std::size_t>(255, data.size() - at);
        out.push_back(uint8_t(length));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + length));
    }
    out.push_back(0); // block terminator
    out.push_back(0x3B); // trailer
    return out;
}

}
