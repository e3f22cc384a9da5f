// The model and motion code's file entry, and the string table of the last image
// loaded, which motion binding and name lookups read.
#include "src/game/scene3d/vxm_load.h"

#include "runtime/memory/game_heaps.h"
#include "src/null/sdk_shim_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
// The last loaded image's string table; a lookup stays inside its size.
const char* s_str_base;
uint32_t s_str_size;

VXMData* stub_model() {
    SDK_SHIM_ONCE("VXM", "LoadVXM-stub-forced");
    auto* d = static_cast<VXMData*>(KyMemDirectMallocNum(HEAP_MODEL, sizeof(VXMData), 0));
    auto* o = d ? static_cast<VXMObject*>(
                      KyMemDirectMallocNum(HEAP_MODEL, sizeof(VXMObject), jbx_model_tag(d)))
                : nullptr;
    if (!o) {
        fprintf(stderr, "[FATAL] LoadVXM forced-stub allocation failed\n");
        fflush(stdout);
        fflush(stderr);
        _exit(1);
    }
    memset(d, 0, sizeof *d);
    memset(o, 0, sizeof *o);
    o->type = VXM_OBJ_NULL;
    o->name = "";
    d->root = d->object = o;
    return d;
}
} // namespace

extern "C" VXMData* LoadVXM(void* image) {
    // Read at every call, so a test or a run can switch it.
    const char* stub = getenv("JBX_VXM_STUB");
    if (stub && stub[0] == '1') {
        s_str_base = nullptr;
        s_str_size = 0;
        return stub_model();
    }
    VXMData* d = VXMNativeLoad(image, &s_str_base);
    s_str_size = s_str_base ? d->strSize : 0;
    return d;
}

extern "C" const char* VXMStringGet(const uint32_t* offset) {
    if (!offset || !s_str_base || *offset >= s_str_size)
        return nullptr;
    return s_str_base + *offset;
}
