// Stand-in for the EFB copy table until it exists: no copy is ever resolved.
#include "graphics/gx_back/efb_copies.h"

namespace prism::gx {

ResolvedCopy find_resolved_copy(uint64_t) {
    return {};
}

} // namespace prism::gx
