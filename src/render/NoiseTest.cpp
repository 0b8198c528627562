// NoiseTest: placeholder until the picture is drawn; parameters and status text are final.
#include "render/CDlpCanvas.h"

#include <cstdio>

void CDlpCanvas::NoiseTest(TestAction action)
{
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
        if (!FrameReady) {
            FrameReady = true;
            Masking = true;
        }
        PresentPlane();
        return;
    }
}
