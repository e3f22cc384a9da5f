// Stand-in for the GPU blob cache until its database is built: nothing is found and
// nothing is kept.
#include "graphics/gpu/dawn_cache.h"

namespace prism::dawn_cache {
size_t load(const void*, size_t, void*, size_t, void*) {
    return 0;
}
void store(const void*, size_t, const void*, size_t, void*) {}
void shutdown() {}
} // namespace prism::dawn_cache
