// CDlpCanvas: the renderer. It draws the active test picture in full colour into a 32-bit back
// buffer, keeps a copy of it (the saved frame), and on every tick shows one colour plane of that
// copy: the picture with every channel cleared that the plane's colour lacks. Shown one after the
// other at the clock's rate, the planes make the colour-sequential picture of a single-chip
// projector. The colour wheel is the exception: it is drawn and shown in full colour every tick.
// What each picture draws, when, and how its status text reads is its row (PictureRow.h); Run owns
// the one protocol the rows follow.
//
// Threads: the clock thread runs Run(Step) on every tick; the window thread runs everything else,
// and Run(Step) itself only while the clock is stopped. The settings the window thread changes
// while ticks run (Segments, Planes, CurrentTest, FrameReady, TestParams, ClockHz, WheelDelta,
// RetraceHandle, Compensation) are relaxed atomics: a Step sees the old or the new value, never a torn one. The
// surface is only rebuilt while the clock is suspended and no tick is inside the canvas.
#pragma once

#include "common/Relaxed.h"
#include "platform/message/StderrMessageBoxes.h"
#include "platform/raster/Painter.h"
#include "platform/raster/Surface.h"
#include "render/PictureState.h"
#include "render/RuntimeRandom.h"
#include "render/TestAction.h"
#include "render/TestParamRow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace present {
class Presenter;
}
namespace retrace {
class RetraceDevice;
}
struct PictureRow;

// Colour indexes of wheel segments and planes.
enum ColorIndex : int32_t { Red = 0, Yellow = 1, Green = 2, Cyan = 3, Blue = 4, White = 5 };

// Picture numbers, in tab order.
enum TestNumber : int32_t { WheelTestNo = 0, CrosshatchTestNo, ScanlinesTestNo, RectangleTestNo, NoiseTestNo, TextTestNo };
inline constexpr int kTestCount = 6;

// Whether each later plane of a frame shows a moving picture moved on by its share of the frame's
// motion (only pictures that move steadily have such planes), or every plane the frame as drawn.
enum class MotionCompensation : uint8_t { Off, On };

// What the canvas reaches outside itself: where failure messages go and the retrace device it
// waits on. Both may be left null: messages then go to standard error, and no wait happens.
struct CanvasServices {
    message::MessageBoxes* messageBoxes { nullptr };
    retrace::RetraceDevice* retraceDevice { nullptr };
};

// The header the back buffer and the saved frame are made from: a bottom-up 32-bit picture without
// compression (CDlpCanvas::SetSurface fills it, then makes both surfaces from it).
struct BitmapInfoHeader {
    uint32_t biSize { 0 };
    int32_t biWidth { 0 };
    int32_t biHeight { 0 };
    uint16_t biPlanes { 0 };
    uint16_t biBitCount { 0 };
    uint32_t biCompression { 0 };
    uint32_t biSizeImage { 0 };
    int32_t biXPelsPerMeter { 0 };
    int32_t biYPelsPerMeter { 0 };
    uint32_t biClrUsed { 0 };
    uint32_t biClrImportant { 0 };
};

class CDlpCanvas {
public:
    explicit CDlpCanvas(CanvasServices services = {});
    ~CDlpCanvas();
    CDlpCanvas(CDlpCanvas const&) = delete;
    CDlpCanvas& operator=(CDlpCanvas const&) = delete;

    // (Re)creates the back buffer of width x height and remembers where planes go. Returns false,
    // after showing the system's text for the error, when it could not; the canvas then has no
    // surface until the next successful call.
    bool SetSurface(int32_t width, int32_t height, present::Presenter* target, int32_t offsetX, int32_t offsetY);
    void ClearFrame();
    // Reset: writes the current picture's parameter row with its defaults and limits. Step: the
    // one protocol every picture follows (set-up when not ready, drawing when due, saved frame,
    // next plane); it does nothing without a surface.
    void Run(TestAction action);
    // One tick of the clock, due at `deadlineNs` (CLOCK_MONOTONIC; 0: now): a Step, whose plane
    // the presenter places by that deadline. In retrace mode the planes of `skippedDeadlines`
    // deadlines the clock skipped just before (the program was held up), `periodNs` apart, are made
    // up before it, as far as the presenter's queue ahead of the screen has room without waiting:
    // a short pause then changes neither the planes nor the blanks they reach. Elsewhere skipped
    // deadlines stay skipped. Clock thread only.
    void Tick(int64_t deadlineNs, int64_t periodNs, uint64_t skippedDeadlines);
    void SetClockHz(double hz);
    // The current picture's status-line suffix, such as " | Delta: 30 | Motion: 3". For the window
    // thread; never on the tick path.
    std::string Describe() const;

