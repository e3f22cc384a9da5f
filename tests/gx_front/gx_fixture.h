// A front end just initialised, with the deferred groups already sent and the FIFO
// emptied, so each test sees only the bytes of its own calls.
#pragma once

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"

#include <gtest/gtest.h>

namespace gxtest {

class FrontEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        GXInit(nullptr, 0);
        prism::gx::flush_dirty_state();
        prism::gx::fifo::reset();
    }
    void TearDown() override {
        prism::gx::fifo::set_capture_hook(nullptr, nullptr);
        if (prism::gx::fifo::is_recording_display_list())
            GXEndDisplayList();
        GXEnd();
    }
};

} // namespace gxtest
