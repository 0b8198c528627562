// PictureState: the animation state the moving pictures keep between their Steps.
//
// Each canvas holds one, 0 at construction and never reset: not by a picture's Reset, not by a
// switch to another picture and back, not by a new surface. As one canvas lives for the whole run,
// the Scanlines' line positions carry on where they stopped; the Rectangle's and the Noise's set-up
// refill their own values, but nothing else touches them. Each value is written only by its
// picture's Step (the clock thread, or the window thread while the clock is stopped). Tests read
// and set them to drive a picture from a known position.
#pragma once

#include <cstdint>

// Where a plane shows the moving parts of a picture: the x of its vertical and the y of its
// horizontal line.
struct PlanePlace {
    int32_t x { 0 };
    int32_t y { 0 };
    bool operator==(PlanePlace const&) const = default;
};

struct PictureState {
    // Scanlines: x of the vertical line and y of the horizontal line drawn at the next frame.
    int32_t ScanX { 0 };
    int32_t ScanY { 0 };
    // Scanlines, compensated planes: the frame drawn last as its first plane shows it (where, how
    // far it moves and with what pen width), and where the lines lie in the saved frame now.
    PlanePlace ScanFramePlace;
    int32_t ScanFrameVelocity { 0 };
    int32_t ScanFramePen { 1 };
    PlanePlace ScanShownPlace;

    // Rectangle: top-left corner and side of the square, the largest corner before a jump is
    // undone, and the frames seen since the set-up.
    int32_t RectX { 0 };
    int32_t RectY { 0 };
    int32_t RectSize { 0 };
    int32_t RectMaxX { 0 };
    int32_t RectMaxY { 0 };
    int32_t RectFrames { 0 };

    // Noise: dots per picture and the frames seen since the set-up.
    int32_t NoiseDots { 0 };
    int32_t NoiseFrames { 0 };
};
