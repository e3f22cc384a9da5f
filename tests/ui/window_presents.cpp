#include "tests/ui/window_presents.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace uitest {

WindowPresents::~WindowPresents() {
    stop();
}

void WindowPresents::stop() {
    if (c_)
        xcb_disconnect(c_);
    c_ = nullptr;
    damage_ = 0;
    count_ = 0;
}

bool WindowPresents::watch(const std::string& display, uint32_t window) {
    stop();
    c_ = xcb_connect(display.c_str(), nullptr);
    const xcb_query_extension_reply_t* ext =
        xcb_connection_has_error(c_) ? nullptr : xcb_get_extension_data(c_, &xcb_damage_id);
    if (!ext || !ext->present) {
        stop();
        return false;
    }
    first_event_ = ext->first_event;
    // The server takes no other request of the extension before it knows the version.
    free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    // One event each time the window's damage stops being empty.
    damage_ = xcb_generate_id(c_);
    xcb_damage_create(c_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c_);
    return true;
}

int WindowPresents::count() {
    if (!c_)
        return count_;
    // A round trip first, so that every draw the server made before now has its event here.
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    bool drawn = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        drawn |= (e->response_type & 0x7f) == first_event_ + XCB_DAMAGE_NOTIFY;
        free(e);
    }
    if (drawn) {
        ++count_;
        // All of it repaired: the next draw reports again.
        xcb_damage_subtract(c_, damage_, XCB_NONE, XCB_NONE);
        xcb_flush(c_);
    }
    return count_;
}

} // namespace uitest
