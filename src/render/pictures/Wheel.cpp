// WheelTest: picture 0, the projector's colour wheel turning at RPS revolutions per second.
//
// The reference picture: drawn and shown in full colour on every tick, without planes, so the
// viewer sees the wheel sampled once per tick. Its wedges take the plane colours of the current
// segment setting, so the wheel shows what the masked pictures simulate. The angle only ever grows
// (by WheelDelta per tick, never folded into 0..360 nor reset), so the wheel continues from where
// it stood whenever it is shown again.
#include "render/CDlpCanvas.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Degrees per tick for `rps` revolutions per second at `clockHz` ticks per second. Computed as the
// canvas's SetClockHz does, so both give the same figure. A clock that is not positive (a display
// that reports no refresh rate) leaves the wheel standing rather than turning by infinity.
double DeltaPerTick(int32_t rps, double clockHz)
{
    if (!(clockHz > 0))
        return 0;
    return double((long double)rps * 360.0L / (long double)clockHz);
}

}

void CDlpCanvas::WheelTest(TestAction action)
{
    TestParamRow& row = TestParams[WheelTestNo];
    switch (action) {
    case TestAction::Reset:
        row.reset1(1, 1, 180);
        row.reset2(0, 0, 0);
        return;
    case TestAction::Describe:
        std::snprintf(StatusSuffix, sizeof StatusSuffix, " | RPS: %d | Delta: %.2f deg", int(row.ParamValue1), double(WheelDelta));
        return;
    default:
        break;
    }

    if (!FrameReady) {
        FrameReady = true;
        Masking = false;
        WheelDelta = DeltaPerTick(row.ParamValue1, ClockHz);
        // The wedges cover the disc on every tick; only the corners outside it need this clear.
        ClearFrame();
        // Stays selected: every wedge and the hub get a one-pixel black outline.
        MemDC->selectPen(raster::StockPen::Black);
    }

    // Wedge i runs counter-clockwise from WheelAngle - (i + 1) x step to WheelAngle - i x step, so
    // the wedges follow each other counter-clockwise in plane order while the wheel turns
    // clockwise, and a fixed point on the screen sees the colours in plane order.
    int32_t const segments = Segments;
    double const step = -(360.0 / segments);
    double a = WheelAngle;
    for (int32_t i = 0; i < segments; ++i) {
        MemDC->selectBrush(Brushes[PlaneIndex(i)]);
        double const r1 = a * kRadiansPerDegree;
        double const r2 = (a + step) * kRadiansPerDegree;
        int const x1 = int(std::cos(r1) * Radius + CenterX);
        int const y1 = int(std::sin(r1) * Radius + CenterY);
        int const x2 = int(std::cos(r2) * Radius + CenterX);
        int const y2 = int(std::sin(r2) * Radius + CenterY);
        MemDC->pie(SquareLeft, SquareTop, SquareRight, SquareBottom, x1, y1, x2, y2);
        a += step;
    }
    WheelAngle += WheelDelta;

    MemDC->selectBrush(raster::StockBrush::Black);
    MemDC->ellipse(HubLeft, HubTop, HubLeft + Side / 3, HubTop + Side / 3);

    PresentPlane();
}
