// FakeSaveFileChooser: the capture's save-file dialog for tests. It answers with the name the test
// set (none: the user cancelled) and keeps the name it was offered.
#pragma once

#include "tools/SaveFileChooser.h"

#include <optional>
#include <string>

class FakeSaveFileChooser final : public SaveFileChooser {
public:
    std::optional<std::string> ChooseSaveName(QWidget*, std::string const& initialName) override
    {
        offered = initialName;
        return answer;
    }
    std::optional<std::string> answer;
    std::string offered;
};
