// CDlpCanvas: construction, the back buffer, the layout, the one protocol every picture's row runs
// under and the plane sequence. The pictures themselves are in their own files.
#include "render/CDlpCanvas.h"

#include "platform/present/Presenter.h"
#include "render/PictureRow.h"
#include "timing/RetraceDriver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr raster::ColorRef kBrushColors[6] = { 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFFFFFF };
constexpr uint32_t kPixelMasks[5] = { 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF };

// A surface as `info` describes it: its width, and its height, positive for bottom-up rows. A
// Surface is always one plane of 32-bit pixels without compression, so a header asking for
// anything else is refused (EINVAL) rather than taken for what it is not.
std::unique_ptr<raster::Surface> SurfaceFor(BitmapInfoHeader const& info, int& error)
{
    if (info.biPlanes != 1 || info.biBitCount != 32 || info.biCompression != 0 || info.biHeight <= 0) {
        error = EINVAL;
        return nullptr;
    }
    return raster::Surface::create(info.biWidth, info.biHeight, error);
}

}

CDlpCanvas::CDlpCanvas(CanvasServices services)
    : m_services(services)
{
    if (!m_services.messageBoxes)
        m_services.messageBoxes = &m_stderrBoxes;
    for (int i = 0; i < 6; ++i)
        Brushes[i] = raster::Brush::solid(kBrushColors[i]);
    LastError = 0;
    for (int32_t test = 0; test < kTestCount; ++test) {
        CurrentTest = test;
        Run(TestAction::Reset);
    }
    Segments = 3;
    Planes = 3;
    RetraceHandle = -1;
}

CDlpCanvas::~CDlpCanvas() { ReleaseSurface(); }

void CDlpCanvas::ReleaseSurface()
{
    SavedDC.reset();
    MemDC.reset();
    Bitmap.reset();
    Bits = nullptr;
    SavedBitmap.reset();
    SavedFrame = nullptr;
}

bool CDlpCanvas::SetSurface(int32_t width, int32_t height, present::Presenter* target, int32_t offsetX, int32_t offsetY)
{
    ReleaseSurface();
    LastError = 0;
    if (int64_t(width) * int64_t(height) == 0) {
        LastError = EINVAL;
        ReportSurfaceError();
        return false;
    }
    Width = width;
    Height = height;
    OffsetX = offsetX;
    OffsetY = offsetY;
    TargetDC = target;

    BitmapInfo = {};
    BitmapInfo.biSize = 40;
    BitmapInfo.biWidth = Width;
    BitmapInfo.biHeight = Height;
    BitmapInfo.biPlanes = 1;
    BitmapInfo.biBitCount = 32;
    BitmapInfo.biCompression = 0;

    int error = 0;
    Bitmap = SurfaceFor(BitmapInfo, error);
    if (!Bitmap) {
        LastError = uint32_t(error);
        ReportSurfaceError();
        return false;
    }
    Bits = Bitmap->bits();
    SavedBitmap = SurfaceFor(BitmapInfo, error);
    if (!SavedBitmap) {
        ReleaseSurface();
        LastError = uint32_t(error);
        ReportSurfaceError();
        return false;
    }
    SavedFrame = SavedBitmap->bits();
    MemDC = std::make_unique<raster::Painter>(*Bitmap);
    SavedDC = std::make_unique<raster::Painter>(*SavedBitmap);
    ComputeLayout();
    ClearFrame();
    ReportSurfaceError();
    return true;
}

void CDlpCanvas::ComputeLayout()
{
    if (Height < Width) {
        Side = Height - 20;
        SquareLeft = (Width - Side) / 2;
        SquareRight = SquareLeft + Side;
        SquareTop = 10;
        SquareBottom = 10 + Side;
    } else {
        Side = Width - 20;
        SquareLeft = 10;
        SquareRight = 10 + Side;
        SquareTop = (Height - Side) / 2;
        SquareBottom = SquareTop + Side;
    }
    HubTop = (Side - Side / 3) / 2 + SquareTop;
    HubLeft = (Side - Side / 3) / 2 + SquareLeft;
    Radius = Side * 0.5;
    CenterX = SquareLeft + Radius;
    CenterY = SquareTop + Radius;
}

