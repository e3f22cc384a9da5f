// A player model's largest mesh divided into 5 x 5 x 5 cells over its bounding box, each
// cell keeping up to eight of its vertices drawn evenly: where the metal particles and the
// electric sparks sit.
#pragma once

#include <cstdint>

struct VXMObject;

enum { TQ_GRID_CELLS = 125, TQ_GRID_KEEP = 8 };

// One block of 1250 s16 on heap 0 with the overlay tag.
struct tqVertexGrid {
    int16_t cells[TQ_GRID_CELLS]; // the non-empty cells
    int16_t count[TQ_GRID_CELLS]; // vertices kept per cell (at most 8)
    int16_t index[TQ_GRID_CELLS][TQ_GRID_KEEP];
};
static_assert(sizeof(tqVertexGrid) == 1250 * 2);

// The grid of an engine model's largest mesh (object type 2, the first on a tie); mesh
// gets its object index (-1 none) and cellNum the non-empty cells. A model without a
// mesh or vertices gives an empty grid.
tqVertexGrid* tq_vertex_grid_build(int16_t engineModel, int16_t* mesh, int16_t* cellNum);
void tq_vertex_grid_free(tqVertexGrid* grid);
// The mesh object of a model by index, null for none.
VXMObject* tq_vertex_grid_mesh(int16_t engineModel, int16_t mesh);
// A random kept vertex of a random non-empty cell; false for an empty grid.
bool tq_vertex_grid_pick(const tqVertexGrid* grid, int16_t cellNum, int16_t* vertex);
