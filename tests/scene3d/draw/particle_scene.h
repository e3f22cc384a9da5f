// The fixture of the particle and texture animation tests: the decoded front end, the
// 3D manager over the 640 x 480 template with camera 0, running (not paused) at one
// retrace a frame.
#pragma once

#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/scene3d/draw/model_fixture.h"

#include "src/game/game_main.h"

class ParticleScene : public gxtest::Decode {
  protected:
    void SetUp() override {
        gxtest::Decode::SetUp();
        draw_scene_start();
        Ky3DPauseSet(0);
        KyRetraceRateSet(1);
    }
    void TearDown() override {
        draw_scene_stop();
        gxtest::Decode::TearDown();
    }
};
