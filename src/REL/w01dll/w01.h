// The first board map module: its spaces, models, map view, stars and shop over the board
// library, in the archives of its day and night directories.
#pragma once

#include <cstdint>

enum : uint32_t {
    TQ1_DIR_DAY = 0xD70000,
    TQ1_DIR_NIGHT = 0xD80000,
    TQ1_MODEL_BOARD = 0xD70001, // the main board model
    TQ1_MODEL_NOTED = 0xD70002, // root object "b01_m240"
    TQ1_MODEL_MAP = 0xD70003,
    TQ1_MAP_VIEW = 0xD70004,
    TQ1_SHOP = 0xD70005,
    TQ1_STAR_TILE = 0x80, // the space attribute of the board's star tiles
};

extern "C" {
void TQ1_Create(int32_t restart);
void TQ1_Kill(void);
void TQ1_ModelSetup(void);
// The board's stars: the star tiles and the current star space among them.
void TQ1_StarInit(void);
// After a purchase: the star moves on to the next star tile.
void TQ1_StarBuyHook(void);
}
