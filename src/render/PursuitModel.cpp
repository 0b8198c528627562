// PursuitModel: the running-sum box filters behind the pursuit view. See PursuitModel.h for the
// model itself.
#include "render/PursuitModel.h"

#include "render/CDlpCanvas.h"

#include <algorithm>
#include <cmath>

// One box of one channel: a run of consecutive planes that keep the channel, from startIndex +
// startFraction to endIndex + endFraction pixels along the motion, and the factor that turns its
// integral into the channel's share of the full range.
struct PursuitModel::Box {
    int channel { 0 }; // 0 red, 1 green, 2 blue
    int32_t startIndex { 0 };
    float startFraction { 0 };
    int32_t endIndex { 0 };
    float endFraction { 0 };
    float scale { 0 };
};

namespace {

constexpr int kChannels = 3;
constexpr int kShifts[kChannels] = { 16, 8, 0 };
// Columns handled together when the motion is vertical: the running sums of a strip stay in cache
// and the arithmetic runs across the strip's columns.
constexpr int32_t kStrip = 64;
// Pixels evaluated together: small enough for the accumulators to stay in the first-level cache.
constexpr int32_t kChunk = 64;

// Where a box edge falls for one line: whole pixels and the fraction beyond them. An edge at or
// past the end of the line only sees black from there on, so it is held at the line's end.
void splitOffset(double offset, int32_t length, int32_t& index, float& fraction)
{
    if (offset >= double(length)) {
        index = length;
        fraction = 0;
        return;
    }
    double whole = std::floor(offset);
    index = int32_t(whole);
    fraction = float(offset - whole);
}

// A box with its running sums located for the current line: s0 and s1 are the sums at the start
// edge's whole pixel and the pixel after it, e0 and e1 the same at the end edge. Consecutive
// outputs read consecutive entries.
struct BoxRef {
    int channel;
    int32_t const* s0;
    int32_t const* s1;
    int32_t const* e0;
    int32_t const* e1;
    float startFraction;
    float endFraction;
    float scale;
};

// The integral of each box, by running sums: the whole pixels between the edges are a difference
// of sums (exact in integers), the fractions at either edge add or remove part of one pixel.
// Every loop here runs across independent outputs and vectorises.
void evaluateSpan(BoxRef const* boxes, std::size_t boxCount, uint32_t* out, int32_t count)
{
    for (int32_t base = 0; base < count; base += kChunk) {
        int32_t n = std::min(kChunk, count - base);
        float acc[kChannels][kChunk] = {};
        for (std::size_t b = 0; b < boxCount; ++b) {
            BoxRef const& box = boxes[b];
            float* __restrict a = acc[box.channel];
            int32_t const* s0 = box.s0 + base;
            int32_t const* s1 = box.s1 + base;
            int32_t const* e0 = box.e0 + base;
            int32_t const* e1 = box.e1 + base;
            float const fs = box.startFraction;
            float const fe = box.endFraction;
            float const scale = box.scale;
            for (int32_t j = 0; j < n; ++j) {
                float whole = float(e0[j] - s0[j]);
                float tail = fe * float(e1[j] - e0[j]);
                float head = fs * float(s1[j] - s0[j]);
                a[j] += scale * (whole + tail - head);
            }
        }
        uint32_t* __restrict o = out + base;
        for (int32_t j = 0; j < n; ++j) {
            uint32_t r = uint32_t(int32_t(std::min(std::max(acc[0][j] + 0.5f, 0.0f), 255.0f)));
            uint32_t g = uint32_t(int32_t(std::min(std::max(acc[1][j] + 0.5f, 0.0f), 255.0f)));
            uint32_t b = uint32_t(int32_t(std::min(std::max(acc[2][j] + 0.5f, 0.0f), 255.0f)));
            o[j] = (r << 16) | (g << 8) | b;
        }
    }
}

}

std::vector<uint32_t> PursuitModel::PlaneCycle(CDlpCanvas const& canvas)
{
    int32_t planes = canvas.Planes;
    std::vector<uint32_t> masks;
    masks.reserve(std::size_t(std::max(planes, 0)));
    for (int32_t n = 0; n < planes; ++n)
        masks.push_back(canvas.PlaneMask(n));
    return masks;
}

double PursuitModel::PlaneShift(double eyeSpeed, double clockHz)
{
    if (!(clockHz > 0) || !(eyeSpeed > 0) || !std::isfinite(eyeSpeed) || !std::isfinite(clockHz))
        return 0;
    return eyeSpeed / clockHz;
}

void PursuitModel::SetFrame(uint32_t const* pixels, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || !pixels) {
        width = 0;
        height = 0;
    }
    m_width = width;
    m_height = height;
    std::size_t count = std::size_t(width) * std::size_t(height);
    m_frame.assign(pixels, pixels + count);
    m_result.assign(count, 0);
}

void PursuitModel::SetPlaneMasks(std::vector<uint32_t> masks) { m_masks = std::move(masks); }

std::vector<PursuitModel::Box> PursuitModel::BoxesFor(double shift, int32_t lineLength) const
{
    std::vector<Box> boxes;
    std::size_t planes = m_masks.size();
    for (int c = 0; c < kChannels; ++c) {
        auto keeps = [&](std::size_t k) { return ((m_masks[k] >> kShifts[c]) & 0xFFu) != 0; };
        std::size_t shown = 0;
        for (std::size_t k = 0; k < planes; ++k)
            shown += keeps(k) ? 1 : 0;
        if (shown == 0)
            continue;
        float scale = float(1.0 / (double(shown) * shift));
        for (std::size_t k = 0; k < planes;) {
            if (!keeps(k)) {
                ++k;
                continue;
            }
            std::size_t end = k;
            while (end < planes && keeps(end))
                ++end;
            Box box;
            box.channel = c;
            box.scale = scale;
            splitOffset(double(k) * shift, lineLength, box.startIndex, box.startFraction);
            splitOffset(double(end) * shift, lineLength, box.endIndex, box.endFraction);
            boxes.push_back(box);
            k = end;
        }
    }
    return boxes;
}

