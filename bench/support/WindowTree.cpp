// WindowTree: see WindowTree.h.
#include "support/WindowTree.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace benchsupport {

std::vector<uint32_t> childWindows(xcb_connection_t* connection, uint32_t window)
{
    std::vector<uint32_t> list;
    // A null reply leaves the list empty. The reply comes from malloc, so it is released with
    // std::free once the children are copied.
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr)) {
        xcb_window_t const* first = xcb_query_tree_children(tree);
        list.assign(first, first + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return list;
}

}
