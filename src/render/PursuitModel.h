// PursuitModel: what an eye integrates while it follows a motion across the colour-sequential
// picture. A still picture on a projector of this kind holds each colour plane for one clock
// period; an eye that moves meanwhile sees each plane at a different place, and the colours of an
// edge come apart. This model computes that picture from the saved frame, so the effect can be
// shown on a screenshot or on a monitor too slow for the eye to see it.
//
// The model. The eye moves at v pixels per second, to the right or downwards, and the clock shows
// one plane per 1/ClockHz seconds, so during one plane the eye moves d = v / ClockHz pixels. Plane
// k of the cycle (k = 0 .. P-1, in the order shown) is a still picture while the eye moves from
// k*d to (k+1)*d past where it was when the cycle began, so on the retina it lands smeared over d
// pixels and offset by k*d against the motion:
//
//     plane_k(x) = (1/d) * integral over s in [k*d, (k+1)*d) of frame_k(x + s) ds
//
// where frame_k is the saved frame masked to plane k and x runs along the motion (pixels outside
// the frame are black). The view sums the P planes, each weighted by its share 1/P of the cycle,
// and scales the sum to the full range channel by channel: a channel kept by N of the P planes is
// multiplied by P/N, so that a white area stays white. The first plane of the cycle therefore lands
// furthest along the motion and the later ones trail behind it; at speed 0 the sum is the frame.
//
// How it is computed. For one channel the planes that keep it form a few runs of consecutive
// planes, and each run is one box filter over the pixels along the motion. A box filter over a
// fractional interval is a difference of the running sum of the line, interpolated linearly
// between whole pixels; the running sums are whole numbers, so the large parts cancel exactly and
// only small remainders go through floating point; when the eye moves a whole number of pixels
// per plane there are no remainders to add. The cost per pixel does not grow with the speed: one
// running-sum pass and a few differences per run, never a loop over the smear.
// Horizontal motion takes the running sums along each row; vertical motion takes them down strips
// of columns, where the same arithmetic runs across neighbouring columns.
//
// Planes of their own. With compensated planes each plane of a cycle shows its own picture
// (SetPlaneFrames), and each plane is a box filter over its own frame; and an eye following the
// Scanlines moves right and down at once (Diagonal: each axis at the eye speed, so the path visits
// pixels (x + n, y + n)). Both take a plainer pass that walks each line of the motion (a row, a
// column or a diagonal), takes the running sums of every plane's frame along it and adds each
// plane's box to the channels it keeps; it costs planes x three channels per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDlpCanvas;
struct PursuitBox;

enum class EyeDirection { Horizontal, Vertical, Diagonal };

struct PursuitSettings {
    double eyeSpeed { 0 }; // pixels per second along `direction`, 0 or more
    EyeDirection direction { EyeDirection::Horizontal };
    double clockHz { 60 }; // planes per second
};

// The integration is built for AVX2 and for the baseline processor; the fastest the processor
// runs is used.
enum class PursuitBuild { Fastest, Baseline };

class PursuitModel {
public:
    // For tests: which build every model uses from now on. Not to be called while one integrates.
    static void SelectBuildForTesting(PursuitBuild build);

    // The masks of one full cycle of the canvas's plane sequence, in the order the planes are
    // shown, starting with plane 0.
    static std::vector<uint32_t> PlaneCycle(CDlpCanvas const& canvas);

    // Pixels the eye moves during one plane; 0 when there is no clock rate to speak of.
    static double PlaneShift(double eyeSpeed, double clockHz);

    // The picture to integrate: width x height pixels 0x00RRGGBB, rows bottom-up like the canvas's
    // saved frame. The model keeps its own copy.
    void SetFrame(uint32_t const* pixels, int32_t width, int32_t height);
    // One picture per plane of the cycle, in the order shown: `count` pictures of width x height
    // pixels one after the other in `pixels`, in the frame's layout. Frame() is then the first.
    // SetFrame goes back to one picture for every plane.
    void SetPlaneFrames(uint32_t const* pixels, int32_t count, int32_t width, int32_t height);

    // The masks of one cycle, in the order shown. A plane shows a channel when its mask keeps it.
    // A cycle has at most kMaxPlanes planes (the canvas has 5 at most); further masks are dropped.
    static constexpr std::size_t kMaxPlanes = 8;
    void SetPlaneMasks(std::vector<uint32_t> masks);

    // Computes the integrated picture into Result(), in the frame's layout. A speed of 0, or a
    // clock rate that is not positive, gives the frame unchanged.
    void Integrate(PursuitSettings const& settings);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    std::vector<uint32_t> const& Frame() const { return m_frame; }
    std::vector<uint32_t> const& Result() const { return m_result; }
    std::vector<uint32_t> const& PlaneMasks() const { return m_masks; }

private:
    std::size_t BoxesFor(double shift, int32_t lineLength, PursuitBox* boxes) const;
    void IntegrateRows(PursuitBox const* boxes, std::size_t count);
    void IntegrateColumns(PursuitBox const* boxes, std::size_t count);
    // The plainer pass for planes of their own or the diagonal, along every line of the motion.
    void IntegrateLines(PursuitSettings const& settings, double shift);

    int32_t m_width { 0 };
    int32_t m_height { 0 };
    std::vector<uint32_t> m_frame;
    std::vector<uint32_t> m_planeFrames; // with planes of their own: each plane's picture in turn
    int32_t m_planeFrameCount { 0 };
    std::vector<uint32_t> m_result;
    std::vector<uint32_t> m_masks;
    std::vector<int32_t> m_scratch; // running sums of the current row or strip
    std::vector<uint64_t> m_packed; // a row's running sums of all three channels in one word
};
