// How often a window on an X display was drawn, through the server's DAMAGE extension: a
// picture that stayed alike while the program put new frames into its window has settled,
// however slowly a loaded CPU adapter brings them (a frame can take a second there).
#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace uitest {

class WindowPresents {
  public:
    WindowPresents() = default;
    ~WindowPresents();
    WindowPresents(const WindowPresents&) = delete;
    WindowPresents& operator=(const WindowPresents&) = delete;

    // Starts counting the draws into `window` (X id) on `display`; false when the display
    // cannot be reached or has no DAMAGE extension.
    bool watch(const std::string& display, uint32_t window);
    bool watching() const { return damage_ != 0; }
    void stop();
    // The polls so far that found the window drawn since the poll before it: frames put
    // between two polls count once, so the count never runs ahead of the frames.
    int count();

  private:
    xcb_connection_t* c_ = nullptr;
    uint32_t damage_ = 0;
    uint8_t first_event_ = 0;
    int count_ = 0;
};

} // namespace uitest
