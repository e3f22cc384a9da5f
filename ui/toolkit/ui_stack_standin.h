// Test control of the UI stack stand-in.
#pragma once

extern "C" {
// What jbx_ui_stack_any_visible answers (false at start).
void ui_stack_standin_set_visible(bool visible);
}
