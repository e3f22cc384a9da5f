// Frame interpolation armed on a clean state, with camera 0 standing still.
#pragma once

#include "tests/features/interp/fi_stream.h"

#include "src/game/scene3d/scene_state.h"

#include <gtest/gtest.h>

class FiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        jbx_fi_reset();
        jbx_fi_arm(1);
        for (KY3DCAMERA& c : Ky3DCamera)
            c.fov = -1.0f;
        Ky3DCamera[0] = KY3DCAMERA{};
        Ky3DCamera[0].fov = 45.0f;
        Ky3DCamera[0].up = Vec3{0, 1, 0};
        Ky3DCamera[0].target = Vec3{0, 0, -10};
    }
    void TearDown() override {
        jbx_fi_arm(0);
        jbx_fi_reset();
    }
    // Records and seals one tick whose loads all belong to `model`; the cameras are
    // snapshot as the real seal does.
    jbx_fi_tick_record* tick(const fi_test::Stream& s, int32_t model, int loads) {
        jbx_fi_tick_record* r = fi_test::record(s);
        fi_test::tag_model(model, loads);
        jbx_fi_seal_record();
        jbx_fi_snapshot_cameras();
        return r;
    }
    const jbx_fi_tick_record* sealed() const { return &g_fi.records[g_fi.sealed]; }
    const jbx_fi_tick_record* previous() const {
        return g_fi.previous >= 0 ? &g_fi.records[g_fi.previous] : nullptr;
    }
};
