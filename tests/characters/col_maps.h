// Map models for the collision tests, fuzz target and benchmark: meshes written by the
// VXM writer and made into engine models by the 3D engine.
#pragma once

#include "tools/contentpack/vxm_writer.h"

#include <cstdint>
#include <vector>

// Sets up the game heaps and the 3D engine once per process.
void col_heaps();

// A mesh of a map model.
struct ColTestMesh {
    std::vector<float> vertices; // x, y, z
    std::vector<jbx::contentpack::VxmFace> faces;
    uint32_t materialFlags = 0x10000; // kind code 1: kind 0
};

jbx::contentpack::VxmFace col_tri(int16_t a, int16_t b, int16_t c, uint16_t material = 0);
jbx::contentpack::VxmFace col_quad(int16_t a, int16_t b, int16_t c, int16_t d);
// A horizontal square floor of half-size s at height y (normal up), as one quad.
ColTestMesh col_floor(float y, float s, uint32_t materialFlags = 0x10000);
// A wall in the plane z = z0 facing -z, of half-size s.
ColTestMesh col_wall_z(float z0, float s, uint32_t materialFlags = 0x10000);

// n x n cells of a bumpy ground centred on the origin, with spikes steep enough to stand
// as walls: 2 n n triangles, the same for the same seed.
ColTestMesh col_terrain(int n, float cell, uint32_t seed, uint32_t materialFlags = 0x10000);

// The writer's model: one mesh per entry under one root, each with its own material.
jbx::contentpack::Vxm col_map_vxm(const std::vector<ColTestMesh>& meshes, int extraNullObjects = 0);
// An engine model of the file (image: its block in the model heap, freed by the caller).
int16_t col_model_create(const jbx::contentpack::Vxm& v, void** image);

// Appends the solve's results for objects 0..count-1 (positions, motion, flags, contacts)
// as bytes, to compare two runs exactly.
void col_trace_objects(int32_t count, std::vector<uint8_t>* out);
