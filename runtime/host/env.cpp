#include "runtime/host/env.h"
#include "runtime/host/switch_text.h"

#include <cstdlib>

extern "C" bool jbx_env_switch(const char* name) {
    const char* v = getenv(name);
    return jbx_switch_text_on(v);
}

extern "C" const char* jbx_env_text(const char* name) {
    const char* v = getenv(name);
    return v && v[0] ? v : nullptr;
}
