// Board space data files: big-endian header and entries, with knobs that write the faults
// a file from the disc could have.
#pragma once

#include <cstdint>
#include <vector>

struct SpaceFileSpace {
    uint16_t type = 1;
    uint16_t flag = 0;
    uint32_t attr = 0;
    std::vector<int> links; // space ids 1..count
    float pos[3] = {0, 0, 0};
    float rot[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
};

struct SpaceFileKnobs {
    int countOverride = -1;      // written in place of the real count
    int linkCountSpace = 0;      // space id whose stored link count is replaced
    int linkCountValue = 0;
    int badLinkSpace = 0;        // space id whose first link is stored as this value
    uint16_t badLinkStored = 0;
    int truncateBy = 0;          // bytes cut from the end
    uint16_t word0 = 1;
};

std::vector<uint8_t> space_file_encode(const std::vector<SpaceFileSpace>& spaces,
                                       const SpaceFileKnobs& knobs = {});
// The first board's spaces.
std::vector<SpaceFileSpace> space_file_board1();
// The first board's space file in the pack: board 1 with the start leading past a second
// dispenser and the shop (1 -> 10 -> 13 -> 2, climbing onto 2); from the junction on 4
// the star's way past 11, the star and the event row 18-22 to the toll gate on 8, whose
// gate leads over red 9 with a jump onto 17 and back to 3 and whose other way goes by the
// shop; the junction's other way past 5, 6 and 7 back to 2; space 3 the guest's and
// space 4 blue: spaces 17-22 follow board 1's sixteen.
std::vector<SpaceFileSpace> space_file_w01();
// A ring: start 1 -> 2, 2 -> ... -> 10 -> 2, radius 1200.
std::vector<SpaceFileSpace> space_file_ring();
// 255 spaces on a 15 x 17 grid with two-way links to the right and below.
std::vector<SpaceFileSpace> space_file_grid();
// Space 1, then `full` spaces linking to it five times each and one linking to it `rest`
// times: 5 x full + rest links into space 1.
std::vector<SpaceFileSpace> space_file_links_into_one(int full, int rest);

#include "tools/archive/archive_encode.h"

#include <array>
#include <map>
#include <string>
#include <utility>

namespace jbx::contentpack {
enum { SPACE_PICTURE_DIR = 0x04 };
// The space pictures' archive (files 0 and 1 the party and solo atlases, 3 the owner
// colours, 5 the glow, 2 and 6 the map view's space icons and path strip, 7-9 the capture
// wipe's shapes, 10-12 its masks: 10 clear, 11 clear on the left half, 12 clear on the
// right). The first board's space file is in its own archives
// (board_w01.h).
std::map<int, archive::Bytes> space_archives();
// Tile t of the party or solo atlas, and owner row r, solid in these colours.
std::array<uint8_t, 3> space_tile_color(bool solo, int tile);
std::array<uint8_t, 3> owner_row_color(int row);
// Fuzz seeds: the pack's boards and one file for every refusal knob.
std::vector<std::pair<std::string, std::vector<uint8_t>>> space_file_seeds();
} // namespace jbx::contentpack
