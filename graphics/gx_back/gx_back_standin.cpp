// Stand-in for the GX back end until it is built: it keeps no caches.
#include "graphics/gx_back/gx_back.h"

namespace prism::gx {
void shutdown() {}
} // namespace prism::gx
