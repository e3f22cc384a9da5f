// The window system's pictures in the window archive (directory 0xF2): the font, the
// frame pictures, icons, cursors, parts and faces.
#pragma once

#include "tools/contentpack/anm_writer.h"

#include <array>
#include <optional>

namespace jbx::contentpack {

enum {
    WIN_FONT_W = 320,
    WIN_FONT_H = 312, // 13 rows of 24
    // The frame pictures: nine tiles in a row, as the frame's tile map addresses them.
    WIN_FRAME_TILE = 16,
    WIN_FRAME_W = 9 * WIN_FRAME_TILE,
    WIN_FRAME_H = WIN_FRAME_TILE,
    // The frame's band along the window's sides, within the text's 8-unit margins.
    WIN_FRAME_BORDER = 6,
};

// The font: an I8 picture whose glyph cells are opaque (255) on exactly the texel columns
// the text draw samples, the glyph's width in the shared width table less one, and
// transparent (0) elsewhere.
Anm win_font();
// The width of a glyph byte in the shared table (the table the font follows).
int win_font_width(uint8_t byte);
// A frame picture: 144 x 16 RGBA8 of nine 16 x 16 tiles in a row, opaque. Tile t holds
// win_tile_color(number, t) in its band: the WIN_FRAME_BORDER texels along its outer sides
// (win_frame_border), and the inside tile's colour (tile 8) elsewhere, so the text, 8 units
// in from the window's sides, stands on the inside colour. A tile map texel of value 16 x t
// picks tile t: the draw's indirect stage offsets s by 16 texels per step of the texel's
// alpha nibble and never offsets t.
Anm win_frame(uint32_t number);
// Whether texel (x, y) of tile t (0-15 each) lies in the tile's band.
bool win_frame_border(int tile, int x, int y);
std::array<uint8_t, 4> win_tile_color(uint32_t number, int tile);
// The window and save picture of a file index of the archive (0x00..0x2B, 0x33, 0x34:
// the save banner 0x2A is 96 x 32 CI8 and the icons 0x26-0x29 32 x 128 CI8, four frames,
// 256 palette entries), or none for the wipe pictures.
std::optional<Anm> win_picture(uint32_t index);

} // namespace jbx::contentpack
