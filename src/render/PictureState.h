// PictureState: the animation state the moving pictures keep for the whole program.
//
// One copy per process, 0 at start, never reset: not by a picture's Reset, not by a switch to
// another picture and back, not by a new surface. The Scanlines' line positions therefore carry on
// where they stopped; the Rectangle's and the Noise's set-up refill their own values, but nothing
// else touches them. Each variable is defined in the file of the picture that owns it and is
// written only by that picture's Step (the clock thread, or the window thread while the clock is
// stopped). Tests read and set them to drive a picture from a known position.
#pragma once

#include <cstdint>

namespace picture_state {

// Scanlines: x of the vertical line and y of the horizontal line drawn at the next frame.
extern int32_t ScanX;
extern int32_t ScanY;

// Rectangle: top-left corner and side of the square, the largest corner before a jump is undone,
// and the frames seen since the set-up.
extern int32_t RectX;
extern int32_t RectY;
extern int32_t RectSize;
extern int32_t RectMaxX;
extern int32_t RectMaxY;
extern int32_t RectFrames;

// Noise: dots per picture and the frames seen since the set-up.
extern int32_t NoiseDots;
extern int32_t NoiseFrames;

}
