// Models of the widescreen tests: built from the content pack's measured meshes in the
// real model heap, under a dummy-video window whose size sets the logical width.
#pragma once

#include "features/widescreen/widescreen.h"
#include "src/game/scene3d/vxm_data.h"
#include "tools/contentpack/widescreen_shapes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class WsTest : public testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Widescreen on with a window of that pixel size (the logical width follows it).
    void window(int w, int h);
    int16_t create(const jbx::contentpack::Vxm& v);
    static VXMObject* mesh(int16_t model, const char* name);
    static const float* vertex(int16_t model, const char* name, int32_t i);
    // The widescreen lines fn prints with JBX_WS_VXM_DIAG set.
    static std::string diag(const std::function<void()>& fn);

    std::vector<void*> images_;
    SDL_Window* window_ = nullptr;
};
