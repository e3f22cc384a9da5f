// Models for the draw tests: the VXM writer's descriptions loaded as the game loads
// them, and the 3D manager set up over a 640 x 480 render mode with camera 0.
#pragma once

#include "graphics/gx_back/draw_state.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "tools/contentpack/vxm_writer.h"

#include <cstdint>
#include <string>

// A model of the description, loaded from the file the writer makes of it (kept until
// draw_scene_stop); -1 when the table is full.
int16_t draw_model(const jbx::contentpack::Vxm& v);

// Heaps, sprites and the 3D manager; camera 0 from the template; the manager paused.
void draw_scene_start();
void draw_scene_stop();
// Ky3DFrameStart + Ky3DExec.
void draw_frame();
// A layer hook that keeps the decoded state in draw_snapshot_state: set on slot 8, it
// holds the state right after layer 0's models were drawn.
void draw_snapshot(int32_t slot);
extern prism::gx::DrawState draw_snapshot_state;

// An unlit untextured square of edge `edge` at the origin facing +z, one material of
// colour rgb; `root` names the root, `mesh` the square.
jbx::contentpack::Vxm draw_square(float edge, uint8_t r, uint8_t g, uint8_t b,
                                  const std::string& mesh = "mesh");
// A sphere of radius r, pole toward +z, one lit material (vtxMode 1) of colour rgb and
// ambient 0.
jbx::contentpack::Vxm draw_sphere(float radius, uint8_t r, uint8_t g, uint8_t b);
