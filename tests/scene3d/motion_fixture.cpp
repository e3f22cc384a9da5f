#include "tests/scene3d/motion_fixture.h"
#include "tests/scene3d/scene_setup.h"

#include "src/game/game_main.h"
#include "src/game/sprite.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"

#include <sstream>

using namespace jbx::contentpack;

void MotionScene::SetUp() {
    vxm_heaps();
    scene3d_setup();
    base_ = jbx_heap_used(HEAP_MODEL);
}

void MotionScene::TearDown() {
    Ky3DAllKill();
    for (void* p : images_)
        KyMemDirectFree(p);
    KyPrcListReset();
    EXPECT_EQ(jbx_heap_used(HEAP_MODEL), base_);
}

void* MotionScene::image(const Vxm& v) {
    void* p = vxm_in_heap(write_vxm(v));
    images_.push_back(p);
    return p;
}

void MotionScene::frame() {
    Ky3DFrameStart();
    Ky3DExec();
}

VXMObject* MotionScene::object(int16_t id, const char* name) {
    VXMData* d = Ky3DModel[id].vxm;
    for (int32_t i = 0; i < d->objectNum; ++i)
        if (std::string(d->object[i].name) == name)
            return &d->object[i];
    return nullptr;
}

Vxm motion_only(float length, const VxmTrack& track) {
    Vxm v;
    v.motions = {{"mot", length, {track}}};
    return v;
}

VxmTrack constant_track(int16_t channel, float value, const char* target) {
    VxmTrack t;
    t.type = 2;
    t.target = std::string(target);
    t.channel = channel;
    t.kind = 4;
    t.constant = value;
    return t;
}

std::string captured_output() {
    std::stringstream in(testing::internal::GetCapturedStdout());
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("[HEAPTRACE]", 0) != 0 && line.rfind("[VXM]", 0) != 0)
            out += line + "\n";
    return out;
}
