// RetraceRegistration: the record that says the retrace device is registered for this user. The
// registration tool writes and removes it; the X11 retrace device opens only while it exists, the
// way a driver opens only while it is installed.
//
// The record lives in the user's state folder ($XDG_STATE_HOME, else ~/.local/state) under
// "vantor/", so it outlives the program: a later run finds the device registered. It is written
// to a temporary file in the same folder and renamed into place, so a reader sees either no
// record or a whole one, never a half-written file.
#pragma once

#include <optional>
#include <string>

namespace retrace {

class RetraceRegistration {
public:
    // The record in the state folder taken from the environment; nothing when neither
    // $XDG_STATE_HOME (an absolute path) nor $HOME is set.
    static std::optional<RetraceRegistration> forUser();

    explicit RetraceRegistration(std::string recordPath);

    std::string const& path() const { return m_path; }
    bool exists() const;
    // Records `driverPath` as the registered device, creating the folders on the way. Returns
    // whether the record is in place.
    bool write(std::string const& driverPath) const;
    // Removes the record; a record that is already gone counts as removed.
    bool remove() const;

private:
    std::string m_path;
};

}
