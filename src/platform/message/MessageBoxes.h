// MessageBoxes: the one way the core shows the user a message. The window layer puts up a real
// modal box; tests record what would have been shown.
#pragma once

#include <string>

namespace message {

enum class Icon { None, Information };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Blocks until the user dismisses the box.
    virtual void show(std::string const& text, std::string const& caption, Icon icon = Icon::None) = 0;
};

}
