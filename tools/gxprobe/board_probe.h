// What the board-drawing probe commands share: their argument forms, the board units set
// up under one game process over the synthetic content pack, and the game's own lines
// held back until the probe's are out.
#pragma once

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"
#include "tests/graphics/cpu_adapter.h"
#include "tools/contentpack/space_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gxprobe {
// Comma-separated numbers, exactly `n` of them.
bool numbers(const std::string& text, size_t n, std::vector<double>& out);
// "A,B,...@X,Y,Z": `n` numbers, then a point.
bool numbers_at(const std::string& text, size_t n, std::vector<double>& out, Vec3& at);
bool byte_ok(double v);
// "R,G,B" of bytes.
bool colour(const std::string& text, GXColor& c);

// The heaps and the disc over the content pack; false without the pack.
bool board_boot();
// The board units under one game process running `main` (the board's main process), over
// the spaces, with the camera's target, rotation and distance and the background.
void board_units_setup(const std::vector<SpaceFileSpace>& spaces, bool solo, bool night,
                       const float camera[6], GXColor bg, void (*main)());

class HeadlessFrames;

// The board content booted and a 640 x 480 device started, with the front end set up and
// the next frame cleared to `clear`: kDone, or kRefused with the reason on stderr.
int board_frames_open(HeadlessFrames& frames, jbx_test::CpuAdapter adapter, GXColor clear);
// One frame of the scene: the 3D objects drawn, then the display copy cleared to `clear`.
void board_frame_draw(HeadlessFrames& frames, GXColor clear);
// The frames stopped and the last picture written to `out` as RGBA8: kDone, or kRefused
// on a device error or a failed write.
int board_picture_write(HeadlessFrames& frames, const std::string& out);

// Standard output held in a temporary file while the game runs.
class GameLines {
  public:
    GameLines();
    ~GameLines();
    void release();
    void print();

  private:
    FILE* file_ = nullptr;
    int saved_ = -1;
};
} // namespace gxprobe
