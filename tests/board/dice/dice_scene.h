// The dice and the board effect objects over the real scheduler, object manager, 3D
// manager and board models, reading the synthetic content pack: a driver process stands
// in for the board main process, and the board's windows, sounds, music and coin calls
// are recorded through the linker's --wrap.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct dice_record {
    std::vector<int32_t> se;        // tqSePlay
    std::vector<int32_t> windows;   // messages of tqWinOpenSub and tqWinOpen
    int closed = 0;                 // tqWinCloseTop
    std::vector<std::string> inserts; // tqWinInsertSetTop, as text
    std::vector<int32_t> streams;   // tqStreamPlay
    std::vector<std::pair<int32_t, int32_t>> coins; // tqCoinAdd
    std::map<uint16_t, int32_t> coinShown;          // coin entry handle: display bit
    std::map<uint16_t, uint32_t> coinPicture;       // coin entry handle: picture
    bool meshlessZero = false; // digit 0 is read from the pack's digit without a mesh
};
extern dice_record g_dice;

// Heaps, disc over the content pack, loader, sprites and 3D manager, once a process;
// false when the pack cannot be read.
bool ds_boot();
// A fresh object manager, camera, model table, dice and effect state; the driver runs
// `script` as the board main process from the next frame on.
void ds_start(std::function<void()> script = {});
void ds_stop();
// One frame: a scheduler pass and a 3D frame.
void ds_frame();
// Frames until `done` holds or `limit` passed; answers the frames run.
int ds_run_until(const std::function<bool()>& done, int limit);
bool ds_script_done();
