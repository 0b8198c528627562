// regdrv: registers the retrace device for this user, or removes the registration. It takes
// exactly two command lines, the ones the program uses:
//
//   regdrv /i /c <program folder>/VRETRACE.SYS    register (the folder is where the program lives)
//   regdrv /u /c VRETRACE.SYS                     remove
//
// On Windows the folder is a Windows path ("C:\\Program Files\\Vantor\\VRETRACE.SYS").
//
// Registering writes the record that the program's retrace device looks for before it opens;
// removing deletes it. Anything else gets the usage text and exit status 2, so a mistyped line
// never changes the registration. Exit status 1 means the record could not be written or removed.
#include "platform/retrace/RetraceDevice.h"
#include "platform/retrace/RetraceRegistration.h"

#include <cstdio>
#include <string>

namespace {

enum class Command { Register, Remove, Invalid };

std::string const kDriverFile = std::string(retrace::kRetraceDriverName) + ".SYS";

#ifdef _WIN32
// "C:\folder", "C:/folder", a share "\\server\folder", or the root of the current drive.
bool isAbsolute(std::string const& path)
{
    bool const drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || path.front() == '/' || path.front() == '\\';
}
bool isSeparator(char c) { return c == '/' || c == '\\'; }
#else
bool isAbsolute(std::string const& path) { return path.front() == '/'; }
bool isSeparator(char c) { return c == '/'; }
#endif

bool inAFolder(std::string const& path)
{
    return path.size() > kDriverFile.size() && isSeparator(path[path.size() - kDriverFile.size() - 1])
        && path.compare(path.size() - kDriverFile.size(), kDriverFile.size(), kDriverFile) == 0;
}

Command parse(int argc, char** argv)
{
    if (argc != 4 || std::string(argv[2]) != "/c")
        return Command::Invalid;
    std::string const verb = argv[1];
    std::string const driver = argv[3];
    if (verb == "/u")
        return driver == kDriverFile ? Command::Remove : Command::Invalid;
    if (verb != "/i")
        return Command::Invalid;
    // An absolute path whose last component is the driver's file, in some folder.
    return inAFolder(driver) && isAbsolute(driver) ? Command::Register : Command::Invalid;
}

int usage()
{
    std::fprintf(stderr,
        "usage: regdrv /i /c <program folder>/%s   register the retrace device\n"
        "       regdrv /u /c %s                    remove its registration\n",
        kDriverFile.c_str(), kDriverFile.c_str());
    return 2;
}

}

int main(int argc, char** argv)
{
    Command const command = parse(argc, argv);
    if (command == Command::Invalid)
        return usage();

    auto const registration = retrace::RetraceRegistration::forUser();
    if (!registration) {
#ifdef _WIN32
        std::fprintf(stderr, "regdrv: no state folder: the local application data folder is unknown\n");
#else
        std::fprintf(stderr, "regdrv: no state folder: neither XDG_STATE_HOME nor HOME is set\n");
#endif
        return 1;
    }
    if (command == Command::Register) {
        if (!registration->write(argv[3])) {
            std::perror(("regdrv: cannot write " + registration->path()).c_str());
            return 1;
        }
        return 0;
    }
    if (!registration->remove()) {
        std::perror(("regdrv: cannot remove " + registration->path()).c_str());
        return 1;
    }
    return 0;
}
