#include "runtime/host/env.h"

#include <cstdlib>

extern "C" bool jbx_env_switch(const char* name) {
    const char* v = getenv(name);
    return v && v[0] && v[0] != '0';
}

extern "C" const char* jbx_env_text(const char* name) {
    const char* v = getenv(name);
    return v && v[0] ? v : nullptr;
}
