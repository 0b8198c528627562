// PursuitModel: the running-sum box filters behind the pursuit view. See PursuitModel.h for the
// model itself.
#include "render/PursuitModel.h"

#include "render/CDlpCanvas.h"

#include <algorithm>
#include <cmath>

#include <immintrin.h>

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
// A row of a strip is evaluated as one chunk.
static_assert(kStrip <= kChunk);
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

// The runs of one channel located for the current line: for each run its running sums at the
// whole pixel of its start and end edge, and one entry further on. A running sum at i is the whole
// number of the pixels before i, so the whole part of a run's integral is an exact integer
// difference, and the difference of neighbouring sums is the pixel at an edge, of which the
// fraction beyond the whole pixel is added or removed in floating point. Consecutive outputs read
// consecutive entries.
constexpr int kMaxRuns = int((PursuitModel::kMaxPlanes + 1) / 2);

enum class EdgeFractions { None, Some };

struct RunRef {
    int32_t const* start;
    int32_t const* startNext;
    int32_t const* end;
    int32_t const* endNext;
    float startFraction;
    float endFraction;
};

struct ChannelRef {
    RunRef runs[kMaxRuns];
    int runCount;
    EdgeFractions fractions;
    float scale;
};

// One channel over `n` outputs from `base`: the sum of its runs' integrals, scaled, with the half
// step for rounding. The run count is a constant, so the runs unroll and the accumulators of a
// vector of outputs stay in registers; only edges that fall inside a pixel pay for the fractions.
template <int Runs, EdgeFractions Fractions>
[[gnu::always_inline]] inline void channelChunk(ChannelRef const& channel, float* __restrict out, int32_t base, int32_t n)
{
    int32_t const* s[Runs];
    int32_t const* s1[Runs];
    int32_t const* e[Runs];
    int32_t const* e1[Runs];
    float fs[Runs], fe[Runs];
    for (int r = 0; r < Runs; ++r) {
        s[r] = channel.runs[r].start + base;
        s1[r] = channel.runs[r].startNext + base;
        e[r] = channel.runs[r].end + base;
        e1[r] = channel.runs[r].endNext + base;
        fs[r] = channel.runs[r].startFraction;
        fe[r] = channel.runs[r].endFraction;
    }
    float const scale = channel.scale;
    for (int32_t j = 0; j < n; ++j) {
        int32_t whole = 0;
        for (int r = 0; r < Runs; ++r)
            whole += e[r][j] - s[r][j];
        float integral = float(whole);
        if constexpr (Fractions == EdgeFractions::Some) {
            float part = 0;
            for (int r = 0; r < Runs; ++r)
                part += fe[r] * float(e1[r][j] - e[r][j]) - fs[r] * float(s1[r][j] - s[r][j]);
            integral += part;
        }
        out[j] = integral * scale + 0.5f;
    }
}

template <EdgeFractions Fractions>
[[gnu::always_inline]] inline void channelSpan(ChannelRef const& channel, float* __restrict out, int32_t base, int32_t n)
{
    switch (channel.runCount) {
    case 1:
        return channelChunk<1, Fractions>(channel, out, base, n);
    case 2:
        return channelChunk<2, Fractions>(channel, out, base, n);
    case 3:
        return channelChunk<3, Fractions>(channel, out, base, n);
    case 4:
        return channelChunk<4, Fractions>(channel, out, base, n);
    default:
        std::fill(out, out + n, 0.5f);
    }
}

// The three channels of `n` outputs from `base`, packed into pixels. Each channel is an average of
// values from 0 to 255, off by far less than half a step, so rounding lands in range; the integer
// clamps only guard the packing.
// `base` is where the outputs' running sums begin, `out` where their pixels go.
[[gnu::always_inline]] inline void evaluateChunk(ChannelRef const* channels, int32_t base, uint32_t* __restrict out, int32_t n)
{
    float values[kChannels][kChunk];
    for (int c = 0; c < kChannels; ++c) {
        if (channels[c].fractions == EdgeFractions::Some)
            channelSpan<EdgeFractions::Some>(channels[c], values[c], base, n);
        else
            channelSpan<EdgeFractions::None>(channels[c], values[c], base, n);
    }
    for (int32_t j = 0; j < n; ++j) {
        int32_t r = std::min(std::max(int32_t(values[0][j]), 0), 255);
        int32_t g = std::min(std::max(int32_t(values[1][j]), 0), 255);
        int32_t b = std::min(std::max(int32_t(values[2][j]), 0), 255);
        out[j] = uint32_t(r << 16) | uint32_t(g << 8) | uint32_t(b);
    }
}

