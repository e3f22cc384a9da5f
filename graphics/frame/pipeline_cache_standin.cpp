// Stand-in for the pipeline cache until it exists: nothing is ever built, so every draw
// that needs a pipeline is skipped.
#include "graphics/frame/pipeline_cache.h"

namespace prism::gfx {
namespace pipeline_cache {
void initialize() {}
void shutdown() {}
void begin_frame() {}
void end_frame() {}
Counters get_counters() {
    return {0, 0};
}
} // namespace pipeline_cache

BuiltPipeline get_built_pipeline(uint64_t) {
    return {};
}

} // namespace prism::gfx
