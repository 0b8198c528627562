// PictureRow: what one test picture brings to the canvas, as a row of data and plain functions.
//
// The canvas owns the protocol every picture follows (CDlpCanvas::Run): on Reset it writes the
// row's defaults and limits into the picture's parameter row; on a Step it runs the set-up once
// the picture is not ready, draws when the row's cadence says a drawing is due, keeps the drawn
// picture as the saved frame and shows the next plane. A picture only says what it draws, when,
// and how its status suffix reads; each lives in its own file in pictures/.
#pragma once

#include "platform/raster/Painter.h"
#include "render/PictureState.h"
#include "render/TestParamRow.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CDlpCanvas;

// When a picture draws, and how it is shown.
enum class Cadence : uint8_t {
    // Drawn over the last drawing on every Step and shown in full colour, without planes (the
    // wheel). Nothing is saved.
    EveryTick,
    // Drawn on a cleared buffer at the set-up only; every later Step shows the next plane of it.
    Once,
    // Drawn afresh on a cleared buffer at every frame boundary.
    EveryFrame,
    // Drawn afresh on a cleared buffer at every Motion-th frame boundary (Motion is parameter #2),
    // counting the boundaries from the set-up.
    EveryMotionFrames,
};

// A parameter's default and limits, as Reset writes them.
struct ParamLimits {
    int32_t defaultValue { 0 };
    int32_t min { 0 };
    int32_t max { 0 };
};

struct PictureRow {
    ParamLimits param1 {};
    ParamLimits param2 {};
    // False for a picture with one parameter: Reset then leaves parameter #2 as it is.
    bool hasParam2 { true };

    Cadence cadence { Cadence::Once };
    // Whether the set-up clears the buffer itself, before its own work; the pictures that draw on
    // a cleared buffer (every cadence but EveryTick) get that clear before each drawing anyway.
    bool clearsAtSetUp { false };
    // EveryMotionFrames: the picture's count of frame boundaries since its set-up.
    int32_t PictureState::*frames { nullptr };

    // The picture's own set-up after the canvas has marked it ready; may be null.
    void (*setUp)(CDlpCanvas& canvas, TestParamRow const& params) { nullptr };
    // The drawing, whenever the cadence makes one due.
    void (*draw)(CDlpCanvas& canvas, TestParamRow const& params) { nullptr };
    // The status-line suffix, such as " | Delta: 30 | Motion: 3".
    std::string (*describe)(CDlpCanvas const& canvas, TestParamRow const& params) { nullptr };
    // Compensated planes, for a picture that moves steadily from frame to frame (null for the
    // others): moves what `surface` shows of the frame drawn last from where `shown` says to where
    // plane `plane` of `planes` shows it, with `dc` drawing on `surface`, and updates `shown`. The
    // canvas runs it on the saved frame before each later plane of a frame; the pursuit view on
    // copies of it. It must not allocate: it runs on the tick path.
    void (*movePlane)(CDlpCanvas const& canvas, PlanePlace& shown, raster::Surface& surface, raster::Painter& dc, int32_t plane,
        int32_t planes) { nullptr };
};

// The rows, one per picture file.
extern PictureRow const kWheelPicture;
extern PictureRow const kCrosshatchPicture;
extern PictureRow const kScanlinesPicture;
extern PictureRow const kRectanglePicture;
extern PictureRow const kNoisePicture;
extern PictureRow const kTextPicture;

// The status-suffix text printf-style, as the rows' describe functions write it. A suffix is cut at
// 63 characters; the widest the pictures write is well inside that.
template <typename... Values> std::string FormatSuffix(char const* format, Values... values)
{
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}
