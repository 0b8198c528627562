// RecordingMessageBoxes: message boxes for tests. Each box is kept, in order, and nothing blocks.
#pragma once

#include "platform/message/MessageBoxes.h"

#include <string>
#include <vector>

namespace message {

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

}