[[gnu::always_inline]] inline void evaluateSpan(ChannelRef const* channels, uint32_t* __restrict out, int32_t count)
{
    int32_t base = 0;
    for (; base + kChunk <= count; base += kChunk)
        evaluateChunk(channels, base, out + base, kChunk);
    if (base < count)
        evaluateChunk(channels, base, out + base, count - base);
}

// Locates the boxes' runs on the running sums of one line: `at(channel, i)` is the entry for
// whole pixel i. The boxes come grouped by channel, so each channel's runs keep their order.
template <typename SumsAt>
[[gnu::always_inline]] inline void locateRuns(PursuitBox const* boxes, std::size_t boxCount, SumsAt at, ChannelRef* channels)
{
    for (int c = 0; c < kChannels; ++c) {
        channels[c].runCount = 0;
        channels[c].fractions = EdgeFractions::None;
        channels[c].scale = 0;
    }
    for (std::size_t i = 0; i < boxCount; ++i) {
        PursuitBox const& box = boxes[i];
        ChannelRef& channel = channels[box.channel];
        channel.runs[channel.runCount++] = { at(box.channel, box.startIndex), at(box.channel, box.startIndex + 1),
            at(box.channel, box.endIndex), at(box.channel, box.endIndex + 1), box.startFraction, box.endFraction };
        channel.scale = box.scale;
        if (box.startFraction != 0 || box.endFraction != 0)
            channel.fractions = EdgeFractions::Some;
    }
}

// Scratch of one row, three channels: running sums, padded past the row's end with the total
// (everything beyond is black) as far as the farthest box edge reads.
struct RowScratch {
    int32_t* sums[kChannels];
    uint64_t* packed;
    std::size_t span;
};

// The running sums of a row, three channels: entry x is the sum of the pixels before x, entry
// `length` the row's total.
using RowSums = void (*)(uint32_t const* __restrict in, RowScratch const& scratch, int32_t length);

// The baseline build takes the sums of all three channels at once, each pixel's channels spread
// into the three fields of a word, so that the serial pass makes one addition per pixel, and then
// unpacks the fields in vectors. Rows too long for the fields take the three sums one by one.
void rowSumsBaseline(uint32_t const* __restrict in, RowScratch const& scratch, int32_t length)
{
    int32_t* __restrict sr = scratch.sums[0];
    int32_t* __restrict sg = scratch.sums[1];
    int32_t* __restrict sb = scratch.sums[2];
    if (length <= kPackedRowLimit) {
        uint64_t* __restrict packed = scratch.packed;
        uint64_t running = 0;
        for (int32_t x = 0; x < length; ++x) {
            uint64_t p = in[x];
            packed[x] = running;
            running += (p & 0xFFu) | ((p & 0xFF00u) << (kFieldBits - 8)) | ((p & 0xFF0000u) << (2 * kFieldBits - 16));
        }
        packed[length] = running;
        for (int32_t x = 0; x <= length; ++x) {
            uint64_t q = packed[x];
            sr[x] = int32_t(q >> (2 * kFieldBits));
            sg[x] = int32_t((q >> kFieldBits) & kFieldMask);
            sb[x] = int32_t(q & kFieldMask);
        }
        return;
    }
    int32_t r = 0, g = 0, b = 0;
    for (int32_t x = 0; x < length; ++x) {
        sr[x] = r;
        sg[x] = g;
        sb[x] = b;
        uint32_t p = in[x];
        r += int32_t((p >> 16) & 0xFFu);
        g += int32_t((p >> 8) & 0xFFu);
        b += int32_t(p & 0xFFu);
    }
    sr[length] = r;
    sg[length] = g;
    sb[length] = b;
}

