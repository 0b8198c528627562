// FringeGauge: see FringeGauge.h.
#include "render/FringeGauge.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

bool Positive(double value) { return value > 0 && std::isfinite(value); }

// The angle in degrees that `sizeMm` on the screen covers at `distanceMm`, centred on the line of sight.
double AngleDegrees(double sizeMm, double distanceMm) { return 2 * std::atan(sizeMm / (2 * distanceMm)) * kDegreesPerRadian; }

Visibility Against(double degrees) { return degrees > FringeGauge::kThresholdDegrees ? Visibility::Above : Visibility::Below; }

}

double FringeGauge::PitchFromScreen(double physicalMm, int32_t pixels)
{
    if (!Positive(physicalMm) || pixels <= 0)
        return 25.4 / kDefaultDpi;
    return physicalMm / double(pixels);
}

GaugeReading FringeGauge::Read(GaugeInputs const& in)
{
    GaugeReading reading;
    bool const sensible = Positive(in.distanceCm) && Positive(in.pitchMm) && Positive(in.fieldHz) && in.planes > 0 && in.eyeSpeed >= 0
        && std::isfinite(in.eyeSpeed);
    if (!sensible)
        return reading;
    double const distanceMm = in.distanceCm * 10;
    // The spread of one cycle of planes, in pixels, at a field rate.
    auto spread = [&](double fieldHz) { return in.eyeSpeed * double(in.planes) / fieldHz; };
    reading.fringePx = spread(in.fieldHz);
    reading.fringeMm = reading.fringePx * in.pitchMm;
    reading.fringeDegrees = AngleDegrees(reading.fringeMm, distanceMm);
    reading.visibility = Against(reading.fringeDegrees);

    // The widest fringe that stays at the threshold, and the rate that shrinks the spread to it.
    // The rounding up leaves a hair of slack, so that a rate the arithmetic puts a rounding error
    // above a whole number is not pushed to the next one.
    double const allowedPx = 2 * distanceMm * std::tan(kThresholdDegrees / 2 / kDegreesPerRadian) / in.pitchMm;
    if (in.eyeSpeed > 0)
        reading.neededFieldHz = std::ceil(in.eyeSpeed * double(in.planes) / allowedPx - 1e-9);

    for (int32_t i = 0; i < int32_t(reading.wheels.size()); ++i) {
        WheelReading& wheel = reading.wheels[std::size_t(i)];
        wheel.multiple = i + 1;
        wheel.fieldHz = double(wheel.multiple) * kWheelRevolutionsPerSecond * double(in.segments > 0 ? in.segments : in.planes);
        wheel.fringeDegrees = AngleDegrees(spread(wheel.fieldHz) * in.pitchMm, distanceMm);
        wheel.visibility = Against(wheel.fringeDegrees);
    }
    return reading;
}
