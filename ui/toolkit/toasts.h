// Notifications: queued first in first out, shown one at a time by the overlay, which
// pops the front record once its toast has closed. Nothing bounds the queue.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace jbx::ui {

struct jbx_ui_toast {
    std::string kind;  // empty or a word; the overlay's class for the toast
    std::string title; // RML
    std::string text;  // RML
    uint64_t duration_ns = 0;
};

inline constexpr uint64_t kToastDurationNs = 4'000'000'000ull;

void jbx_ui_post_toast(jbx_ui_toast toast);
std::deque<jbx_ui_toast>& jbx_ui_toast_queue();

// The toast of a finished save-state request.
jbx_ui_toast savestate_toast(bool was_save, int code);

} // namespace jbx::ui
