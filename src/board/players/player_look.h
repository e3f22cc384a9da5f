// What the metal and electrified looks share: the particles that cling to the vertices of
// the player's largest mesh.
#pragma once

#include "src/board/players/mesh_vertex_grid.h"
#include "src/board/scene/eff.h"

#include <cstdint>

// How one kind of clinging particle starts and lives.
struct tq_cling_style {
    uint8_t rgb[3][2];  // per channel: base, random range
    uint8_t alpha[2];   // base, random range
    float sizeBase[2];  // base, random factor
    int16_t life[2];    // base, random range
    int16_t variants;
    float toCamera;     // units moved toward the camera
    bool spin;          // a spin of up to 3 degrees a frame
    bool flicker;       // odd ages change the variant and sometimes turn by 180
    float floor;        // the size never drops below this part of its base
};

// The owner record the effect's user bytes point to.
struct tq_cling_owner {
    int16_t engineModel; // the player's engine model
    int16_t mesh;
    int16_t cellNum;
    const tqVertexGrid* grid;
    bool noStart; // no new particles
};

// Metal object flags and data.
enum : uint8_t {
    TQ_METAL_END = 0x01,
    TQ_METAL_SHOWN = 0x02,
    TQ_METAL_FADING = 0x04,
    TQ_METAL_VISIBLE = 0x08,
    TQ_METAL_PLAYER_SHIFT = 4,
};
struct tqMetalWork {
    uint8_t flags;
    int16_t counter;
    int16_t length;
    int16_t eff; // particle effect, -1 none
    tq_cling_owner owner;
    tqVertexGrid* grid;
};

// Electrified object flags and data.
enum : uint8_t {
    TQ_ELEC_END = 0x01,
    TQ_ELEC_STEADY = 0x02,
    TQ_ELEC_RESTART = 0x04,
    TQ_ELEC_ENDING = 0x08,
    TQ_ELEC_VISIBLE = 0x10,
    TQ_ELEC_PLAYER_SHIFT = 5,
};
struct tqElecWork {
    uint8_t flags;
    int16_t counter;
    int16_t length;
    int16_t eff[2]; // spark and glow effects, -1 none
    tq_cling_owner owner;
    tqVertexGrid* grid;
};

// One frame of clinging particles; the first frame clears them all.
void tq_cling_run(tqEffWork* w, int32_t frame, const tq_cling_style& style,
                  const tq_cling_owner& owner);
// The effect of a board sprite sheet with the hook, its user bytes pointing to the owner
// record; -1 when none could be made.
int16_t tq_cling_create(uint32_t sheet, int16_t count, tqEffHook hook, uint8_t layer,
                        const void* owner);
// The owner record an effect's user bytes point to.
const void* tq_cling_owner_of(const tqEffWork* w);
// Sparks per spark effect for a mesh height: 21 per 150 units, at most the effect limit.
int32_t tq_elec_spark_count(float height);
