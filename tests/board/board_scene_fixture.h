// Each test of the model table and camera starts from a fresh table and camera.
#pragma once

#include "tests/board/board_scene.h"

#include <gtest/gtest.h>

class BoardScene : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(tb_scene_boot()); }
    void SetUp() override { tb_scene_start(); }
    void TearDown() override { tb_scene_stop(); }
};

inline void tb_expect_vec(const Vec3& v, float x, float y, float z, float tol = 0.05f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}
