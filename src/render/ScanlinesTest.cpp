// ScanlinesTest: placeholder until the picture is drawn; parameters and status text are final.
#include "render/CDlpCanvas.h"

#include <cstdio>

void CDlpCanvas::ScanlinesTest(TestAction action)
{
    TestParamRow& row = TestParams[ScanlinesTestNo];
    switch (action) {
    case TestAction::Reset:
        row.reset1(2, 1, 32);
        row.reset2(4, 1, 6);
        return;
    case TestAction::Describe:
        std::snprintf(StatusSuffix, sizeof StatusSuffix, " | Velocity: %d | Width: %d", int(row.ParamValue1), int(row.ParamValue2));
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
