// The fixed-result SDK functions, expanded from their list.
#include "src/null/sdk_stubs.h"
#include "src/null/sdk_shim_log.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define SDK_STUB_VOID(family, name, params)                                                        \
    extern "C" void name params { SDK_SHIM_ONCE(family, #name); }
#define SDK_STUB_RET(family, type, name, params, result)                                           \
    extern "C" type name params {                                                                  \
        SDK_SHIM_ONCE(family, #name);                                                              \
        return result;                                                                             \
    }
#include "src/null/sdk_stubs.def"
#undef SDK_STUB_VOID
#undef SDK_STUB_RET

#define SDK_STUB_VOID(family, name, params) {family, #name},
#define SDK_STUB_RET(family, type, name, params, result) {family, #name},
const sdk_stub_info sdk_stub_table[] = {
#include "src/null/sdk_stubs.def"
};
#undef SDK_STUB_VOID
#undef SDK_STUB_RET
const int sdk_stub_count = sizeof sdk_stub_table / sizeof sdk_stub_table[0];
