// WindowCapture: the Capture command. It picks the file name by the first rule that applies (the
// settings dialog when "Show this dialog" is checked, else the save-file dialog when "Prompt for a
// filename" is, else the first free numbered name when "Auto-number filename" is, else the default
// name beside the program), then grabs the whole window as the screen shows it and saves it as a
// 24-bit BMP. While it grabs and writes, the projector holds the clock's ticks off, so the plane on
// the screen stays put; the hold ends whatever happens. Before the grab the window
// repaints what a just-closed dialog uncovered: without a compositor the X server keeps no pixels
// of a covered window, so the dialog would otherwise be in the picture. A window that still
// covers the main window is in the picture, as the screen shows it. A saved capture beeps; a
// failed one shows "Cannot create file <name>" and leaves any earlier file of that name as it was.
//
// The capture knows the window only through CaptureWindow. The grab, the save-file dialog, the
// program's path and the beep are replaceable so the command can be tried without a display.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace projector {
class Projector;
}
class QWidget;
namespace present {
class Presenter;
}
class SaveFileChooser;
class ScreenGrabber;
class TfrmCapture;
namespace message {
class MessageBoxes;
}

namespace tools {

struct CaptureWindow {
    QWidget* window { nullptr }; // what is grabbed; owns the settings dialog
    projector::Projector* projector { nullptr }; // holds the ticks off while the window is grabbed
    message::MessageBoxes* messageBoxes { nullptr };
    present::Presenter* drawing { nullptr }; // the drawing area's; shows its last plane again before the grab
};

class WindowCapture {
public:
    explicit WindowCapture(CaptureWindow window);
    ~WindowCapture();

    void Execute();
    enum class Saved { Yes, No };
    Saved SaveWindowImage(std::string const& fileName);

    // The settings dialog the entry point made; made here if it did not.
    TfrmCapture& Dialog();

    ScreenGrabber* Grabber { nullptr };
    SaveFileChooser* SaveDialog { nullptr };
    std::string ProgramFile; // the program file's path, which the names are made from
    std::function<void()> Beep;

private:
    std::string ChooseName();
    void RepaintUncovered();

    CaptureWindow m_window;
    std::unique_ptr<ScreenGrabber> m_screenGrabber;
    std::unique_ptr<SaveFileChooser> m_saveFileChooser;
};

}
