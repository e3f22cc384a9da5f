// The party's three modules as the program binds them, on the real scheduler, object
// manager, overlays and board library over the build's content pack. What the modules
// hand the scene capture, the star space and the save is recorded through the linker's
// --wrap; the rest runs as built.
#pragma once

#include "tests/board/board_run.h"

#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

enum {
    PF_OVL_PARTY = 91,
    PF_OVL_RESULT = 92,
    PF_OVL_MODE_SELECT = 93,
    PF_OVL_MENU = 118,
    PF_OVL_BOARD = 123
};

// The main board model as one board entry handed it to the scene capture.
struct pf_board_entry {
    int32_t model;                 // engine index given to jbx_ao_scene_set_board
    std::array<uint8_t, 3> marker; // its "jbx_marker" material colour
    std::array<uint8_t, 3> ground; // its "haikei10" material colour
};

// The scene capture as a board kill found it: the objects it patched and dropped, in
// record order, and the start platform's lifts.
struct pf_capture {
    bool start = false;
    float startShift = 0, floorShift = 0;
    int floorA = 0, floorB = 0; // floor triangles after and before the shift
    std::vector<std::string> patched, dropped;
};

struct pf_record {
    std::map<uint32_t, int16_t> engineOf; // data number -> engine index, last create
    // Data number -> the loaded model's root name, then its root's children's names.
    std::map<uint32_t, std::vector<std::string>> treeOf;
    std::vector<pf_board_entry> boards;
    // The further models and the noted model handed to the capture, and its resets.
    std::vector<int32_t> captureAdded, captureNoted;
    int captureResets = 0;
    std::vector<pf_capture> captures; // one a reset, taken before it empties the capture
    std::vector<int32_t> starSpaces; // tqStarSpaceSet's arguments
    void (*starHook)(void) = nullptr;
    int saves = 0;
    int lastFiveEvents = 0; // the host's last-five-turns events begun
};
extern pf_record g_pf;

// Resets the game-wide state as the boot leaves it (no characters chosen, saving off) and
// the records, runs `setup`, boots the overlay system at `overlay`. Captures standard
// output.
void pf_start(int32_t overlay, const std::function<void()>& setup = {});
// Runs scheduler passes until `overlay` is current or `limit` passes ran; true when reached.
bool pf_run_until(int32_t overlay, int limit);
void pf_frame();
// The output since pf_start, ending the capture.
std::string pf_output();
// The heaps, the disc over the content pack and the engine, once a run.
void pf_boot_once();

class PartyTest : public testing::Test {
  protected:
    void TearDown() override;
};