// The AVX2 build takes each channel's sums eight pixels at a time: a prefix sum inside the vector
// in three steps, and a carry that is the only serial addition, one per eight pixels. The sums
// are stored one entry on, so entry x + 1 holds the sum up to and including pixel x.
[[gnu::target("avx2")]] inline __m256i prefixSum8(__m256i v)
{
    v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
    v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
    // Each half now holds its own sums; the upper half adds the lower half's total.
    __m256i const lowerTotal = _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(3));
    return _mm256_add_epi32(v, _mm256_blend_epi32(_mm256_setzero_si256(), lowerTotal, 0xF0));
}

[[gnu::target("avx2")]] void rowSumsAvx2(uint32_t const* __restrict in, RowScratch const& scratch, int32_t length)
{
    int32_t* const sums[kChannels] = { scratch.sums[0], scratch.sums[1], scratch.sums[2] };
    __m256i const byteMask = _mm256_set1_epi32(0xFF);
    __m256i const last = _mm256_set1_epi32(7);
    __m256i carry[kChannels] = { _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256() };
    int32_t x = 0;
    for (; x + 8 <= length; x += 8) {
        __m256i const pixels = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(in + x));
        __m256i const channel[kChannels] = { _mm256_and_si256(_mm256_srli_epi32(pixels, 16), byteMask),
            _mm256_and_si256(_mm256_srli_epi32(pixels, 8), byteMask), _mm256_and_si256(pixels, byteMask) };
        for (int c = 0; c < kChannels; ++c) {
            __m256i const running = _mm256_add_epi32(prefixSum8(channel[c]), carry[c]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums[c] + x + 1), running);
            carry[c] = _mm256_permutevar8x32_epi32(running, last);
        }
    }
    int32_t running[kChannels] = { _mm256_cvtsi256_si32(carry[0]), _mm256_cvtsi256_si32(carry[1]), _mm256_cvtsi256_si32(carry[2]) };
    for (int c = 0; c < kChannels; ++c)
        sums[c][0] = 0;
    for (; x < length; ++x) {
        uint32_t const p = in[x];
        for (int c = 0; c < kChannels; ++c) {
            running[c] += int32_t((p >> kShifts[c]) & 0xFFu);
            sums[c][x + 1] = running[c];
        }
    }
}

template <RowSums Sums>
[[gnu::always_inline]] inline void integrateRow(
    uint32_t const* __restrict in, uint32_t* out, int32_t length, RowScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    Sums(in, scratch, length);
    for (int c = 0; c < kChannels; ++c)
        std::fill(scratch.sums[c] + length + 1, scratch.sums[c] + scratch.span, scratch.sums[c][length]);

    ChannelRef channels[kChannels];
    locateRuns(
        boxes, boxCount, [&](int c, int32_t i) -> int32_t const* { return scratch.sums[c] + i; }, channels);
    evaluateSpan(channels, out, length);
}

// Scratch of one strip of columns: for each channel `rows` rows of kStrip running sums, the rows
// past the picture's (length + 1) holding the total, as far as the farthest box edge reads.
struct StripScratch {
    int32_t* sums[kChannels];
    int32_t rows;
};

// One picture row of a strip: the running sums of the next row (the row of sums kStrip entries
// further on) are this row's plus the pixels. Separate restricted pointers let the loop run across
// the strip's columns in vectors.
[[gnu::always_inline]] inline void stripRow(
    uint32_t const* __restrict in, int32_t* __restrict sr, int32_t* __restrict sg, int32_t* __restrict sb, int32_t n)
{
    for (int32_t j = 0; j < n; ++j) {
        uint32_t p = in[j];
        sr[j + kStrip] = sr[j] + int32_t((p >> 16) & 0xFFu);
        sg[j + kStrip] = sg[j] + int32_t((p >> 8) & 0xFFu);
        sb[j + kStrip] = sb[j] + int32_t(p & 0xFFu);
    }
}

