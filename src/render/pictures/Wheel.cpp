// The wheel: picture 0, the projector's colour wheel turning at RPS revolutions per second.
//
// The reference picture: drawn and shown in full colour on every tick, without planes, so the
// viewer sees the wheel sampled once per tick. Its wedges take the plane colours of the current
// segment setting, so the wheel shows what the masked pictures simulate. The angle only ever grows
// (by WheelDelta per tick, never folded into 0..360 nor reset), so the wheel continues from where
// it stood whenever it is shown again.
#include "render/CDlpCanvas.h"
#include "render/PictureRow.h"

#include <cmath>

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

// The canvas has cleared the buffer: the wedges cover the disc on every tick, so only the corners
// outside it need that.
void SetUp(CDlpCanvas& canvas, TestParamRow const& params)
{
    canvas.WheelDelta = DeltaPerTick(params.ParamValue1, canvas.ClockHz);
    // Stays selected: every wedge and the hub get a one-pixel black outline.
    canvas.MemDC->selectPen(raster::StockPen::Black);
}

void Draw(CDlpCanvas& canvas, TestParamRow const&)
{
    raster::Painter& dc = *canvas.MemDC;
    // Wedge i runs counter-clockwise from WheelAngle - (i + 1) x step to WheelAngle - i x step, so
    // the wedges follow each other counter-clockwise in plane order while the wheel turns
    // clockwise, and a fixed point on the screen sees the colours in plane order.
    int32_t const segments = canvas.Segments;
    double const step = -(360.0 / segments);
    double a = canvas.WheelAngle;
    for (int32_t i = 0; i < segments; ++i) {
        dc.selectBrush(canvas.Brushes[canvas.PlaneIndex(i)]);
        double const r1 = a * kRadiansPerDegree;
        double const r2 = (a + step) * kRadiansPerDegree;
        int const x1 = int(std::cos(r1) * canvas.Radius + canvas.CenterX);
        int const y1 = int(std::sin(r1) * canvas.Radius + canvas.CenterY);
        int const x2 = int(std::cos(r2) * canvas.Radius + canvas.CenterX);
        int const y2 = int(std::sin(r2) * canvas.Radius + canvas.CenterY);
        dc.pie(canvas.SquareLeft, canvas.SquareTop, canvas.SquareRight, canvas.SquareBottom, x1, y1, x2, y2);
        a += step;
    }
    canvas.WheelAngle += canvas.WheelDelta;

    dc.selectBrush(raster::StockBrush::Black);
    dc.ellipse(canvas.HubLeft, canvas.HubTop, canvas.HubLeft + canvas.Side / 3, canvas.HubTop + canvas.Side / 3);
}

std::string Describe(CDlpCanvas const& canvas, TestParamRow const& params)
{
    return FormatSuffix(" | RPS: %d | Delta: %.2f deg", int(params.ParamValue1), double(canvas.WheelDelta));
}

}

constinit PictureRow const kWheelPicture {
    .param1 = { 1, 1, 180 },
    .param2 = { 0, 0, 0 },
    .cadence = Cadence::EveryTick,
    .clearsAtSetUp = true,
    .setUp = SetUp,
    .draw = Draw,
    .describe = Describe,
};
