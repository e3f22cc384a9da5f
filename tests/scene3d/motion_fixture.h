// Models and motions made from the writer's files, played frame by frame through the
// 3D manager with camera 0 (the motion step runs in the camera pass).
#pragma once

#include "src/game/scene.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/scene3d/vxm_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct MotionScene : testing::Test {
    void SetUp() override;
    void TearDown() override;
    // The image stays alive (names point into it) until the test ends.
    void* image(const jbx::contentpack::Vxm& v);
    int16_t model(const jbx::contentpack::Vxm& v) {
        return Ky3DModelCreate(image(v));
    }
    int16_t motion(const jbx::contentpack::Vxm& v) {
        return Ky3DMotionCreate(image(v));
    }
    // One game frame of the 3D manager: the frame start and the execution.
    void frame();
    VXMObject* object(int16_t id, const char* name);
    std::vector<void*> images_;
    uint32_t base_ = 0;
};

// A file without objects holding one track (types 2, 3 name "mesh" unless given).
jbx::contentpack::Vxm motion_only(float length, const jbx::contentpack::VxmTrack& track);
jbx::contentpack::VxmTrack constant_track(int16_t channel, float value, const char* target = "mesh");

// Standard output of the block without the heap's trace lines.
std::string captured_output();
