#include "tests/ui/window_presents.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <X11/extensions/damagewire.h>

#include <cstdint>
#include <cstdlib>
#include <sys/uio.h>

namespace uitest {
namespace {

xcb_extension_t g_damage = {"DAMAGE", 0};

// The requests this sends, laid out as the protocol has them; xcb fills in the first
// three fields.
struct QueryVersion {
    uint8_t major, minor;
    uint16_t length;
    uint32_t client_major, client_minor;
};
struct Create {
    uint8_t major, minor;
    uint16_t length;
    uint32_t damage, drawable;
    uint8_t level, pad[3];
};
struct Subtract {
    uint8_t major, minor;
    uint16_t length;
    uint32_t damage, repair, parts;
};

template <typename Request>
unsigned send(xcb_connection_t* c, uint8_t opcode, Request& request, bool has_reply) {
    iovec parts[3] = {{}, {}, {&request, sizeof request}};
    const xcb_protocol_request_t info = {1, &g_damage, opcode, uint8_t(!has_reply)};
    return xcb_send_request(c, 0, parts + 2, &info);
}

} // namespace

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
        xcb_connection_has_error(c_) ? nullptr : xcb_get_extension_data(c_, &g_damage);
    if (!ext || !ext->present) {
        stop();
        return false;
    }
    first_event_ = ext->first_event;
    // The server takes no other request of the extension before it knows the version.
    QueryVersion version = {0, 0, 0, 1, 1};
    free(xcb_wait_for_reply(c_, send(c_, X_DamageQueryVersion, version, true), nullptr));
    // One event each time the window's damage stops being empty.
    Create create = {0, 0, 0, xcb_generate_id(c_), window, XDamageReportNonEmpty, {}};
    send(c_, X_DamageCreate, create, false);
    damage_ = create.damage;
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
        drawn |= (e->response_type & 0x7f) == first_event_ + XDamageNotify;
        free(e);
    }
    if (drawn) {
        ++count_;
        // All of it repaired: the next draw reports again.
        Subtract subtract = {0, 0, 0, damage_, 0, 0};
        send(c_, X_DamageSubtract, subtract, false);
        xcb_flush(c_);
    }
    return count_;
}

} // namespace uitest
