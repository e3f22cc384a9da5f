// Environment levers: every JBX_ variable is read through these.
#pragma once

extern "C" {
// A switch is on when set, non-empty and not beginning with "0".
bool jbx_env_switch(const char* name);
// The variable's text when set and non-empty, else null.
const char* jbx_env_text(const char* name);
}
