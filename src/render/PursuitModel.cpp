// PursuitModel: the running-sum box filters behind the pursuit view. See PursuitModel.h for the
// model itself.
#include "render/PursuitModel.h"

#include "render/CDlpCanvas.h"

#include <algorithm>
#include <cmath>

// One box of one channel: a run of consecutive planes that keep the channel, from startIndex +
// startFraction to endIndex + endFraction pixels along the motion, and the factor that turns its
// integral into the channel's share of the full range.
struct PursuitBox {
    int channel { 0 }; // 0 red, 1 green, 2 blue
    int32_t startIndex { 0 };
    float startFraction { 0 };
    int32_t endIndex { 0 };
    float endFraction { 0 };
    float scale { 0 };
};

// A channel kept by every other plane of the longest cycle has the most runs.
constexpr std::size_t kMaxPursuitBoxes = 3 * ((PursuitModel::kMaxPlanes + 1) / 2);

namespace {

constexpr int kChannels = 3;
constexpr int kShifts[kChannels] = { 16, 8, 0 };
// Columns handled together when the motion is vertical: the running sums of a strip stay in cache
// and the arithmetic runs across the strip's columns.
constexpr int32_t kStrip = 64;
// Pixels evaluated together: small enough for the accumulators to stay in the first-level cache.
constexpr int32_t kChunk = 64;
// A row's running sums are taken for all three channels at once, in 21-bit fields of one 64-bit
// word: one serial addition per pixel instead of three. A field holds the sum of 8224 pixels of 255;
// longer rows take the three sums one by one.
constexpr int kFieldBits = 21;
constexpr uint64_t kFieldMask = (uint64_t(1) << kFieldBits) - 1;
constexpr int32_t kPackedRowLimit = int32_t(kFieldMask / 255);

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

// A box with its running sums located for the current line: at the whole pixel of its start and
// end edge, and one pixel further on. A running sum at i is the sum of the pixels before i, a whole
// number held exactly in a float, so the difference of neighbouring sums is the pixel itself.
// Consecutive outputs read consecutive entries.
struct BoxRef {
    int channel;
    float const* startSums;
    float const* startNext;
    float const* endSums;
    float const* endNext;
    float startFraction;
    float endFraction;
    float scale;
};

// The integral of each box: the whole pixels between the edges are a difference of running sums,
// exact because both are whole numbers; the fractions at either edge add or remove part of the
// pixel there, itself a difference of neighbouring sums. The boxes come grouped by channel: the
// first of a channel sets its accumulator (with the half step for rounding), the others add to it.
// Every loop runs across independent outputs and vectorises; `n` is a constant for all but the
// last chunk of a line.
[[gnu::always_inline]] inline void evaluateChunk(
    BoxRef const* boxes, std::size_t boxCount, uint32_t* __restrict out, int32_t base, int32_t n)
{
    float acc[kChannels][kChunk];
    bool started[kChannels] = {};
    for (std::size_t b = 0; b < boxCount; ++b) {
        BoxRef const& box = boxes[b];
        float* __restrict a = acc[box.channel];
        float const* __restrict s = box.startSums + base;
        float const* __restrict s1 = box.startNext + base;
        float const* __restrict e = box.endSums + base;
        float const* __restrict e1 = box.endNext + base;
        float const fs = box.startFraction;
        float const fe = box.endFraction;
        float const scale = box.scale;
        if (started[box.channel]) {
            for (int32_t j = 0; j < n; ++j)
                a[j] += scale * ((e[j] - s[j]) + fe * (e1[j] - e[j]) - fs * (s1[j] - s[j]));
        } else {
            for (int32_t j = 0; j < n; ++j)
                a[j] = scale * ((e[j] - s[j]) + fe * (e1[j] - e[j]) - fs * (s1[j] - s[j])) + 0.5f;
            started[box.channel] = true;
        }
    }
    for (int c = 0; c < kChannels; ++c) {
        if (!started[c])
            std::fill(acc[c], acc[c] + n, 0.5f);
    }
    // Each channel is an average of values from 0 to 255, off by far less than half a step, so
    // rounding lands in range; the integer clamps only guard the packing.
    uint32_t* __restrict o = out + base;
    for (int32_t j = 0; j < n; ++j) {
        int32_t r = std::min(std::max(int32_t(acc[0][j]), 0), 255);
        int32_t g = std::min(std::max(int32_t(acc[1][j]), 0), 255);
        int32_t b = std::min(std::max(int32_t(acc[2][j]), 0), 255);
        o[j] = uint32_t(r << 16) | uint32_t(g << 8) | uint32_t(b);
    }
}

[[gnu::always_inline]] inline void evaluateSpan(BoxRef const* boxes, std::size_t boxCount, uint32_t* __restrict out, int32_t count)
{
    int32_t base = 0;
    for (; base + kChunk <= count; base += kChunk)
        evaluateChunk(boxes, boxCount, out, base, kChunk);
    if (base < count)
        evaluateChunk(boxes, boxCount, out, base, count - base);
}

// Scratch of one row, three channels: running sums as floats, padded past the row's end with the
// total (everything beyond is black) as far as the farthest box edge reads.
struct RowScratch {
    float* sums[kChannels];
    uint64_t* packed;
    std::size_t span;
};

// The one serial pass of a row: the running sums of all three channels at once, each pixel's
// channels spread into the three fields of a word. Entry x is the sum of the pixels before x.
using RowScan = void (*)(uint32_t const* __restrict in, uint64_t* __restrict packed, int32_t length);

void scanRowBaseline(uint32_t const* __restrict in, uint64_t* __restrict packed, int32_t length)
{
    uint64_t running = 0;
    for (int32_t x = 0; x < length; ++x) {
        uint64_t p = in[x];
        packed[x] = running;
        running += (p & 0xFFu) | ((p & 0xFF00u) << (kFieldBits - 8)) | ((p & 0xFF0000u) << (2 * kFieldBits - 16));
    }
    packed[length] = running;
}

// The same with one bit-deposit instruction to spread the channels, which halves the work of the
// loop that cannot run in vectors.
[[gnu::target("avx2,fma,bmi2")]] void scanRowBmi2(uint32_t const* __restrict in, uint64_t* __restrict packed, int32_t length)
{
    constexpr uint64_t kFields = 0xFFu | (uint64_t(0xFFu) << kFieldBits) | (uint64_t(0xFFu) << (2 * kFieldBits));
    uint64_t running = 0;
    for (int32_t x = 0; x < length; ++x) {
        packed[x] = running;
        running += __builtin_ia32_pdep_di(in[x], kFields);
    }
    packed[length] = running;
}

template <RowScan Scan>
[[gnu::always_inline]] inline void integrateRow(
    uint32_t const* __restrict in, uint32_t* out, int32_t length, RowScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    float* __restrict sr = scratch.sums[0];
    float* __restrict sg = scratch.sums[1];
    float* __restrict sb = scratch.sums[2];
    float totals[kChannels];
    if (length <= kPackedRowLimit) {
        Scan(in, scratch.packed, length);
        uint64_t const* __restrict packed = scratch.packed;
        for (int32_t x = 0; x <= length; ++x) {
            uint64_t q = packed[x];
            sr[x] = float(uint32_t(q >> (2 * kFieldBits)));
            sg[x] = float(uint32_t((q >> kFieldBits) & kFieldMask));
            sb[x] = float(uint32_t(q & kFieldMask));
        }
    } else {
        int32_t r = 0, g = 0, b = 0;
        for (int32_t x = 0; x < length; ++x) {
            sr[x] = float(r);
            sg[x] = float(g);
            sb[x] = float(b);
            uint32_t p = in[x];
            r += int32_t((p >> 16) & 0xFFu);
            g += int32_t((p >> 8) & 0xFFu);
            b += int32_t(p & 0xFFu);
        }
        sr[length] = float(r);
        sg[length] = float(g);
        sb[length] = float(b);
    }
    totals[0] = sr[length];
    totals[1] = sg[length];
    totals[2] = sb[length];
    for (int c = 0; c < kChannels; ++c)
        std::fill(scratch.sums[c] + length + 1, scratch.sums[c] + scratch.span, totals[c]);

    BoxRef refs[kMaxPursuitBoxes];
    for (std::size_t i = 0; i < boxCount; ++i) {
        PursuitBox const& box = boxes[i];
        float const* s = scratch.sums[box.channel];
        refs[i] = { box.channel, s + box.startIndex, s + box.startIndex + 1, s + box.endIndex, s + box.endIndex + 1, box.startFraction,
            box.endFraction, box.scale };
    }
    evaluateSpan(refs, boxCount, out, length);
}

// Scratch of one strip of columns: for each channel (length + 1) rows of kStrip running sums.
struct StripScratch {
    float* sums[kChannels];
};

// One picture row of a strip: the running sums of the next row (the row of sums kStrip entries
// further on) are this row's plus the pixels. Separate restricted pointers let the loop run across
// the strip's columns in vectors.
[[gnu::always_inline]] inline void stripRow(
    uint32_t const* __restrict in, float* __restrict sr, float* __restrict sg, float* __restrict sb, int32_t n)
{
    for (int32_t j = 0; j < n; ++j) {
        uint32_t p = in[j];
        float r = float((p >> 16) & 0xFFu);
        float g = float((p >> 8) & 0xFFu);
        float b = float(p & 0xFFu);
        sr[j + kStrip] = sr[j] + r;
        sg[j + kStrip] = sg[j] + g;
        sb[j + kStrip] = sb[j] + b;
    }
}

[[gnu::always_inline]] inline void integrateStrip(uint32_t const* frame, uint32_t* result, int32_t width, int32_t length, int32_t x0,
    StripScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    int32_t const n = std::min(kStrip, width - x0);
    // The frame's rows are stored bottom-up; picture row y (from the top, the direction of motion)
    // is memory row length - 1 - y.
    auto memoryRow = [&](int32_t y) { return std::size_t(length - 1 - y) * std::size_t(width) + std::size_t(x0); };
    float* __restrict sr = scratch.sums[0];
    float* __restrict sg = scratch.sums[1];
    float* __restrict sb = scratch.sums[2];
    std::fill(sr, sr + kStrip, 0.0f);
    std::fill(sg, sg + kStrip, 0.0f);
    std::fill(sb, sb + kStrip, 0.0f);
    for (int32_t y = 0; y < length; ++y) {
        uint32_t const* __restrict in = frame + memoryRow(y);
        std::size_t const here = std::size_t(y) * kStrip;
        stripRow(in, sr + here, sg + here, sb + here, n);
    }
    // Past the last row everything is black: the sums stay at the total.
    auto row = [&](float const* data, int32_t y) { return data + std::size_t(std::min(y, length)) * kStrip; };
    BoxRef refs[kMaxPursuitBoxes];
    for (int32_t y = 0; y < length; ++y) {
        for (std::size_t i = 0; i < boxCount; ++i) {
            PursuitBox const& box = boxes[i];
            float const* s = scratch.sums[box.channel];
            refs[i] = { box.channel, row(s, y + box.startIndex), row(s, y + box.startIndex + 1), row(s, y + box.endIndex),
                row(s, y + box.endIndex + 1), box.startFraction, box.endFraction, box.scale };
        }
        evaluateSpan(refs, boxCount, result + memoryRow(y), n);
    }
}

// Each pass is built twice, for AVX2 with FMA (and BMI2) and for the baseline, and the processor
// decides once which one runs (by hand, as the masking pass does, so that the sanitizers' runtimes
// are ready first).
using RowPass = void (*)(uint32_t const*, uint32_t*, int32_t, RowScratch const&, PursuitBox const*, std::size_t);
using StripPass = void (*)(uint32_t const*, uint32_t*, int32_t, int32_t, int32_t, StripScratch const&, PursuitBox const*, std::size_t);

[[gnu::target("avx2,fma,bmi2")]] void integrateRowAvx2(
    uint32_t const* in, uint32_t* out, int32_t length, RowScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    integrateRow<scanRowBmi2>(in, out, length, scratch, boxes, boxCount);
}

void integrateRowBaseline(
    uint32_t const* in, uint32_t* out, int32_t length, RowScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    integrateRow<scanRowBaseline>(in, out, length, scratch, boxes, boxCount);
}

[[gnu::target("avx2,fma")]] void integrateStripAvx2(uint32_t const* frame, uint32_t* result, int32_t width, int32_t length, int32_t x0,
    StripScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    integrateStrip(frame, result, width, length, x0, scratch, boxes, boxCount);
}

void integrateStripBaseline(uint32_t const* frame, uint32_t* result, int32_t width, int32_t length, int32_t x0, StripScratch const& scratch,
    PursuitBox const* boxes, std::size_t boxCount)
{
    integrateStrip(frame, result, width, length, x0, scratch, boxes, boxCount);
}

bool hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi2");
}

