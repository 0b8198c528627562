// CrosshatchTest: placeholder until the picture is drawn; parameters and status text are final.
#include "render/CDlpCanvas.h"

#include <cstdio>

void CDlpCanvas::CrosshatchTest(TestAction action)
{
    TestParamRow& row = TestParams[CrosshatchTestNo];
    switch (action) {
    case TestAction::Reset:
        // Density defaults to 6 within 3 to 32, width to 2 within 1 to 3.
        row.reset1(6, 3, 32);
        row.reset2(2, 1, 3);
        return;
    case TestAction::Describe:
        // A surface wider than tall reads V; a square or taller one reads H.
        std::snprintf(StatusSuffix, sizeof StatusSuffix, " | Density: %d (%c) | Width: %d", int(row.ParamValue1), Width > Height ? 'V' : 'H', int(row.ParamValue2));
        return;
    default:
        // Set-up turns on plane-by-plane showing but draws nothing, so each step shows the saved
        // frame's next plane as it stands.
        if (!FrameReady) {
            FrameReady = true;
            Masking = true;
        }
        PresentPlane();
        return;
    }
}
