// QtSaveFileChooser: the save-file dialog through Qt's file dialog.
#pragma once

#include "tools/SaveFileChooser.h"

class QtSaveFileChooser final : public SaveFileChooser {
public:
    std::optional<std::string> ChooseSaveName(QWidget* owner, std::string const& initialName) override;
};
