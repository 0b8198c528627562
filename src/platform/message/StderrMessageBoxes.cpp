// StderrMessageBoxes: the fallback for code that runs without a window (benchmarks, tools).
#include "platform/message/MessageBoxes.h"

#include <cstdio>

namespace message {

void StderrMessageBoxes::show(std::string const& text, std::string const& caption, Icon)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}
