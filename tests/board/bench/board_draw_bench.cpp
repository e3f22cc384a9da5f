// The board's draws encoded (headless: the FIFO is emptied between rounds, never decoded):
// 4096 coin entries through their draw hook, and 255 spaces through theirs, each against
// a plain loop in the same run that does the same matrix arithmetic over flat arrays.
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/drawing.h"
#include "src/board/spaces/spaces.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "tests/board/dice/dice_scene.h"
#include "tools/contentpack/space_file.h"

#include "graphics/gx_front/gx_fifo.h"
#include "runtime/config/enhancements.h"
#include "runtime/memory/process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
Mtx34 s_view;

// The best of `rounds` timings of the draw and of its plain loop, taken in turn, so that a
// busy spell on the shared machine slows both alike rather than one of them.
struct Best {
    double work, plain;
};
template <typename W, typename P> Best best_us(int rounds, W work, P plain) {
    using Clock = std::chrono::steady_clock;
    auto once = [](auto fn) {
        prism::gx::fifo::reset();
        auto t = Clock::now();
        fn();
        return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
    };
    Best best = {1e30, 1e30};
    for (int r = 0; r < rounds; ++r) {
        best.work = std::min(best.work, once(work));
        best.plain = std::min(best.plain, once(plain));
    }
    prism::gx::fifo::reset();
    return best;
}

struct Flat {
    Vec3 pos, rot, scale;
};
std::vector<Flat> s_flat;
struct Out {
    Mtx34 m;
};
std::vector<Out> s_out;

// Scale, the three rotations, the translation and the view, per entry.
void plain_coins() {
    for (size_t i = 0; i < s_flat.size(); ++i) {
        const Flat& f = s_flat[i];
        Mtx34 m;
        PSMTXScale(m, f.scale.x, f.scale.y, f.scale.z);
        tqMtxRotXD(m, f.rot.x);
        tqMtxRotYD(m, f.rot.y);
        tqMtxRotZD(m, f.rot.z);
        m[0][3] += f.pos.x;
        m[1][3] += f.pos.y;
        m[2][3] += f.pos.z;
        PSMTXConcat(s_view, m, s_out[i].m);
    }
}

// The space's matrix, lifted, times the view, per space.
void plain_spaces() {
    for (size_t i = 0; i < s_flat.size(); ++i) {
        const Flat& f = s_flat[i];
        Mtx34 m;
        tqMtxRotXYZ(m, f.rot.x, f.rot.y, f.rot.z);
        m[0][3] = f.pos.x;
        m[1][3] = f.pos.y + 3.0f;
        m[2][3] = f.pos.z;
        PSMTXConcat(s_view, m, s_out[i].m);
    }
}

float rnd(float lo, float hi) {
    return lo + (hi - lo) * KyRandF();
}
} // namespace

int main() {
    if (!ds_boot())
        return 1;
    // The settings latched as the program's boot latches them: the draws read them per
    // batch, and unlatched each read goes to the environment.
    jbx_enh_latch();
    ds_start();
    GwSystem.mode = 1;
    PSMTXIdentity(s_view);
    s_view[2][3] = -2000.0f;
    Ky3DCameraBit = 1;
    const int rounds = 200;

    tqCoinInit();
    const int16_t hook = Ky3DHookFuncCreate(tqCoinEffDraw);
    Ky3DModelCameraSet(hook, 1);
    s_flat.clear();
    for (int i = 0; i < 4096; ++i) {
        const uint16_t h = tqCoinEffAlloc();
        if (h == TQ_COIN_NONE)
            return 1;
        const Flat f = {{rnd(-500, 500), rnd(0, 300), rnd(-500, 500)},
                        {rnd(0, 360), rnd(0, 360), rnd(0, 360)},
                        {1, 1, 1}};
        tqCoinEffPosSetV(h, &f.pos);
        tqCoinEffVelSetV(h, &f.rot);
        s_flat.push_back(f);
    }
    s_out.resize(s_flat.size());
    auto coinDraw = [&] { tqCoinEffDraw(&Ky3DModel[hook], s_view); };
    best_us(5, coinDraw, plain_coins);
    const Best coins = best_us(rounds, coinDraw, plain_coins);
    printf("coins 4096: %.1f us, plain %.1f us, ratio %.2f\n", coins.work, coins.plain,
           coins.work / coins.plain);
    tqCoinKill();

    std::vector<SpaceFileSpace> spaces = space_file_grid();
    // No capsules, as a board starts: the game-wide table is otherwise all kind 0 of
    // player 1, and every space would draw a marker the plain loop does not model.
    tqMasuCapsuleClear();
    tqMasuInit(0xFFFF0000u);
    const std::vector<uint8_t> file = space_file_encode(spaces);
    if (tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000) != 1)
        return 1;
    s_flat.clear();
    for (int32_t s = 1; s <= tqMasuCountGet(); ++s) {
        tqMasuTypeSet(s, 1 + s % 8);
        tqMasuFlagSet(s, 0);
        Flat f{};
        tqMasuPosGet(s, &f.pos);
        tqMasuRotGet(s, &f.rot);
        s_flat.push_back(f);
    }
    s_out.resize(s_flat.size());
    // The camera sees them all: it looks down at the grid's middle from far away.
    tqCameraZoomSet(20000.0f);
    for (int i = 0; i < 3; ++i) {
        ++GameFrameCount;
        KyPrcRunAll(1);
    }
    KY3DMODEL* spaceHook = nullptr;
    for (int32_t m = 0; m < KY3D_MODEL_MAX; ++m)
        if (Ky3DModel[m].vxm && (Ky3DModel[m].attr & KY3D_ATTR_HOOKFUNC) &&
            Ky3DModel[m].hook == tqMasuDrawHook)
            spaceHook = &Ky3DModel[m];
    if (!spaceHook)
        return 1;
    auto spaceDraw = [&] { tqMasuDrawHook(spaceHook, s_view); };
    best_us(5, spaceDraw, plain_spaces);
    const Best masu = best_us(rounds, spaceDraw, plain_spaces);
    printf("spaces %d: %.1f us, plain %.1f us, ratio %.2f\n", tqMasuCountGet(), masu.work,
           masu.plain, masu.work / masu.plain);
    tqMasuKill();
    ds_stop();
    return 0;
}
