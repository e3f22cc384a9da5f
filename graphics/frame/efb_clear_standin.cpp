// Stand-in for the EFB clear pipeline until it is built: no pipeline is made, so clear
// draws are skipped.
#include "graphics/frame/efb_clear.h"

namespace prism::gfx::clear {

wgpu::RenderPipeline create_pipeline(const PipelineConfig&) {
    return {};
}

} // namespace prism::gfx::clear
