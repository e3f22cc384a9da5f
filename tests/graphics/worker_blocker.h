// Holds the render worker inside one task until the test releases it.
#pragma once

#include "graphics/frame/render_worker.h"

#include <future>

namespace jbx_test {

struct WorkerBlocker {
    std::promise<void> entered, release;
    std::shared_future<void> released{release.get_future().share()};

    // Returns once the worker is inside the blocking task.
    void submit() {
        prism::gfx::render_worker::enqueue([this] {
            entered.set_value();
            released.wait();
        });
        entered.get_future().wait();
    }
    void open() { release.set_value(); }
};

} // namespace jbx_test
