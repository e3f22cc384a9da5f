// The first-call log line of every SDK function the host answers.
#pragma once

extern "C" {
// Prints "[SDK] family.function(...)" and flushes standard output.
void sdk_shim_log(const char* family, const char* function);
}

// Logs the enclosing function's first call only.
#define SDK_SHIM_ONCE(family, function)                                                            \
    do {                                                                                           \
        static bool sdk_logged_;                                                                   \
        if (!sdk_logged_) {                                                                        \
            sdk_logged_ = true;                                                                    \
            sdk_shim_log(family, function);                                                        \
        }                                                                                          \
    } while (0)
