// SaveFileChooser: the platform's save-file dialog as the capture uses it: it starts at a full
// name (folder included), offers bitmap files, adds "bmp" when the user typed no extension and
// does not ask before replacing a file. Tests answer for the user.
#pragma once

#include <optional>
#include <string>

class QWidget;

class SaveFileChooser {
public:
    virtual ~SaveFileChooser() = default;
    // The confirmed name, or nothing when the user cancelled.
    virtual std::optional<std::string> ChooseSaveName(QWidget* owner, std::string const& initialName) = 0;
};
