// MessageBoxes: the one way the core shows the user a message. The window layer puts up a real
// modal box; tests record what would have been shown.
#pragma once

#include <string>
#include <vector>

namespace message {

enum class Icon { None, Information };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Blocks until the user dismisses the box.
    virtual void show(std::string const& text, std::string const& caption, Icon icon = Icon::None) = 0;
};

// Shown boxes are kept in order; nothing blocks.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        std::string text;
        std::string caption;
        Icon icon;
    };
    void show(std::string const& text, std::string const& caption, Icon icon) override { shown.push_back({ text, caption, icon }); }
    std::vector<Shown> shown;
};

// Writes the message to standard error, for code that runs without a window.
class StderrMessageBoxes final : public MessageBoxes {
public:
    void show(std::string const& text, std::string const& caption, Icon icon) override;
};

}