bool const g_avx2 = hasAvx2();
// Chosen once at load; tests may choose the baseline to check it on a processor that has AVX2.
RowPass g_rowPass = g_avx2 ? integrateRowAvx2 : integrateRowBaseline;
StripPass g_stripPass = g_avx2 ? integrateStripAvx2 : integrateStripBaseline;

}

void PursuitModel::SelectBuildForTesting(PursuitBuild build)
{
    bool const fast = build == PursuitBuild::Fastest && g_avx2;
    g_rowPass = fast ? integrateRowAvx2 : integrateRowBaseline;
    g_stripPass = fast ? integrateStripAvx2 : integrateStripBaseline;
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

void PursuitModel::SetPlaneMasks(std::vector<uint32_t> masks)
{
    if (masks.size() > kMaxPlanes)
        masks.resize(kMaxPlanes);
    m_masks = std::move(masks);
}

std::size_t PursuitModel::BoxesFor(double shift, int32_t lineLength, PursuitBox* boxes) const
{
    std::size_t count = 0;
    std::size_t const planes = m_masks.size();
    for (int c = 0; c < kChannels; ++c) {
        auto keeps = [&](std::size_t k) { return ((m_masks[k] >> kShifts[c]) & 0xFFu) != 0; };
        std::size_t shown = 0;
        for (std::size_t k = 0; k < planes; ++k)
            shown += keeps(k) ? 1 : 0;
        if (shown == 0)
            continue;
        float const scale = float(1.0 / (double(shown) * shift));
        for (std::size_t k = 0; k < planes;) {
            if (!keeps(k)) {
                ++k;
                continue;
            }
            std::size_t end = k;
            while (end < planes && keeps(end))
                ++end;
            PursuitBox& box = boxes[count++];
            box.channel = c;
            box.scale = scale;
            splitOffset(double(k) * shift, lineLength, box.startIndex, box.startFraction);
            splitOffset(double(end) * shift, lineLength, box.endIndex, box.endFraction);
            k = end;
        }
    }
    return count;
}

void PursuitModel::Integrate(PursuitSettings const& settings)
{
    // Below a millionth of a pixel per plane the eye is as good as still, and the box scales
    // (1 / shift) would overflow a float.
    constexpr double kStillShift = 1e-6;
    double shift = PlaneShift(settings.eyeSpeed, settings.clockHz);
    if (shift < kStillShift || m_masks.empty() || m_frame.empty()) {
        m_result = m_frame;
        return;
    }
    PursuitBox boxes[kMaxPursuitBoxes];
    if (settings.direction == EyeDirection::Horizontal)
        IntegrateRows(boxes, BoxesFor(shift, m_width, boxes));
    else
        IntegrateColumns(boxes, BoxesFor(shift, m_height, boxes));
}

void PursuitModel::IntegrateRows(PursuitBox const* boxes, std::size_t count)
{
    int32_t const length = m_width;
    int32_t farthest = 0;
    for (std::size_t i = 0; i < count; ++i)
        farthest = std::max(farthest, boxes[i].endIndex);
    // Outputs 0 .. length - 1 read up to `farthest` + 1 entries past themselves.
    std::size_t const span = std::size_t(length) + std::size_t(farthest) + 2;
    m_scratch.resize(span * kChannels);
    m_packed.resize(std::size_t(length) + 1);
    RowScratch scratch {};
    for (int c = 0; c < kChannels; ++c) {
        scratch.sums[c] = m_scratch.data() + span * std::size_t(c);
    }
    scratch.packed = m_packed.data();
    scratch.span = span;
    for (int32_t row = 0; row < m_height; ++row) {
        std::size_t const offset = std::size_t(row) * std::size_t(length);
        g_rowPass(m_frame.data() + offset, m_result.data() + offset, length, scratch, boxes, count);
    }
}

void PursuitModel::IntegrateColumns(PursuitBox const* boxes, std::size_t count)
{
    std::size_t const plane = (std::size_t(m_height) + 1) * std::size_t(kStrip);
    m_scratch.resize(plane * kChannels);
    StripScratch scratch {};
    for (int c = 0; c < kChannels; ++c) {
        scratch.sums[c] = m_scratch.data() + plane * std::size_t(c);
    }
    for (int32_t x0 = 0; x0 < m_width; x0 += kStrip)
        g_stripPass(m_frame.data(), m_result.data(), m_width, m_height, x0, scratch, boxes, count);
}
