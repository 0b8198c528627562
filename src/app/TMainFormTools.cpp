// TMainForm tools: the Profile and Capture commands' tools, each made on first use and handed
// the pieces of the window it works on.
#include "app/TMainForm.h"

#include "tools/Profiler.h"
#include "tools/WindowCapture.h"

tools::Profiler& TMainForm::ProfileTool()
{
    if (!m_profileTool) {
        tools::ProfilerWindow window;
        window.window = this;
        window.tabs = Tabs;
        window.statusBar = StatusBar;
        window.projector = m_projector.get();
        window.tabsChange = [this](int index) { TabsChange(index); };
        m_profileTool = std::make_shared<tools::Profiler>(std::move(window));
    }
    return *m_profileTool;
}

tools::WindowCapture& TMainForm::CaptureTool()
{
    if (!m_captureTool)
        m_captureTool
            = std::make_shared<tools::WindowCapture>(tools::CaptureWindow { this, m_projector.get(), &OwnMessageBoxes(), PaintDC });
    return *m_captureTool;
}
