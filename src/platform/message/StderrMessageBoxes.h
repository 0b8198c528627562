// StderrMessageBoxes: writes each message to standard error, for code that runs without a window
// (benchmarks, a canvas given no message boxes).
#pragma once

#include "platform/message/MessageBoxes.h"

namespace message {

class StderrMessageBoxes final : public MessageBoxes {
public:
    void show(std::string const& text, std::string const& caption, Icon icon) override;
};

}