    // Whether picture `test` moves steadily, so that its planes can be compensated.
    static bool Compensates(int32_t test);
    // Whether the planes of the current frame show different pictures: compensation is on, the
    // current picture compensates and a frame of it has been drawn since its set-up.
    bool PlanesDiffer() const;
    // The pictures the planes of the current frame show, plane 0 first: Planes pictures of
    // Width x Height pixels in the saved frame's layout, one after the other. Without differing
    // planes every one is the saved frame. For the window thread, with the ticks held off.
    std::vector<uint32_t> FramePlanes() const;

    int32_t PlaneIndex(int32_t n) const;
    uint32_t PlaneMask(int32_t n) const;
    bool PresentPlane();

    bool HasSurface() const { return Bitmap != nullptr; }

    // Masked presentations so far by this canvas, never reset: the plane sequence carries on
    // across pictures, plane counts and surfaces for as long as the canvas lives.
    int32_t PlaneCounter() const { return m_planeCounter; }
    void SetPlaneCounterForTesting(int32_t value) { m_planeCounter = value; }

    // The fields stay flat, in named sections below: the window, the tools, the tests and the
    // pictures' rows (PictureRow.h) all reach them by these names.

    // The settings: what the window thread chooses and every tick reads.
    Relaxed<int32_t> Segments;
    Relaxed<int32_t> Planes;
    Relaxed<double> ClockHz;
    Relaxed<int32_t> CurrentTest;
    Relaxed<bool> FrameReady;
    TestParamRow TestParams[kTestCount];
    Relaxed<int32_t> RetraceHandle;
    Relaxed<MotionCompensation> Compensation { MotionCompensation::Off };

    // The layout: the drawing area, where its planes go, and the centred square the wheel, its hub
    // and the rectangle are placed in (ComputeLayout).
    int32_t Width { 0 };
    int32_t Height { 0 };
    int32_t OffsetX { 0 };
    int32_t OffsetY { 0 };
    present::Presenter* TargetDC { nullptr };
    int32_t Side { 0 };
    int32_t SquareTop { 0 };
    int32_t SquareLeft { 0 };
    int32_t SquareBottom { 0 };
    int32_t SquareRight { 0 };
    int32_t HubTop { 0 };
    int32_t HubLeft { 0 };
    double Radius { 0 };
    double CenterX { 0 };
    double CenterY { 0 };

    // The buffers: the back buffer the pictures draw into, and the copy of the drawn picture
    // (the saved frame) that masked planes are shown from, with their pixels.
    BitmapInfoHeader BitmapInfo;
    std::unique_ptr<raster::Surface> Bitmap;
    std::unique_ptr<raster::Painter> MemDC;
    uint32_t* Bits { nullptr };
    std::unique_ptr<raster::Surface> SavedBitmap;
    uint32_t* SavedFrame { nullptr };
    // Draws into the saved frame: compensated planes move their picture there, while the back
    // buffer keeps the frame as its first plane drew it.
    std::unique_ptr<raster::Painter> SavedDC;
    raster::Brush Brushes[6];
    uint32_t LastError { 0 };

    // The plane sequence: whether the current picture is shown plane by plane (Run sets it at the
    // set-up from the picture's cadence), and whether the last plane ended a frame
    // (PresentPlane); the counter itself is PlaneCounter().
    bool Masking { false };
    bool FrameComplete { false };

    // The pictures' own state, kept across switches between them; only their rows' set-up and
    // drawing change it.
    double WheelAngle { 0 };
    Relaxed<double> WheelDelta;
    PictureState Animation;
    RuntimeRandom Random;

private:
    // The Step protocol for `picture`, whose parameter row is `params`.
    void Step(PictureRow const& picture, TestParamRow const& params);
    // Copies the drawn picture into SavedFrame, right after a masked picture draws.
    void SaveFrame();
    void ReleaseSurface();
    void ComputeLayout();
    void ReportSurfaceError();

    CanvasServices m_services;
    // Where failure messages go when the services name no message boxes.
    message::StderrMessageBoxes m_stderrBoxes;
    int32_t m_planeCounter { 0 };
    int64_t m_nextPlaneDeadlineNs { 0 }; // 0: now
    // Whether the current picture has drawn a frame since its set-up: only then does the saved
    // frame hold its picture for compensated planes to move.
    bool m_frameDrawn { false };
};
