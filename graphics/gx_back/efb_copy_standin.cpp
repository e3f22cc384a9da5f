// Stand-in for the EFB copy conversion until it is built: no format converts on the
// GPU unless a test says so, and no depth is snapshotted.
#include "graphics/gx_back/gx_backend.h"

namespace prism::gfx::tex_copy_conv {
namespace {
bool g_has_pipeline;
} // namespace

bool has_pipeline(uint32_t) {
    return g_has_pipeline;
}

void set_has_pipeline(bool has) {
    g_has_pipeline = has;
}

bool has_depth_snapshot() {
    return false;
}

} // namespace prism::gfx::tex_copy_conv