void CDlpCanvas::ReportSurfaceError()
{
    if (LastError == 0)
        return;
    // strerror_r (strerror_s on Windows), not strerror: the text goes into a buffer of our own,
    // whatever thread asks.
    char buffer[256] = {};
#ifdef _WIN32
    strerror_s(buffer, sizeof buffer, int(LastError));
    std::string text = buffer;
#else
    std::string text = strerror_r(int(LastError), buffer, sizeof buffer);
#endif
    // The system's texts may end in a full stop or a line break; the box shows the sentence bare.
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        if ((last >= 1 && last <= 32) || last == '.')
            text.pop_back();
        else
            break;
    }
    m_services.messageBoxes->show(text, "caption");
}

void CDlpCanvas::ClearFrame()
{
    if (Bitmap)
        Bitmap->fill(0);
}

void CDlpCanvas::SaveFrame()
{
    if (Bitmap)
        std::memcpy(SavedFrame, Bits, Bitmap->byteSize());
}

void CDlpCanvas::SetClockHz(double hz)
{
    ClockHz = hz;
    FrameReady = false;
    // A display that reports no refresh rate hands over 0 Hz; the wheel then stands still rather
    // than turning by an infinite angle.
    if (!(hz > 0)) {
        WheelDelta = 0.0;
        return;
    }
    WheelDelta = double((long double)(TestParams[WheelTestNo].ParamValue1) * 360.0L / (long double)hz);
}

namespace {

// The rows in tab order; a picture number outside the tabs runs the wheel.
PictureRow const* const kPictures[kTestCount]
    = { &kWheelPicture, &kCrosshatchPicture, &kScanlinesPicture, &kRectanglePicture, &kNoisePicture, &kTextPicture };

int32_t PictureIndex(int32_t test) { return test >= 0 && test < kTestCount ? test : int32_t(WheelTestNo); }

}

void CDlpCanvas::Run(TestAction action)
{
    int32_t const index = PictureIndex(CurrentTest);
    PictureRow const& picture = *kPictures[index];
    TestParamRow& params = TestParams[index];
    if (action == TestAction::Reset) {
        params.reset1(picture.param1.defaultValue, picture.param1.min, picture.param1.max);
        if (picture.hasParam2)
            params.reset2(picture.param2.defaultValue, picture.param2.min, picture.param2.max);
        return;
    }
    if (Bitmap)
        Step(picture, params);
}

void CDlpCanvas::Tick(int64_t deadlineNs, int64_t periodNs, uint64_t skippedDeadlines)
{
    // The skipped deadlines came before this tick's, so their planes go first, oldest first.
    // Bounded by the queue's room, which a made-up plane uses up without waiting.
    if (RetraceHandle != -1 && TargetDC && deadlineNs != 0) {
        for (uint64_t before = skippedDeadlines; before > 0 && TargetDC->roomAhead() > 0; --before) {
            m_nextPlaneDeadlineNs = deadlineNs - int64_t(before) * periodNs;
            Run(TestAction::Step);
        }
    }
    m_nextPlaneDeadlineNs = deadlineNs;
    Run(TestAction::Step);
    m_nextPlaneDeadlineNs = 0;
}

void CDlpCanvas::Step(PictureRow const& picture, TestParamRow const& params)
{
    if (!FrameReady) {
        FrameReady = true;
        m_frameDrawn = false;
        Masking = picture.cadence != Cadence::EveryTick;
        if (picture.clearsAtSetUp)
            ClearFrame();
        if (picture.frames)
            Animation.*picture.frames = 0;
        if (picture.setUp)
            picture.setUp(*this, params);
        if (picture.cadence == Cadence::Once) {
            ClearFrame();
            picture.draw(*this, params);
            SaveFrame();
        }
    }

    switch (picture.cadence) {
    case Cadence::EveryTick:
        picture.draw(*this, params);
        break;
    case Cadence::Once:
        break;
    case Cadence::EveryFrame:
        if (FrameComplete) {
            ClearFrame();
            picture.draw(*this, params);
            SaveFrame();
            m_frameDrawn = true;
        } else if (m_frameDrawn && Masking && Compensation == MotionCompensation::On && picture.movePlane) {
            // The plane about to be shown, counted from the frame's first; the counter wraps as
            // PresentPlane's does.
            int32_t const planes = Planes;
            int32_t plane = int32_t(uint32_t(m_planeCounter) + 1u) % planes;
            if (plane < 0)
                plane += planes;
            picture.movePlane(*this, Animation.ScanShownPlace, *SavedBitmap, *SavedDC, plane, planes);
        }
        break;
    case Cadence::EveryMotionFrames:
        if (FrameComplete) {
            int32_t& frames = Animation.*picture.frames;
            int32_t const n = frames;
            frames = n + 1;
            int32_t const motion = params.ParamValue2;
            if (motion > 0 && n % motion == 0) {
                ClearFrame();
                picture.draw(*this, params);
                SaveFrame();
            }
        }
        break;
    }
    PresentPlane();
}