void PursuitModel::Integrate(PursuitSettings const& settings)
{
    double shift = PlaneShift(settings.eyeSpeed, settings.clockHz);
    if (shift <= 0 || m_masks.empty() || m_frame.empty()) {
        m_result = m_frame;
        return;
    }
    if (settings.direction == EyeDirection::Horizontal)
        IntegrateRows(BoxesFor(shift, m_width));
    else
        IntegrateColumns(BoxesFor(shift, m_height));
}

void PursuitModel::IntegrateRows(std::vector<Box> const& boxes)
{
    int32_t const length = m_width;
    int32_t farthest = 0;
    for (Box const& box : boxes)
        farthest = std::max(farthest, box.endIndex);
    // Entries 0 .. length are the running sums; beyond the line everything is black, so the sums
    // stay at the total as far as the farthest edge reads.
    std::size_t const span = std::size_t(length) + std::size_t(farthest) + 1;
    m_sums.resize(span * kChannels);
    int32_t* const sr = m_sums.data();
    int32_t* const sg = sr + span;
    int32_t* const sb = sg + span;
    int32_t* const sums[kChannels] = { sr, sg, sb };

    std::vector<BoxRef> refs(boxes.size());
    for (int32_t row = 0; row < m_height; ++row) {
        uint32_t const* in = m_frame.data() + std::size_t(row) * std::size_t(length);
        int32_t r = 0, g = 0, b = 0;
        sr[0] = sg[0] = sb[0] = 0;
        for (int32_t x = 0; x < length; ++x) {
            uint32_t p = in[x];
            r += int32_t((p >> 16) & 0xFFu);
            g += int32_t((p >> 8) & 0xFFu);
            b += int32_t(p & 0xFFu);
            sr[x + 1] = r;
            sg[x + 1] = g;
            sb[x + 1] = b;
        }
        std::fill(sr + length + 1, sr + span, r);
        std::fill(sg + length + 1, sg + span, g);
        std::fill(sb + length + 1, sb + span, b);

        for (std::size_t i = 0; i < boxes.size(); ++i) {
            Box const& box = boxes[i];
            int32_t const* s = sums[box.channel];
            refs[i] = { box.channel, s + box.startIndex, s + box.startIndex + 1, s + box.endIndex, s + box.endIndex + 1, box.startFraction,
                box.endFraction, box.scale };
        }
        evaluateSpan(refs.data(), refs.size(), m_result.data() + std::size_t(row) * std::size_t(length), length);
    }
}

void PursuitModel::IntegrateColumns(std::vector<Box> const& boxes)
{
    int32_t const width = m_width;
    int32_t const length = m_height;
    // Running sums down a strip of columns: row i of a channel holds, for each column, the sum of
    // the picture rows above picture row i (rows counted from the top, the direction of motion).
    std::size_t const plane = (std::size_t(length) + 1) * std::size_t(kStrip);
    m_sums.resize(plane * kChannels);
    int32_t* const sr = m_sums.data();
    int32_t* const sg = sr + plane;
    int32_t* const sb = sg + plane;
    int32_t* const sums[kChannels] = { sr, sg, sb };
    // The frame's rows are stored bottom-up.
    auto memoryRow = [&](int32_t y) { return std::size_t(length - 1 - y) * std::size_t(width); };

    std::vector<BoxRef> refs(boxes.size());
    for (int32_t x0 = 0; x0 < width; x0 += kStrip) {
        int32_t const n = std::min(kStrip, width - x0);
        std::fill(sr, sr + kStrip, 0);
        std::fill(sg, sg + kStrip, 0);
        std::fill(sb, sb + kStrip, 0);
        for (int32_t y = 0; y < length; ++y) {
            uint32_t const* __restrict in = m_frame.data() + memoryRow(y) + std::size_t(x0);
            std::size_t above = std::size_t(y) * kStrip;
            std::size_t here = above + kStrip;
            for (int32_t j = 0; j < n; ++j) {
                uint32_t p = in[j];
                sr[here + std::size_t(j)] = sr[above + std::size_t(j)] + int32_t((p >> 16) & 0xFFu);
                sg[here + std::size_t(j)] = sg[above + std::size_t(j)] + int32_t((p >> 8) & 0xFFu);
                sb[here + std::size_t(j)] = sb[above + std::size_t(j)] + int32_t(p & 0xFFu);
            }
        }
        // Past the last row everything is black: the sums stay at the last row's.
        auto at = [&](int32_t const* s, int32_t row) { return s + std::size_t(std::min(row, length)) * kStrip; };
        for (int32_t y = 0; y < length; ++y) {
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                Box const& box = boxes[i];
                int32_t const* s = sums[box.channel];
                refs[i] = { box.channel, at(s, y + box.startIndex), at(s, y + box.startIndex + 1), at(s, y + box.endIndex),
                    at(s, y + box.endIndex + 1), box.startFraction, box.endFraction, box.scale };
            }
            evaluateSpan(refs.data(), refs.size(), m_result.data() + memoryRow(y) + std::size_t(x0), n);
        }
    }
}
