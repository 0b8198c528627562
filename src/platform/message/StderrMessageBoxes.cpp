// StderrMessageBoxes: see StderrMessageBoxes.h.
#include "platform/message/StderrMessageBoxes.h"

#include <cstdio>

namespace message {

// Ignores the icon and returns at once; each message becomes one line, caption then text.
void StderrMessageBoxes::show(std::string const& text, std::string const& caption, Icon)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}
