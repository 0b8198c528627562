// NoiseTest: picture 4, a field of random white pixels renewed every Motion frames, shown plane by
// plane.
//
// Level is the number of dots in percent of the pixels; dots may land on the same pixel twice. The
// dots are stored straight into the back buffer's pixels in memory order, one 32-bit store each,
// rather than through the drawing primitives: a new field at Level 50 is some 145,000 dots. The dot
// count and frame count are the canvas's (PictureState.h); the positions come from the canvas's
// generator (RuntimeRandom.h), so each run repeats the same fields.
#include "render/CDlpCanvas.h"

#include <cstdio>

void CDlpCanvas::NoiseTest(TestAction action)
{
    PictureState& state = Animation;
    TestParamRow& row = TestParams[NoiseTestNo];
    switch (action) {
    case TestAction::Reset:
        row.reset1(5, 1, 50);
        row.reset2(5, 1, 9);
        return;
    case TestAction::Describe:
        std::snprintf(StatusSuffix, sizeof StatusSuffix, " | Level: %d%% | Motion: %d", int(row.ParamValue1), int(row.ParamValue2));
        return;
    default:
        break;
    }

    // The set-up leaves the buffer alone: the dots are only drawn at a frame boundary. The count is
    // signed 32-bit arithmetic; a product too large for it wraps (negative: no dots) rather than
    // being undefined.
    if (!FrameReady) {
        FrameReady = true;
        Masking = true;
        state.NoiseDots = int32_t(uint32_t(Width) * uint32_t(Height) * uint32_t(int32_t(row.ParamValue1))) / 100;
        state.NoiseFrames = 0;
    }
    if (FrameComplete) {
        int32_t const n = state.NoiseFrames;
        state.NoiseFrames = n + 1;
        int32_t const motion = row.ParamValue2;
        if (motion > 0 && n % motion == 0) {
            ClearFrame();
            // Row p / Width, column p mod Width in memory order is simply word p of the buffer.
            uint32_t const area = uint32_t(Width) * uint32_t(Height);
            // Local copies: the stores into the pixels may alias the canvas's own fields.
            RuntimeRandom random = Random;
            int32_t const dots = state.NoiseDots;
            for (int32_t dot = 0; dot < dots; ++dot) {
                uint32_t const p = area != 0 ? uint32_t(random.next()) % area : 0;
                Bits[p] = 0x00FFFFFF;
            }
            Random = random;
            SaveFrame();
        }
    }
    PresentPlane();
}
