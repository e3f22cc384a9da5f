// Stand-in for the EFB copy table and the PNG writer until they exist: no copy is ever
// resolved, and nothing is written.
#include "graphics/gx_back/efb_copies.h"

namespace prism::gx {

ResolvedCopy find_resolved_copy(uint64_t) {
    return {};
}

bool write_png_gray8(const char*, const uint8_t*, uint32_t, uint32_t) {
    return false;
}

} // namespace prism::gx
