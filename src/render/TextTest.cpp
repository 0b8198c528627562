// TextTest: placeholder until the picture is drawn; parameters and status text are final.
#include "render/CDlpCanvas.h"

#include <cstdio>

void CDlpCanvas::TextTest(TestAction action)
{
    TestParamRow& row = TestParams[TextTestNo];
    switch (action) {
    case TestAction::Reset:
        row.reset1(41, 20, 99);
        return;
    case TestAction::Describe:
        std::snprintf(StatusSuffix, sizeof StatusSuffix, " | Size: %d", int(row.ParamValue1));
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
