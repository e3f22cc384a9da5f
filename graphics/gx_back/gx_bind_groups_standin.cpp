// Stand-in for the texture bind groups until they are built: no draw gets one. It also
// keeps the counts the other back-end stand-ins report to tests.
#include "graphics/gx_back/gx_backend.h"

namespace prism::gx {

BackendCounts& backend_counts() {
    static BackendCounts* counts = new BackendCounts;
    return *counts;
}

u64 build_texture_bind_group(const ShaderInfo&) {
    return 0;
}

} // namespace prism::gx
