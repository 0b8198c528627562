// X11ServerProbe: see X11ServerProbe.h. Every reply is checked: a server without RandR, or a window
// that went away, leaves the facts it could not give empty.
#include "platform/x11/X11ServerProbe.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace display {

namespace {

// xcb hands each reply back as malloc'd memory that the caller must free. This deleter lets a
// Reply release it on every early return below.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Closes the probe's own connection when Facts returns. This holds even when xcb_connect failed,
// because xcb still returns a connection object in the error state that must be disconnected.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The window's centre on the root window; false when the window cannot be asked.
bool windowCentre(xcb_connection_t* connection, xcb_window_t root, uint32_t window, int& x, int& y)
{
    // Window 0 means there is no window to place, so readRandr falls back to the first CRTC in
    // use.
    if (window == 0)
        return false;
    Reply<xcb_get_geometry_reply_t> geometry { xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr) };
    if (!geometry)
        return false;
    // Translating the window's origin (0,0) to the root gives its top-left corner on the root.
    // Adding half the size gives the centre: a window at (100,50) sized 800x600 has its centre at
    // (500,350).
    Reply<xcb_translate_coordinates_reply_t> at { xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr) };
    if (!at)
        return false;
    x = at->dst_x + geometry->width / 2;
    y = at->dst_y + geometry->height / 2;
    return true;
}

void readRandr(xcb_connection_t* connection, xcb_window_t root, uint32_t window, ServerFacts& facts)
{
    // Reads the extension data xcb keeps for the connection. Without RandR, the output names and
    // mode timing stay empty.
    xcb_query_extension_reply_t const* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present)
        return;
    // Asks for RandR 1.3, the version that has GetScreenResourcesCurrent. A missing reply leaves
    // every RandR fact empty.
    Reply<xcb_randr_query_version_reply_t> version { xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 3), nullptr) };
    if (!version)
        return;
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources { xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr) };
    if (!resources)
        return;

    xcb_randr_output_t const* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    // Every output whose info arrives contributes its name, including outputs with nothing
    // connected. Names are not null-terminated, so the reply's length bounds each one.
    for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(resources.get()); ++i) {
        Reply<xcb_randr_get_output_info_reply_t> output { xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), nullptr) };
        if (output) {
            auto const* name = reinterpret_cast<char const*>(xcb_randr_get_output_info_name(output.get()));
            facts.outputNames.emplace_back(name, size_t(xcb_randr_get_output_info_name_length(output.get())));
        }
    }

    int centreX = 0, centreY = 0;
    // When the centre cannot be found, holdsWindow is false for every CRTC, so the first active
    // CRTC's mode is the one kept.
    bool const haveCentre = windowCentre(connection, root, window, centreX, centreY);
    xcb_randr_mode_t chosen = XCB_NONE;
    xcb_randr_crtc_t const* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    for (int i = 0; i < xcb_randr_get_screen_resources_current_crtcs_length(resources.get()); ++i) {
        Reply<xcb_randr_get_crtc_info_reply_t> crtc { xcb_randr_get_crtc_info_reply(
            connection, xcb_randr_get_crtc_info(connection, crtcs[i], resources->config_timestamp), nullptr) };
        // A CRTC whose mode is XCB_NONE is switched off and cannot show the window.
        if (!crtc || crtc->mode == XCB_NONE)
            continue;
        bool const holdsWindow
            = haveCentre && centreX >= crtc->x && centreX < crtc->x + crtc->width && centreY >= crtc->y && centreY < crtc->y + crtc->height;
        // The first active CRTC is the fallback, and a CRTC holding the centre replaces it and
        // ends the search. With CRTCs at x 0..1919 and 1920..3839 and a centre at x 2400, the left
        // one is taken first, then the right one wins.
        if (chosen == XCB_NONE || holdsWindow)
            chosen = crtc->mode;
        if (holdsWindow)
            break;
    }
    xcb_randr_mode_info_t const* modes = xcb_randr_get_screen_resources_current_modes(resources.get());
    // The chosen mode is looked up by id among the screen's modes. If no id matches, the dot clock
    // and totals keep their defaults.
    for (int i = 0; i < xcb_randr_get_screen_resources_current_modes_length(resources.get()); ++i) {
        if (modes[i].id == chosen) {
            facts.dotClockHz = modes[i].dot_clock;
            facts.htotal = modes[i].htotal;
            facts.vtotal = modes[i].vtotal;
        }
    }
}

}

X11ServerProbe::X11ServerProbe(uint32_t window, std::string display)
    : m_window(window)
    , m_display(std::move(display))
{
}

ServerFacts X11ServerProbe::Facts() const
{
    ServerFacts facts;
    // An empty display string becomes nullptr, which makes xcb use $DISPLAY.
    std::unique_ptr<xcb_connection_t, Disconnect> connection { xcb_connect(m_display.empty() ? nullptr : m_display.c_str(), nullptr) };
    // On a failed connect, reached stays false and every other fact stays at its default.
    if (xcb_connection_has_error(connection.get()))
        return facts;
    xcb_setup_t const* setup = xcb_get_setup(connection.get());
    facts.reached = true;
    facts.vendor.assign(xcb_setup_vendor(setup), size_t(xcb_setup_vendor_length(setup)));

    static constexpr char kXwayland[] = "XWAYLAND";
    Reply<xcb_query_extension_reply_t> xwayland { xcb_query_extension_reply(
        connection.get(), xcb_query_extension(connection.get(), uint16_t(std::strlen(kXwayland)), kXwayland), nullptr) };
    // An absent reply and a reply with present false both leave xwaylandExtension false.
    facts.xwaylandExtension = xwayland && xwayland->present;

    // The root of the first screen in the setup is used. Window coordinates and RandR resources
    // are taken relative to it.
    xcb_window_t const root = xcb_setup_roots_iterator(setup).data->root;
    readRandr(connection.get(), root, m_window, facts);
    return facts;
}

}
