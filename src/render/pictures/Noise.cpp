// The noise: picture 4, a field of random white pixels renewed every Motion frames, shown plane by
// plane.
//
// Level is the number of dots in percent of the pixels; dots may land on the same pixel twice. The
// dots are stored straight into the back buffer's pixels in memory order, one 32-bit store each,
// rather than through the drawing primitives: a new field at Level 50 is some 145,000 dots. The dot
// count and frame count are the canvas's (PictureState.h); the positions come from the canvas's
// generator (RuntimeRandom.h), so each run repeats the same fields.
#include "render/CDlpCanvas.h"
#include "render/PictureRow.h"

namespace {

// The set-up leaves the buffer alone: the dots are only drawn at a frame boundary. The count is
// signed 32-bit arithmetic; a product too large for it wraps (negative: no dots) rather than being
// undefined.
void SetUp(CDlpCanvas& canvas, TestParamRow const& params)
{
    canvas.Animation.NoiseDots = int32_t(uint32_t(canvas.Width) * uint32_t(canvas.Height) * uint32_t(int32_t(params.ParamValue1))) / 100;
}

void Draw(CDlpCanvas& canvas, TestParamRow const&)
{
    // Row p / Width, column p mod Width in memory order is simply word p of the buffer.
    uint32_t const area = uint32_t(canvas.Width) * uint32_t(canvas.Height);
    // Local copies: the stores into the pixels may alias the canvas's own fields.
    uint32_t* const bits = canvas.Bits;
    RuntimeRandom random = canvas.Random;
    int32_t const dots = canvas.Animation.NoiseDots;
    for (int32_t dot = 0; dot < dots; ++dot) {
        uint32_t const p = area != 0 ? uint32_t(random.next()) % area : 0;
        bits[p] = 0x00FFFFFF;
    }
    canvas.Random = random;
}

std::string Describe(CDlpCanvas const&, TestParamRow const& params)
{
    return FormatSuffix(" | Level: %d%% | Motion: %d", int(params.ParamValue1), int(params.ParamValue2));
}

}

constinit PictureRow const kNoisePicture {
    .param1 = { 5, 1, 50 },
    .param2 = { 5, 1, 9 },
    .cadence = Cadence::EveryMotionFrames,
    .frames = &PictureState::NoiseFrames,
    .setUp = SetUp,
    .draw = Draw,
    .describe = Describe,
};
