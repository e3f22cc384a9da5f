// The launcher menu's loop: 60 passes a second until Play or Quit.
#pragma once

#include <cstdint>

namespace jbx::ui {

inline constexpr int64_t kLauncherPassNs = 16666667;
// Printed, with the monotonic clock's nanoseconds of the pass's event pump, when the menu's
// picture stops changing and the window shows its last frame.
inline constexpr char kPictureHeldLine[] = "[LAUNCHER] picture held; events read to ";

// One pass's pacing: how long to sleep and where the next pass's period starts. A late
// pass is not made up: the next one follows at once, counted from the late time.
struct LauncherPace {
    int64_t sleep_ns;
    int64_t next_base;
};
LauncherPace launcher_pace(int64_t base, int64_t now);

} // namespace jbx::ui
