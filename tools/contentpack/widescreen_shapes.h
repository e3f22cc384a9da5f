// The meshes the widescreen extenders are measured against: each sits exactly on the
// edge tests of its extender (a sky or title strip spanning exactly +-half width, a fan of
// 16 chords, the pillar frame at x = +-800, the results border rows, the 5 x 5 floor).
// Each mesh is added under the model's root with vertex, normal, st and face arrays of
// its own, so that it may grow.
#pragma once

#include "tools/contentpack/vxm_writer.h"

#include <string>

namespace jbx::contentpack {

// Quads spanning x = -half_width .. half_width in `columns` steps, between y0 (the top
// row, t 0) and y1 (the bottom row, t 1), at depth z.
void ws_add_strip(Vxm& v, const std::string& name, float half_width, int columns, float y0,
                  float y1, float z, uint16_t material);
// 16 triangles around a centre vertex, with 16 rim vertices on a circle of that radius.
void ws_add_fan(Vxm& v, const std::string& name, float radius, uint16_t material);
// The stage frame: per side 7 edge vertices at x = +-800 (3 on z -750, 3 on z -700, one
// on z -800) with their sheet quads and the rim quad.
void ws_add_pillar(Vxm& v, const std::string& name, uint16_t material);
// A results border object: `edge` vertices on x = edge_x joined to inner ones by
// edge - 1 quads, further vertices up to `vertices` inside; base x and rotation y.
void ws_add_border(Vxm& v, const std::string& name, int vertices, int edge, float edge_x,
                   float base_x, float rot_y, uint16_t material);
// The four results border rows of the party result stage.
void ws_add_results_border(Vxm& v, uint16_t material);
// The floor: a 5 x 5 lattice over x +-hx, z +-hz at y 0, 16 quads, 64 STs (one a corner).
void ws_add_lattice(Vxm& v, const std::string& name, float hx, float hz, uint16_t material);
// A model of a root and one plain material, for the meshes above.
Vxm ws_model();
// One model holding every shape above (a seed of the extenders' fuzz target).
Vxm ws_all_shapes();

} // namespace jbx::contentpack