[[gnu::always_inline]] inline void integrateStrip(uint32_t const* frame, uint32_t* result, int32_t width, int32_t length, int32_t x0,
    StripScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    int32_t const n = std::min(kStrip, width - x0);
    // The frame's rows are stored bottom-up; picture row y (from the top, the direction of motion)
    // is memory row length - 1 - y.
    auto memoryRow = [&](int32_t y) { return std::size_t(length - 1 - y) * std::size_t(width) + std::size_t(x0); };
    int32_t* __restrict sr = scratch.sums[0];
    int32_t* __restrict sg = scratch.sums[1];
    int32_t* __restrict sb = scratch.sums[2];
    std::fill(sr, sr + kStrip, 0);
    std::fill(sg, sg + kStrip, 0);
    std::fill(sb, sb + kStrip, 0);
    for (int32_t y = 0; y < length; ++y) {
        uint32_t const* __restrict in = frame + memoryRow(y);
        std::size_t const here = std::size_t(y) * kStrip;
        stripRow(in, sr + here, sg + here, sb + here, n);
    }
    // Past the last row everything is black: the sums stay at the total.
    for (int c = 0; c < kChannels; ++c) {
        int32_t* const sums = scratch.sums[c];
        int32_t const* const total = sums + std::size_t(length) * kStrip;
        for (int32_t row = length + 1; row < scratch.rows; ++row)
            std::copy(total, total + kStrip, sums + std::size_t(row) * kStrip);
    }
    // Row y of the outputs reads the sums kStrip entries further on than row y - 1.
    ChannelRef channels[kChannels];
    locateRuns(
        boxes, boxCount, [&](int c, int32_t i) -> int32_t const* { return scratch.sums[c] + std::size_t(i) * kStrip; }, channels);
    if (n == kStrip) {
        for (int32_t y = 0; y < length; ++y)
            evaluateChunk(channels, y * kStrip, result + memoryRow(y), kStrip);
    } else {
        for (int32_t y = 0; y < length; ++y)
            evaluateChunk(channels, y * kStrip, result + memoryRow(y), n);
    }
}

// Each pass is built twice, for AVX2 with FMA and for the baseline, and the processor
// decides once which one runs (by hand, as the masking pass does, so that the sanitizers' runtimes
// are ready first).
using RowPass = void (*)(uint32_t const*, uint32_t*, int32_t, RowScratch const&, PursuitBox const*, std::size_t);
using StripPass = void (*)(uint32_t const*, uint32_t*, int32_t, int32_t, int32_t, StripScratch const&, PursuitBox const*, std::size_t);

[[gnu::target("avx2,fma")]] void integrateRowAvx2(
    uint32_t const* in, uint32_t* out, int32_t length, RowScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    integrateRow<rowSumsAvx2>(in, out, length, scratch, boxes, boxCount);
}

void integrateRowBaseline(
    uint32_t const* in, uint32_t* out, int32_t length, RowScratch const& scratch, PursuitBox const* boxes, std::size_t boxCount)
{
    integrateRow<rowSumsBaseline>(in, out, length, scratch, boxes, boxCount);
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

// The running sums a line of `length` pixels needs: outputs 0 .. length - 1 read up to the farthest
// box edge + 1 entries past themselves, and the sums there hold the line's total.
int32_t sumsPerLine(int32_t length, PursuitBox const* boxes, std::size_t count)
{
    int32_t farthest = 0;
    for (std::size_t i = 0; i < count; ++i)
        farthest = std::max(farthest, boxes[i].endIndex);
    return length + farthest + 2;
}

bool hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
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
    m_planeFrames.clear();
    m_planeFrameCount = 0;
}

