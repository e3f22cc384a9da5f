// The capsule command: the board units with the capsule system on a headless device of a
// CPU adapter, with one-particle models of the capsule effects' particle draw and a quad
// model under the fade model placed by the arguments; the last frame goes to OUT (RGBA8,
// top row first).
#include "tools/gxprobe/board_probe.h"
#include "tools/gxprobe/gxprobe.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/probe_gpu.h"

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "tools/contentpack/vxm_writer.h"

#include <cstring>

// The probe's own quad model, read through the data loader under a number of its own.
namespace {
constexpr uint32_t kQuadNum = 0xC00FE;
}
extern "C" void* __real_KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap);
extern "C" void* __wrap_KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap) {
    if (num != kQuadNum)
        return __real_KyDataSelHeapReadNum(num, tag, heap);
    using namespace jbx::contentpack;
    Vxm v = vxm_min();
    v.materials[0].vtx_mode = 0;
    v.materials[0].mat = {200, 100, 50};
    v.vertices = {vxm_f32_array({-200, -200, 0, 200, -200, 0, 200, 200, 0, -200, 200, 0}, 3)};
    v.objects[1].mesh.bbox_min = {-200, -200, 0};
    v.objects[1].mesh.bbox_max = {200, 200, 0};
    v.bitmaps[0].pixels.assign(8 * 8 * 2, 0xFF); // RGB5A3 opaque white
    v.motions.clear();
    const std::vector<uint8_t> bytes = write_vxm(v);
    void* block = KyMemDirectMallocNum(heap, static_cast<uint32_t>(bytes.size()), tag);
    if (block)
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

namespace gxprobe {
namespace {
struct ParticleArg {
    int blend, flags;
    float size;
    uint8_t rgba[4];
    Vec3 pos;
};
struct CapsuleArgs {
    jbx_test::CpuAdapter adapter{};
    int frames = 2;
    GXColor bg{0, 0, 255, 255};
    std::vector<ParticleArg> particles;
    int fade = -1;
    std::string out;
};

bool parse(const Args& args, CapsuleArgs& c) {
    if (args.size() < 3 || args[0] != "--adapter" || !parse_adapter(args[1], c.adapter))
        return false;
    size_t i = 2;
    std::vector<double> v;
    for (; i + 1 < args.size(); i += 2) {
        const std::string& k = args[i];
        const std::string& a = args[i + 1];
        if (k == "--frames") {
            uint32_t n;
            if (!parse_u32(a, n, 1000) || n < 1)
                return false;
            c.frames = static_cast<int>(n);
        } else if (k == "--bg") {
            if (!colour(a, c.bg))
                return false;
        } else if (k == "--particle") {
            ParticleArg p{};
            if (!numbers_at(a, 7, v, p.pos) || !byte_ok(v[0]) || v[0] > 2 || !byte_ok(v[1]) ||
                v[2] < 0 || !byte_ok(v[3]) || !byte_ok(v[4]) || !byte_ok(v[5]) || !byte_ok(v[6]))
                return false;
            p.blend = int(v[0]);
            p.flags = int(v[1]);
            p.size = float(v[2]);
            for (int n = 0; n < 4; ++n)
                p.rgba[n] = uint8_t(v[3 + n]);
            c.particles.push_back(p);
        } else if (k == "--fade") {
            uint32_t n;
            if (!parse_u32(a, n, 255))
                return false;
            c.fade = static_cast<int>(n);
        } else {
            break;
        }
    }
    if (i + 1 != args.size())
        return false;
    c.out = args[i];
    return !c.out.empty() && c.out[0] != '-';
}

void idle_proc() {
    for (;;)
        KyPrcYield();
}

void particles_make(const CapsuleArgs& c) {
    for (const ParticleArg& a : c.particles) {
        void* data = KyDataReadNum(0xC0035, TQ_MEM_TAG);
        KYANM* anim = data ? KySprAnimRead(data) : nullptr;
        const int32_t m = tqFxModelCreate(anim, 1);
        FxSystem* s = tqFxModelSystemGet(m);
        if (!s)
            continue;
        s->blend = static_cast<uint8_t>(a.blend);
        s->flags = static_cast<uint8_t>(a.flags);
        FxParticle& p = s->particles[0];
        p.size = a.size;
        std::memcpy(p.color, a.rgba, 4);
        p.pos[0] = a.pos.x;
        p.pos[1] = a.pos.y;
        p.pos[2] = a.pos.z;
    }
}

void fade_make(const CapsuleArgs& c) {
    if (c.fade < 0)
        return;
    const int16_t m = tqModelCreate(kQuadNum, nullptr, 0);
    const int16_t id = tqModelIdGet(m);
    if (id < 0)
        return;
    Vec3 target;
    tqCameraTargetGet(&target);
    tqModelPosSet(m, target.x, target.y, target.z);
    Ky3DModelAttrReset(id, KY3D_ATTR_CULL);
    tqFadeModelCreate(m);
    tqFadeModelAlphaSet(static_cast<float>(c.fade));
}
} // namespace

int capsule(const Args& args) {
    CapsuleArgs c;
    if (!parse(args, c)) {
        fputs("usage: jbx_gxprobe capsule --adapter sv|gl [--frames N] [--bg R,G,B] "
              "[--particle BLEND,FLAGS,SIZE,R,G,B,A@X,Y,Z]... [--fade ALPHA] OUT\n",
              stderr);
        return kUsage;
    }
    GameLines lines;
    HeadlessFrames frames;
    if (const int refused = board_frames_open(frames, c.adapter, c.bg))
        return refused;
    const float camera[6] = {0, 0, 0, -35, 0, 2400};
    // One space, hidden, for the board units that need one.
    SpaceFileSpace hidden;
    hidden.flag = 0x0010;
    board_units_setup({hidden}, false, false, camera, c.bg, idle_proc);
    tqCapsuleInit();
    particles_make(c);
    fade_make(c);
    for (int i = 0; i < c.frames; ++i) {
        ++GameFrameCount;
        KyPrcRunAll(1);
        board_frame_draw(frames, c.bg);
    }
    if (const int refused = board_picture_write(frames, c.out))
        return refused;
    lines.release();
    printf("picture 640x480\n");
    lines.print();
    fflush(stdout);
    return kDone;
}
} // namespace gxprobe
