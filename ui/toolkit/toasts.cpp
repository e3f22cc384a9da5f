#include "ui/toolkit/toasts.h"

#include "features/savestate/savestate_format.h"

namespace jbx::ui {
namespace {
std::deque<jbx_ui_toast> g_queue;
} // namespace

void jbx_ui_post_toast(jbx_ui_toast toast) {
    g_queue.push_back(std::move(toast));
}

std::deque<jbx_ui_toast>& jbx_ui_toast_queue() {
    return g_queue;
}

jbx_ui_toast savestate_toast(bool was_save, int code) {
    std::string text;
    if (code == 0)
        text = was_save ? "State saved." : "State loaded.";
    else if (code == -3)
        text = "Incompatible (other build).";
    else
        text = jbx_savestate_error_name(code);
    return {"savestate", was_save ? "Save State" : "Load State", std::move(text), kToastDurationNs};
}

} // namespace jbx::ui
