// Stand-in for the UI stack until its windows exist: no window is shown unless a test
// says so.
#include "ui/toolkit/ui_stack.h"
#include "ui/toolkit/ui_stack_standin.h"

namespace {
bool g_visible;
} // namespace

extern "C" bool jbx_ui_stack_any_visible(void) {
    return g_visible;
}

extern "C" void ui_stack_standin_set_visible(bool visible) {
    g_visible = visible;
}