void PursuitModel::SetPlaneFrames(uint32_t const* pixels, int32_t count, int32_t width, int32_t height)
{
    if (count <= 0) {
        SetFrame(nullptr, 0, 0);
        return;
    }
    SetFrame(pixels, width, height);
    if (m_frame.empty())
        return;
    m_planeFrames.assign(pixels, pixels + m_frame.size() * std::size_t(count));
    m_planeFrameCount = count;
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
    if (m_planeFrameCount > 0 || settings.direction == EyeDirection::Diagonal) {
        IntegrateLines(settings, shift);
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
    std::size_t const span = std::size_t(sumsPerLine(length, boxes, count));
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
    int32_t const rows = sumsPerLine(m_height, boxes, count);
    std::size_t const plane = std::size_t(rows) * std::size_t(kStrip);
    m_scratch.resize(plane * kChannels);
    StripScratch scratch {};
    scratch.rows = rows;
    for (int c = 0; c < kChannels; ++c) {
        scratch.sums[c] = m_scratch.data() + plane * std::size_t(c);
    }
    for (int32_t x0 = 0; x0 < m_width; x0 += kStrip)
        g_stripPass(m_frame.data(), m_result.data(), m_width, m_height, x0, scratch, boxes, count);
}

// Walks every line of the motion: rows, columns, or the diagonals x - y = const from their top-left
// end. For each plane, the running sums of its frame's channels along the line give the integral of
// the box [i + k*d, i + (k+1)*d) for every position i as a difference, interpolated inside the edge
// pixels; past the line's end everything is black.
void PursuitModel::IntegrateLines(PursuitSettings const& settings, double shift)
{
    int32_t const width = m_width;
    int32_t const height = m_height;
    std::size_t const planes = m_masks.size();
    std::size_t const pixels = m_frame.size();
    auto frameOf = [&](std::size_t k) -> uint32_t const* {
        if (m_planeFrameCount <= 0)
            return m_frame.data();
        return m_planeFrames.data() + pixels * (k < std::size_t(m_planeFrameCount) ? k : std::size_t(m_planeFrameCount) - 1);
    };
    // Each channel's share of the full range: 1 / (planes that keep it x shift).
    double scale[kChannels] = {};
    for (int c = 0; c < kChannels; ++c) {
        std::size_t shown = 0;
        for (uint32_t mask : m_masks)
            shown += ((mask >> kShifts[c]) & 0xFFu) != 0 ? 1 : 0;
        scale[c] = shown ? 1.0 / (double(shown) * shift) : 0.0;
    }
    // A line: its start in picture coordinates, its step and length.
    struct Line {
        int32_t x, y, dx, dy, length;
    };
    std::vector<Line> lines;
    switch (settings.direction) {
    case EyeDirection::Horizontal:
        for (int32_t y = 0; y < height; ++y)
            lines.push_back({ 0, y, 1, 0, width });
        break;
    case EyeDirection::Vertical:
        for (int32_t x = 0; x < width; ++x)
            lines.push_back({ x, 0, 0, 1, height });
        break;
    case EyeDirection::Diagonal:
        for (int32_t y = height - 1; y > 0; --y)
            lines.push_back({ 0, y, 1, 1, std::min(height - y, width) });
        for (int32_t x = 0; x < width; ++x)
            lines.push_back({ x, 0, 1, 1, std::min(width - x, height) });
        break;
    }
    // Memory index of picture (x, y): rows are stored bottom-up.
    auto at = [&](int32_t x, int32_t y) { return std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x); };
    std::vector<std::size_t> index;
    std::vector<int64_t> sums;
    std::vector<double> total;
    for (Line const& line : lines) {
        std::size_t const length = std::size_t(line.length);
        index.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            index[i] = at(line.x + line.dx * int32_t(i), line.y + line.dy * int32_t(i));
        total.assign(length * kChannels, 0.0);
        sums.resize(length + 1);
        for (std::size_t k = 0; k < planes; ++k) {
            uint32_t const* frame = frameOf(k);
            for (int c = 0; c < kChannels; ++c) {
                if (((m_masks[k] >> kShifts[c]) & 0xFFu) == 0)
                    continue;
                auto value = [&](std::size_t i) { return int64_t((frame[index[i]] >> kShifts[c]) & 0xFFu); };
                sums[0] = 0;
                for (std::size_t i = 0; i < length; ++i)
                    sums[i + 1] = sums[i] + value(i);
                // The integral of the line from 0 to t.
                auto upTo = [&](double t) {
                    if (t >= double(length))
                        return double(sums[length]);
                    auto const whole = std::size_t(t);
                    return double(sums[whole]) + (t - double(whole)) * double(value(whole));
                };
                double const from = double(k) * shift;
                double const to = double(k + 1) * shift;
                for (std::size_t i = 0; i < length; ++i)
                    total[i * kChannels + std::size_t(c)] += (upTo(double(i) + to) - upTo(double(i) + from)) * scale[c];
            }
        }
        for (std::size_t i = 0; i < length; ++i) {
            uint32_t pixel = 0;
            for (int c = 0; c < kChannels; ++c) {
                auto const v = int32_t(std::lround(total[i * kChannels + std::size_t(c)]));
                pixel |= uint32_t(std::clamp(v, 0, 255)) << kShifts[c];
            }
            m_result[index[i]] = pixel;
        }
    }
}
