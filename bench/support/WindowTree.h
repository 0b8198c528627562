// WindowTree: the children of an X window, for the benchmarks that look for the program's windows
// from outside (through the X server's tree, as any other client could).
#pragma once

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace benchsupport {

// The children of `window`, bottom to top; none when the server does not answer.
std::vector<uint32_t> childWindows(xcb_connection_t* connection, uint32_t window);

}
