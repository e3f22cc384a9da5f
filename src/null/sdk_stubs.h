// Declarations of the SDK functions answered with a fixed result.
#pragma once

#include "src/null/sdk_types.h"

extern "C" {
#define SDK_STUB_VOID(family, name, params) void name params;
#define SDK_STUB_RET(family, type, name, params, result) type name params;
#include "src/null/sdk_stubs.def"
#undef SDK_STUB_VOID
#undef SDK_STUB_RET
}

// One entry of the stub table, for tests and the developer console.
struct sdk_stub_info {
    const char* family;
    const char* name;
};
extern const sdk_stub_info sdk_stub_table[];
extern const int sdk_stub_count;
