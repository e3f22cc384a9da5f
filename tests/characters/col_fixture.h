// Collision and curve tests: the game heaps, maps from the VXM writer loaded by the real
// loader, registered as engine models, and the report lines a call prints.
#pragma once

#include "src/game/scene3d/model.h"
#include "characters/colman.h"
#include "tools/contentpack/vxm_writer.h"

#include <array>
#include <string>
#include <vector>

// Sets up the game heaps and the 3D engine once per process.
void col_heaps();

// A map model: one mesh per face group list, all under one root.
struct ColTestMesh {
    std::vector<float> vertices; // x, y, z
    std::vector<jbx::contentpack::VxmFace> faces;
    uint32_t materialFlags = 0x10000; // kind code 1: kind 0
};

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

jbx::contentpack::VxmFace col_tri(int16_t a, int16_t b, int16_t c, uint16_t material = 0);
jbx::contentpack::VxmFace col_quad(int16_t a, int16_t b, int16_t c, int16_t d);
// A horizontal square floor of half-size s at height y (normal up), as one quad.
ColTestMesh col_floor(float y, float s, uint32_t materialFlags = 0x10000);
// A wall in the plane z = z0 facing -z, of half-size s.
ColTestMesh col_wall_z(float z0, float s, uint32_t materialFlags = 0x10000);

// Captures stdout around f.
template <class F> std::string col_stdout(F&& f);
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
