// What the input bridge asks of the UI stack.
#pragma once

extern "C" {
// True while any UI window is shown.
bool jbx_ui_stack_any_visible(void);
}
