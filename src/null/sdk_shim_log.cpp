#include "src/null/sdk_shim_log.h"

#include <cstdio>

extern "C" void sdk_shim_log(const char* family, const char* function) {
    printf("[SDK] %s.%s(...)\n", family, function);
    fflush(stdout);
}
