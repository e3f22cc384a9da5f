// Collision and curve tests: map models from the VXM writer made by the 3D engine, and the
// report lines a call prints.
#pragma once

#include "characters/colman.h"
#include "src/game/scene3d/model.h"
#include "tests/characters/col_maps.h"

#include <string>
#include <utility>
#include <vector>

// Collision object flags the tests set: the object is in use; it has been placed once.
inline constexpr uint32_t kInUse = 0x1, kPlaced = 0x1000000;

// A map model made by the engine from the writer's file; killed with the fixture.
struct ColTestModel {
    void* image = nullptr;
    int16_t id = -1;
    explicit ColTestModel(const std::vector<ColTestMesh>& meshes, int extraNullObjects = 0);
    KY3DMODEL& model() const;
    ~ColTestModel();
    ColTestModel(const ColTestModel&) = delete;
    ColTestModel& operator=(const ColTestModel&) = delete;
};

// Captures stdout around f.
std::string col_capture_begin_end(bool begin);
template <class F> std::string col_stdout(F&& f) {
    col_capture_begin_end(true);
    f();
    return col_capture_begin_end(false);
}

// Occurrences of needle in hay.
int col_count(const std::string& hay, const std::string& needle);

// One frame: reset, positions, solve.
void col_frame(const std::vector<std::pair<int, Vec3>>& positions);
