// Environment levers: every JBX_ variable is read through these.
#pragma once

extern "C" {
// A switch is on when set, non-empty and not an explicit off ("0...", "false", "no",
// "off"; see switch_text.h).
bool jbx_env_switch(const char* name);
// The variable's text when set and non-empty, else null.
const char* jbx_env_text(const char* name);
}
