// The board command: a new game's board drawn on a headless device of a CPU adapter over
// the build's synthetic content pack, with spaces, particles, coin entries, a burst ring,
// the dim, a capture wipe, board models with effect records or the star light, a global
// light, the map overview and the menu's frozen background placed by the arguments; the
// last frame goes to OUT (RGBA8, top row first).
#include "tools/gxprobe/board_probe.h"
#include "tools/gxprobe/gxprobe.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/probe_gpu.h"

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"
#include "runtime/disc/dvd_files.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/events/events.h"
#include "src/board/events/mapview.h"
#include "src/board/lang.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/anm_native.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/sprite.h"
#include "tests/board/board_content_boot.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tools/contentpack/space_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

// The object manager walks on only while an overlay runs; the probe runs none.
extern "C" int32_t __real_omCurrentOvlGet(void);
extern "C" int32_t __wrap_omCurrentOvlGet(void) {
    const int32_t ovl = __real_omCurrentOvlGet();
    return ovl >= 0 ? ovl : 123;
}

namespace gxprobe {
namespace {
struct SpaceArg {
    int id, type;
    uint32_t flags;
    Vec3 pos;
};
struct ParticleArg {
    int blend, sort;
    int mask;
    float size;
    uint8_t rgba[4];
    Vec3 pos;
};
struct CoinArg {
    int slot, style;
    float opacity;
    Vec3 scale, pos;
};
// A record on a model: kind 1 ramp, 2 metal, 3 tint, with its numbers.
struct FxArg {
    int kind;
    std::vector<double> v;
};
struct ModelArg {
    uint32_t num;
    Vec3 pos, rot;
    std::vector<FxArg> fx;
    bool star = false;
};
struct BoardArgs {
    jbx_test::CpuAdapter adapter{};
    int frames = 2;
    GXColor bg{0, 0, 64, 255};
    bool solo = false, night = false;
    float camera[6] = {0, 0, 0, -35, 0, 2400};
    std::vector<SpaceArg> spaces;
    std::vector<Vec3> points;
    std::vector<ParticleArg> particles;
    std::vector<CoinArg> coins;
    bool burst = false;
    Vec3 burstAt{};
    int dimAlpha = -1, dimFrames = 0;
    int wipeKind = 0, wipeFrames = 0, wipeStep = 0;
    GXColor wipeBg{0, 0, 64, 255};
    std::vector<ModelArg> models;
    bool light = false;
    float lightArg[6] = {};
    bool overview = false;
    bool capture = false;
    GXColor captureBg{0, 0, 0, 255};
    std::string out;
};


// "vtqt:OX,OY,OZ,RX,RY,RZ,LEN,R,G,B", "tv01:K" or "tv02:MODE,K,R,G,B".
bool fx_arg(const std::string& text, FxArg& f) {
    const size_t c = text.find(':');
    if (c == std::string::npos)
        return false;
    const std::string kind = text.substr(0, c), rest = text.substr(c + 1);
    if (kind == "vtqt" && numbers(rest, 10, f.v))
        f.kind = 1;
    else if (kind == "tv01" && numbers(rest, 1, f.v))
        f.kind = 2;
    else if (kind == "tv02" && numbers(rest, 5, f.v) && f.v[0] == static_cast<int>(f.v[0]) &&
             f.v[0] >= -8 && f.v[0] <= 8)
        f.kind = 3;
    else
        return false;
    const size_t first = f.kind == 1 ? 7 : f.kind == 3 ? 2 : f.v.size();
    for (size_t i = first; i < f.v.size(); ++i)
        if (!byte_ok(f.v[i]))
            return false;
    return true;
}

bool parse(const Args& args, BoardArgs& b) {
    if (args.size() < 3 || args[0] != "--adapter" || !parse_adapter(args[1], b.adapter))
        return false;
    size_t i = 2;
    std::vector<double> v;
    for (; i + 1 < args.size(); i += 2) {
        const std::string& k = args[i];
        const std::string& a = args[i + 1];
        if (k == "--solo" || k == "--night" || k == "--overview") {
            (k == "--solo" ? b.solo : k == "--night" ? b.night : b.overview) = true;
            --i;
            continue;
        }
        if (k == "--star") {
            if (b.models.empty())
                return false;
            b.models.back().star = true;
            --i;
            continue;
        }
        if (k == "--frames") {
            uint32_t n;
            if (!parse_u32(a, n, 1000) || n < 1)
                return false;
            b.frames = static_cast<int>(n);
        } else if (k == "--bg") {
            if (!colour(a, b.bg))
                return false;
        } else if (k == "--camera") {
            if (!numbers(a, 6, v))
                return false;
            for (int j = 0; j < 6; ++j)
                b.camera[j] = float(v[size_t(j)]);
        } else if (k == "--space") {
            SpaceArg s{};
            if (!numbers_at(a, 3, v, s.pos) || v[0] < 1 || v[0] > double(TQ_MASU_MAX) || v[1] < 0 ||
                v[1] > 0xFFFF || v[2] < 0 || v[2] > 0xFFFF)
                return false;
            s = {int(v[0]), int(v[1]), uint32_t(v[2]), s.pos};
            b.spaces.push_back(s);
        } else if (k == "--point") {
            if (!numbers(a, 3, v))
                return false;
            b.points.push_back({float(v[0]), float(v[1]), float(v[2])});
        } else if (k == "--particle") {
            ParticleArg p{};
            if (!numbers_at(a, 8, v, p.pos) || v[0] < 0 || v[0] > 2 || (v[1] != 0 && v[1] != 1) ||
                v[2] < 0 || v[2] > 0xFFFF || v[3] < 0 || !byte_ok(v[4]) || !byte_ok(v[5]) ||
                !byte_ok(v[6]) || !byte_ok(v[7]))
                return false;
            p.blend = int(v[0]), p.sort = int(v[1]), p.mask = int(v[2]), p.size = float(v[3]);
            for (int j = 0; j < 4; ++j)
                p.rgba[j] = uint8_t(v[size_t(4 + j)]);
            b.particles.push_back(p);
        } else if (k == "--coin") {
            CoinArg c{};
            if (!numbers_at(a, 6, v, c.pos) || v[0] < 0 || v[0] >= double(TQ_COIN_MODELS) || v[1] < 0 ||
                v[1] > 2)
                return false;
            c.slot = int(v[0]), c.style = int(v[1]), c.opacity = float(v[2]);
            c.scale = {float(v[3]), float(v[4]), float(v[5])};
            b.coins.push_back(c);
        } else if (k == "--burst") {
            if (!numbers(a, 3, v))
                return false;
            b.burst = true;
            b.burstAt = {float(v[0]), float(v[1]), float(v[2])};
        } else if (k == "--dim") {
            if (!numbers(a, 2, v) || !byte_ok(v[0]) || v[1] < 1 || v[1] > 1000)
                return false;
            b.dimAlpha = int(v[0]), b.dimFrames = int(v[1]);
        } else if (k == "--wipe") {
            std::vector<double> w;
            const bool three = numbers(a, 3, w);
            if (!three && !numbers(a, 6, w))
                return false;
            if (w[0] < 1 || w[0] > 8 || w[1] < 1 || w[1] > 1000 || w[2] < -1 || w[2] > w[1])
                return false;
            b.wipeKind = int(w[0]), b.wipeFrames = int(w[1]), b.wipeStep = int(w[2]);
            b.wipeBg = b.bg;
            if (!three) {
                if (!byte_ok(w[3]) || !byte_ok(w[4]) || !byte_ok(w[5]))
                    return false;
                b.wipeBg = {uint8_t(w[3]), uint8_t(w[4]), uint8_t(w[5]), 255};
            }
        } else if (k == "--model") {
            ModelArg m{};
            const size_t at = a.find('@');
            std::vector<double> n, p;
            if (at == std::string::npos || !numbers(a.substr(0, at), 1, n) || n[0] < 1 ||
                n[0] > 0xFFFFFFFF || n[0] != static_cast<double>(static_cast<uint32_t>(n[0])))
                return false;
            const std::string where = a.substr(at + 1);
            if (!numbers(where, 3, p) && !numbers(where, 6, p))
                return false;
            m.num = static_cast<uint32_t>(n[0]);
            m.pos = {float(p[0]), float(p[1]), float(p[2])};
            if (p.size() == 6)
                m.rot = {float(p[3]), float(p[4]), float(p[5])};
            b.models.push_back(m);
        } else if (k == "--fx") {
            FxArg f{};
            if (b.models.empty() || !fx_arg(a, f))
                return false;
            b.models.back().fx.push_back(f);
        } else if (k == "--light") {
            if (!numbers(a, 6, v) || !byte_ok(v[3]) || !byte_ok(v[4]) || !byte_ok(v[5]))
                return false;
            b.light = true;
            for (int j = 0; j < 6; ++j)
                b.lightArg[j] = float(v[size_t(j)]);
        } else if (k == "--capture") {
            if (!colour(a, b.captureBg))
                return false;
            b.capture = true;
        } else {
            return false;
        }
    }
    if (i + 1 != args.size())
        return false;
    b.out = args.back();
    return !b.out.empty() && b.out[0] != '-';
}

// What the main process does while the frames run: the wipe's in and out passes.
struct Driver {
    const BoardArgs* args = nullptr;
    // 0 idle, 1 asked to wipe in, 2 in done, 3 asked to wipe out, 5 asked to capture,
    // 6 captured
    int phase = 0;
} s_driver;

void driver_proc() {
    for (;;) {
        if (s_driver.phase == 1) {
            tqBoardWipeIn(s_driver.args->wipeKind, s_driver.args->wipeFrames);
            s_driver.phase = 2;
        } else if (s_driver.phase == 3) {
            tqBoardWipeOut(s_driver.args->wipeKind, s_driver.args->wipeFrames);
            s_driver.phase = 4;
        } else if (s_driver.phase == 5) {
            tqMenuCaptureCreate();
            s_driver.phase = 6;
        }
        KyPrcYield();
    }
}


std::vector<SpaceFileSpace> spaces_of(const BoardArgs& b) {
    int count = 1;
    for (const SpaceArg& s : b.spaces)
        count = std::max(count, s.id);
    std::vector<SpaceFileSpace> out(static_cast<size_t>(count));
    for (SpaceFileSpace& s : out)
        s.flag = 0x0010;
    for (const SpaceArg& s : b.spaces) {
        SpaceFileSpace& f = out[static_cast<size_t>(s.id - 1)];
        f.type = static_cast<uint16_t>(s.type);
        f.flag = static_cast<uint16_t>(s.flags);
        f.pos[0] = s.pos.x, f.pos[1] = s.pos.y, f.pos[2] = s.pos.z;
    }
    return out;
}

void setup(const BoardArgs& b) {
    s_driver = {&b, 0};
    board_units_setup(spaces_of(b), b.solo, b.night, b.camera, b.bg, driver_proc);
}

void particles_make(const BoardArgs& b) {
    std::map<std::pair<int, int>, std::vector<const ParticleArg*>> groups;
    for (const ParticleArg& p : b.particles)
        groups[{p.blend, p.sort}].push_back(&p);
    for (auto& [key, list] : groups) {
        KYANM* sheet = tq_dice_anim_load(0x50064);
        const int16_t id = sheet ? tqEffCreate(sheet, static_cast<int16_t>(list.size())) : -1;
        if (id < 0)
            continue;
        tqEffBlendSet(id, static_cast<uint8_t>(key.first));
        if (key.second)
            tqEffSortOn(id);
        tqEffWork* w = tqEffWorkGet(id);
        for (size_t i = 0; i < list.size(); ++i) {
            tqEffParticle& p = w->particles[i];
            p.camera = static_cast<int16_t>(list[i]->mask);
            p.size = list[i]->size;
            p.pos = list[i]->pos;
            p.bank = 0;
            for (int c = 0; c < 4; ++c)
                p.color[c] = list[i]->rgba[c];
        }
    }
}

void coins_make(const BoardArgs& b) {
    for (const CoinArg& c : b.coins) {
        uint16_t h = c.slot == 0   ? tqCoinEffAllocRcoin()
                     : c.slot == 1 ? tqCoinEffAlloc()
                     : c.slot < 12 ? tqCoinEffAllocNum(static_cast<uint32_t>(c.slot - 2),
                                                       static_cast<uint8_t>(c.style))
                                   : tqCoinEffAllocSign(static_cast<uint32_t>(c.slot - 12),
                                                        static_cast<uint8_t>(c.style));
        tqCoinEffStyleSet(h, static_cast<uint8_t>(c.style));
        tqCoinEffPosSetV(h, &c.pos);
        tqCoinEffAccelSetV(h, &c.scale);
        tqCoinEffScaleSet(h, c.opacity);
    }
}

// The burst ring of a block resting at the point, as after the hit.
struct Burst {
    tqDiceWork work{};
    tqDiceBurst streaks[20];
    tqDiceBlock block{};
    OMOBJECT object{};
} s_burst;

void burst_make(const BoardArgs& b) {
    s_burst = Burst{};
    s_burst.work.burst = s_burst.streaks;
    tqDiceBurstPrepare(&s_burst.work);
    s_burst.work.burstTex = tq_dice_anim_load(0x50062);
    s_burst.block.work = &s_burst.work;
    s_burst.block.pos = b.burstAt;
    s_burst.object.data = &s_burst.block;
    const int16_t ring = Ky3DHookFuncCreate(tqDiceBurstDraw);
    if (ring >= 0) {
        Ky3DModelCameraSet(ring, 1);
        Ky3DModelLayerSet(ring, 5);
        Ky3DModelUserPtrSet(ring, &s_burst.object);
    }
}
void fx_make(int16_t m, const FxArg& f) {
    const std::vector<double>& v = f.v;
    if (f.kind == 1) {
        const float origin[3] = {float(v[0]), float(v[1]), float(v[2])};
        const float rot[3] = {float(v[3]), float(v[4]), float(v[5])};
        tqModelFxVtqtCreate(m, origin);
        tqModelFxVtqtPosSet(m, origin, rot);
        tqModelFxVtqtColorSet(m, uint8_t(v[7]), uint8_t(v[8]), uint8_t(v[9]), float(v[6]));
    } else if (f.kind == 2) {
        tqModelFxTv01Create(m);
        tqModelFxTv01ParamSet(m, float(v[0]));
    } else {
        tqModelFxTv02Create(m);
        const uint32_t colour = uint32_t(v[2]) | uint32_t(v[3]) << 8 | uint32_t(v[4]) << 16 | 0xFF000000u;
        tqModelFxTv02ParamSet(m, int32_t(v[0]), float(v[1]), int32_t(colour));
    }
}

void models_make(const BoardArgs& b) {
    if (b.light) {
        const float* l = b.lightArg;
        const int16_t id = Ky3DGLightCreate(0, 0, 0, l[0], l[1], l[2], uint8_t(l[3]), uint8_t(l[4]),
                                            uint8_t(l[5]));
        if (id >= 0)
            Ky3DGLightInfiniteSet(id);
    }
    for (const ModelArg& a : b.models) {
        const int16_t m = tqModelCreate(tqDataNumMap(a.num), nullptr, 0);
        const int16_t id = tqModelIdGet(m);
        if (id < 0)
            continue;
        tqModelPosSet(m, a.pos.x, a.pos.y, a.pos.z);
        tqModelRotSet(m, a.rot.x, a.rot.y, a.rot.z);
        Ky3DModelAttrReset(id, KY3D_ATTR_CULL);
        for (const FxArg& f : a.fx)
            fx_make(m, f);
        if (a.star) {
            KY3DMODEL& e = Ky3DModel[id];
            Ky3DModelUserPtrSet(id, reinterpret_cast<void*>(tqStarModelDrawHook));
            for (int16_t i = 0; e.vxm && i < e.vxm->materialNum; ++i)
                e.vxm->material[i].flags |= 0x2000;
        }
    }
}

// The map view's overview over the probe's spaces: its camera pose at once and its hook.
void overview_make() {
    tqModelPhaseDirSet(0xD70000, 0xD80000);
    tqMapViewCreate(0xD70004);
    const tqMapViewWork* mv = tqMapViewWorkGet();
    tqCameraNearFarSet(100.0f, 30000.0f);
    tqCameraTargetSet(mv->centre[0], mv->centre[1], mv->centre[2]);
    tqCameraRotSet(mv->rot[0], mv->rot[1]);
    tqCameraZoomSet(mv->distance);
    tqMasuDispSet(0);
    const int16_t hook = Ky3DHookFuncCreate(tqMapViewDraw);
    if (hook >= 0) {
        Ky3DModelCameraSet(hook, 4);
        Ky3DModelLayerSet(hook, 2);
    }
}

} // namespace

int board(const Args& args) {
    BoardArgs b;
    if (!parse(args, b)) {
        fputs("usage: jbx_gxprobe board --adapter sv|gl [--frames N] [--bg R,G,B] [--solo] "
              "[--night] [--camera X,Y,Z,RX,RY,DIST] [--space ID,TYPE,FLAGS@X,Y,Z]... "
              "[--point X,Y,Z]... [--particle BLEND,SORT,MASK,SIZE,R,G,B,A@X,Y,Z]... "
              "[--coin SLOT,STYLE,OPACITY,SX,SY,SZ@X,Y,Z]... [--burst X,Y,Z] "
              "[--dim ALPHA,FRAMES] [--wipe KIND,FRAMES,STEP[,R,G,B]] "
              "[--model NUM@X,Y,Z[,RX,RY,RZ] [--fx vtqt:OX,OY,OZ,RX,RY,RZ,LEN,R,G,B|tv01:K|"
              "tv02:MODE,K,R,G,B]... [--star]]... [--light DX,DY,DZ,R,G,B] [--overview] "
              "[--capture R,G,B] OUT\n",
              stderr);
        return kUsage;
    }
    // The game's own lines follow the probe's.
    GameLines lines;
    HeadlessFrames frames;
    GXColor clear = b.bg;
    if (const int refused = board_frames_open(frames, b.adapter, clear))
        return refused;
    const auto procs = [] {
        ++GameFrameCount;
        KyPrcRunAll(1);
    };
    const auto draw = [&] { board_frame_draw(frames, clear); };
    setup(b);
    particles_make(b);
    coins_make(b);
    if (b.burst)
        burst_make(b);
    models_make(b);
    if (b.overview)
        overview_make();
    if (b.dimAlpha >= 0)
        tqScreenDimStart(static_cast<int16_t>(b.dimFrames), b.dimAlpha);
    // The frames asked for.
    for (int i = 0; i < b.frames; ++i) {
        procs();
        draw();
    }
    if (b.wipeKind) {
        s_driver.phase = 1;
        for (int guard = 0; guard < 4 * b.wipeFrames + 16 && s_driver.phase != 2; ++guard) {
            procs();
            draw();
        }
        clear = b.wipeBg;
        if (b.wipeStep >= 0) {
            s_driver.phase = 3;
            // Up to the frame whose routine draws t = STEP / FRAMES (the pass has counted
            // STEP steps when its processes have run).
            for (int guard = 0; guard < 4 * b.wipeFrames + 16; ++guard) {
                procs();
                const tqBoardWipeWork* w = tq_board_wipe_work();
                const bool last = w->active && w->counter == b.wipeStep;
                draw();
                if (last)
                    break;
            }
        } else {
            procs();
            draw();
        }
    }
    if (b.capture) {
        // The frame whose hook copies the picture, then one over the new background.
        s_driver.phase = 5;
        procs();
        draw();
        procs();
        clear = b.captureBg;
        draw();
    }
    if (const int refused = board_picture_write(frames, b.out))
        return refused;
    lines.release();
    printf("picture 640x480\n");
    for (size_t i = 0; i < b.points.size(); ++i) {
        Vec3 s;
        tqScreenPosGet(&b.points[i], &s);
        printf("point %zu x=%.2f y=%.2f depth=%.2f\n", i, s.x * 640.0f / 576.0f, s.y, s.z);
    }
    lines.print();
    fflush(stdout);
    return kDone;
}

} // namespace gxprobe
