#include "tests/characters/col_fixture.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/scene_state.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace jbx::contentpack;

ColTestModel::ColTestModel(const std::vector<ColTestMesh>& meshes, int extraNullObjects) {
    Vxm v = col_map_vxm(meshes, extraNullObjects);
    testing::internal::CaptureStdout();
    id = col_model_create(v, &image);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_GE(id, 0) << out;
    EXPECT_EQ(model().vxm->objectNum, static_cast<int16_t>(v.objects.size())) << out;
}

KY3DMODEL& ColTestModel::model() const {
    return Ky3DModel[id];
}

ColTestModel::~ColTestModel() {
    Ky3DModelKill(id);
    KyMemDirectFree(image);
}

std::string col_capture_begin_end(bool begin) {
    if (begin) {
        testing::internal::CaptureStdout();
        return "";
    }
    // The sanitizer build's heap walk reports its chain check on every allocation.
    std::string all = testing::internal::GetCapturedStdout(), out;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        end = end == std::string::npos ? all.size() : end + 1;
        std::string line = all.substr(at, end - at);
        if (line.rfind("[HEAPTRACE]", 0) != 0 && line != "Error: memory chain broken!\n")
            out += line;
        at = end;
    }
    return out;
}

int col_count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

void col_frame(const std::vector<std::pair<int, Vec3>>& positions) {
    ColFrameReset();
    for (auto& [i, p] : positions)
        ColObjPosSet(&p, i);
    ColMapSolve();
}
