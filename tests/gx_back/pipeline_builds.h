// The GX pipelines the layer builds, as its build observer reports them: how many, and the
// key of the last. Installed when the test program starts.
#pragma once

#include "graphics/gx_back/gx_backend.h"

#include <atomic>
#include <mutex>

namespace gxtest {

struct PipelineBuilds {
    std::atomic<int> pipeline_requests{0};
    prism::gx::PipelineConfig last_config; // read once the builds are done
    std::mutex mutex;
};

inline PipelineBuilds& pipeline_builds() {
    static PipelineBuilds* builds = new PipelineBuilds;
    return *builds;
}

inline const bool kPipelineBuildsWatched = [] {
    prism::gx::set_pipeline_build_observer([](const prism::gx::PipelineConfig& config) {
        PipelineBuilds& b = pipeline_builds();
        std::lock_guard lock(b.mutex);
        b.last_config = config;
        ++b.pipeline_requests;
    });
    return true;
}();

} // namespace gxtest
