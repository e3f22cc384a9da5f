// What the board-drawing probe commands share.
#include "tools/gxprobe/board_probe.h"
#include "tools/gxprobe/gxprobe.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/probe_gpu.h"

#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"

#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/board_content_boot.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdlib>
#include <sstream>

#include <unistd.h>

namespace gxprobe {
// Comma-separated numbers, exactly `n` of them.
bool numbers(const std::string& text, size_t n, std::vector<double>& out) {
    out.clear();
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        char* end = nullptr;
        const double v = std::strtod(part.c_str(), &end);
        if (part.empty() || !end || *end)
            return false;
        out.push_back(v);
    }
    return out.size() == n && (text.empty() || text.back() != ',');
}

// "A,B,...@X,Y,Z": `n` numbers, then a point.
bool numbers_at(const std::string& text, size_t n, std::vector<double>& out, Vec3& at) {
    const size_t a = text.find('@');
    std::vector<double> p;
    if (a == std::string::npos || !numbers(text.substr(0, a), n, out) ||
        !numbers(text.substr(a + 1), 3, p))
        return false;
    at = {float(p[0]), float(p[1]), float(p[2])};
    return true;
}

bool byte_ok(double v) {
    return v >= 0 && v <= 255 && v == static_cast<int>(v);
}

bool colour(const std::string& text, GXColor& c) {
    std::vector<double> v;
    if (!numbers(text, 3, v) || !byte_ok(v[0]) || !byte_ok(v[1]) || !byte_ok(v[2]))
        return false;
    c = {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), 255};
    return true;
}

bool board_boot() {
    game_heaps_setup();
    return tb_content_boot(JBX_CONTENT_PACK_DIR);
}

int board_frames_open(HeadlessFrames& frames, jbx_test::CpuAdapter adapter, GXColor clear) {
    if (!board_boot()) {
        fprintf(stderr, "gxprobe: no content pack at %s\n", JBX_CONTENT_PACK_DIR);
        return kRefused;
    }
    if (!frames.start(adapter, 640, 480)) {
        fprintf(stderr, "gxprobe: no %s device\n", jbx_test::cpu_adapter_name(adapter));
        return kRefused;
    }
    frames.frame([&] {
        GXInit(nullptr, 0);
        GXSetCopyClear(clear, 0xFFFFFF);
        prism::gx::flush_dirty_state();
        prism::gx::fifo::flush();
    });
    return kDone;
}

void board_frame_draw(HeadlessFrames& frames, GXColor clear) {
    frames.frame([&] {
        Ky3DBGColorSet(clear.r, clear.g, clear.b);
        Ky3DFrameStart();
        Ky3DExec();
        GXSetCopyClear(clear, 0xFFFFFF);
        prism::gx::flush_dirty_state();
        prism::gx::fifo::flush();
    });
}

int board_picture_write(HeadlessFrames& frames, const std::string& out) {
    frames.stop();
    std::vector<uint8_t> picture = read_rgba8(frames.gpu, frames.color(), 640, 480);
    frames.gpu.flush();
    for (const std::string& e : frames.gpu.errors)
        fprintf(stderr, "gxprobe: device error: %s\n", e.c_str());
    if (picture.size() != size_t{640} * 480 * 4 || !frames.gpu.errors.empty() ||
        !write_file(out, picture.data(), picture.size()))
        return kRefused;
    return kDone;
}

void board_units_setup(const std::vector<SpaceFileSpace>& spaces, bool solo, bool night,
                       const float camera[6], GXColor bg, void (*main)()) {
    KyPrcListReset();
    GwInit();
    GwSystem.mode = solo ? 0 : TQ_MODE_PARTY;
    GwSystem.phase = night ? TQ_PHASE_NIGHT : 0;
    GwSystem.curPlayer = 0;
    Ky3DInit();
    tqSinTblInit();
    tqBoard.objMan = omInitObjMan(64, 100);
    tqBoard.mainProc = KyPrcCreate(main, 100, 0x8000, 0);
    tqCameraInit();
    tqModelInit();
    tqEffInit();
    tqCoinInit();
    tqMasuCapsuleClear();
    tqMasuInit(0xFFFF0000u);
    const std::vector<uint8_t> file = space_file_encode(spaces);
    tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    tqBoardWipeInit();
    tqCameraTargetSet(camera[0], camera[1], camera[2]);
    tqCameraRotSet(camera[3], camera[4]);
    tqCameraZoomSet(camera[5]);
    Ky3DBGColorSet(bg.r, bg.g, bg.b);
    Ky3DPauseSet(0);
    KyRetraceRateSet(1);
}

GameLines::GameLines() {
    fflush(stdout);
    file_ = tmpfile();
    saved_ = dup(1);
    if (file_ && saved_ >= 0)
        dup2(fileno(file_), 1);
}

GameLines::~GameLines() {
    release();
    if (file_)
        fclose(file_);
}

void GameLines::release() {
    fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, 1);
        close(saved_);
        saved_ = -1;
    }
}

void GameLines::print() {
    if (!file_)
        return;
    fflush(stdout);
    rewind(file_);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, file_)) > 0)
        fwrite(buf, 1, n, stdout);
}
} // namespace gxprobe