bool CDlpCanvas::Compensates(int32_t test) { return kPictures[PictureIndex(test)]->movePlane != nullptr; }

bool CDlpCanvas::PlanesDiffer() const
{
    return Bitmap && m_frameDrawn && Masking && Compensation == MotionCompensation::On && Compensates(CurrentTest);
}

std::vector<uint32_t> CDlpCanvas::FramePlanes() const
{
    int32_t const planes = Planes;
    if (!Bitmap || planes <= 0)
        return {};
    std::size_t const count = Bitmap->pixelCount();
    std::vector<uint32_t> pictures;
    pictures.reserve(count * std::size_t(planes));
    if (!PlanesDiffer()) {
        for (int32_t k = 0; k < planes; ++k)
            pictures.insert(pictures.end(), SavedFrame, SavedFrame + count);
        return pictures;
    }
    // Each plane's picture moved from the saved frame's on a copy of it.
    PictureRow const& picture = *kPictures[PictureIndex(CurrentTest)];
    int error = 0;
    std::unique_ptr<raster::Surface> copy = raster::Surface::create(Width, Height, error);
    if (!copy)
        return {};
    raster::Painter dc(*copy);
    for (int32_t k = 0; k < planes; ++k) {
        std::memcpy(copy->bits(), SavedFrame, copy->byteSize());
        PlanePlace shown = Animation.ScanShownPlace;
        picture.movePlane(*this, shown, *copy, dc, k, planes);
        pictures.insert(pictures.end(), copy->bits(), copy->bits() + count);
    }
    return pictures;
}

std::string CDlpCanvas::Describe() const
{
    int32_t const index = PictureIndex(CurrentTest);
    return kPictures[index]->describe(*this, TestParams[index]);
}

int32_t CDlpCanvas::PlaneIndex(int32_t n) const
{
    int32_t planes = Planes;
    int32_t i = n % planes;
    if (planes != 5)
        i = 2 * i;
    if (i > 5)
        i = 5;
    return i;
}

uint32_t CDlpCanvas::PlaneMask(int32_t n) const
{
    int32_t index = PlaneIndex(n);
    if (index < 0 || index > 4)
        return 0xFFFFFF;
    return kPixelMasks[index];
}

// A masked plane is not built in the back buffer: the presenter writes the saved frame AND the
// plane's mask straight into the memory its target reads, so the tick touches the frame once. The
// back buffer keeps the drawn picture; every picture clears it before it draws anew.
bool CDlpCanvas::PresentPlane()
{
    raster::Surface const* image = Bitmap.get();
    uint32_t mask = present::kFullColour;
    if (Masking) {
        int32_t planes = Planes;
        // Wraps like the 32-bit counter it is, after about three months at 280 Hz, without
        // overflowing a signed int.
        m_planeCounter = int32_t(uint32_t(m_planeCounter) + 1u);
        FrameComplete = (m_planeCounter % planes == planes - 1);
        image = SavedBitmap.get();
        mask = PlaneMask(m_planeCounter);
    }
    int32_t retrace = RetraceHandle;
    if (retrace != -1 && m_services.retraceDevice)
        WaitForRetrace(*m_services.retraceDevice, retrace);
    if (!TargetDC)
        return false;
    TargetDC->setNextPlaneDeadline(m_nextPlaneDeadlineNs);
    return TargetDC->present(*image, mask, OffsetX, OffsetY);
}
