// FringeGauge: how large the colour fringe of a moving eye is on the viewer's screen, and whether
// it is large enough to be seen. An eye that follows a motion at v pixels per second across planes
// shown f times a second sees one cycle of P planes spread over v x P / f pixels; at the viewer's
// distance and the screen's pixel pitch that is an angle, which the gauge holds against the mean
// threshold angle of colour break-up, 0.26 degrees (Huang et al.). It also gives the field rate at
// which the same fringe would shrink to the threshold, and how wheels turning at 1 to 4 times
// 60 revolutions a second with the current segment count compare with it.
//
// Plain arithmetic with no toolkit: the pursuit view gathers the inputs and shows the reading.
#pragma once

#include <array>
#include <cstdint>

enum class Visibility { Below, Above };

struct GaugeInputs {
    double distanceCm { 250 }; // from the eye to the screen
    double pitchMm { 25.4 / 96 }; // the width of one pixel
    double eyeSpeed { 0 }; // pixels per second
    double fieldHz { 0 }; // planes shown per second
    int32_t planes { 3 }; // planes in one cycle of colours
    int32_t segments { 3 }; // segments of the wheel, for the wheels compared
};

// A wheel turning `multiple` x 60 times a second with the current segments.
struct WheelReading {
    int32_t multiple { 0 };
    double fieldHz { 0 };
    double fringeDegrees { 0 };
    Visibility visibility { Visibility::Below };
};

struct GaugeReading {
    double fringePx { 0 };
    double fringeMm { 0 };
    double fringeDegrees { 0 };
    // Above only when the angle exceeds the threshold; a fringe right at it counts as below.
    Visibility visibility { Visibility::Below };
    // The field rate, in whole fields per second rounded up, at which the fringe would be at the
    // threshold; 0 when the eye is still (any rate will do).
    double neededFieldHz { 0 };
    std::array<WheelReading, 4> wheels {};
};

class FringeGauge {
public:
    static constexpr double kThresholdDegrees = 0.26;
    static constexpr double kDefaultDistanceCm = 250;
    static constexpr double kWheelRevolutionsPerSecond = 60;
    static constexpr double kDefaultDpi = 96;

    // The pixel pitch in mm of a screen `pixels` wide that the display server says is
    // `physicalMm` wide; 96 dots per inch when it does not know (0, negative or not a number).
    static double PitchFromScreen(double physicalMm, int32_t pixels);

    // The reading for `inputs`. Inputs outside their sense (a distance, pitch, plane count or
    // field rate that is not positive, a negative speed) give a zero fringe.
    static GaugeReading Read(GaugeInputs const& inputs);
};
