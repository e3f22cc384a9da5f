// The map view's record, its set-up and teardown, and the two views a player switches
// between until leaving: the overview from a fixed high camera with the icons, and the
// cursor view that follows a cursor over the ground. Leaving puts the turn back as it was.
#include "src/board/events/mapview_internal.h"

#include "runtime/host/host.h"
#include "runtime/host/host_section.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/vxm_data.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {
enum : uint16_t {
    PAD_R = 0x20,
    PAD_A = 0x100,
    PAD_B = 0x200,
    PAD_X = 0x400,
    PAD_Y = 0x800,
};
enum View { VIEW_OVERVIEW, VIEW_CURSOR, VIEW_LEAVE };

constexpr uint32_t kSpaceTex = 0x40002, kPathTex = 0x40006;
constexpr int32_t kSeSwitch = 1, kSeLeave = 3;
// Cursor speeds per frame, normal and with A held.
const float kSpeed = [] {
    uint32_t bits = 0x41F00001u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}();
const float kSpeedFast = [] {
    uint32_t bits = 0x42700001u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}();
constexpr float kFollowStep = 50.0f, kReturnStep = 200.0f;

tqMapViewWork s_mv = {-1, 0, nullptr, 0, nullptr, {-78.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                      20000.0f, nullptr, nullptr, nullptr, nullptr, {}, {}};
Vec3 s_focus;

// Buttons and stick of a port; a port reporting an error gives nothing this frame.
bool port_ok(int32_t port) {
    return port >= 0 && port < 4 && KyPadState.error[port] == 0;
}
uint16_t pressed(int32_t port) {
    return port_ok(port) ? KyPadState.pressed[port] : 0;
}
uint16_t held(int32_t port) {
    return port_ok(port) ? KyPadState.held[port] : 0;
}

KYANM* texture_read(uint32_t num) {
    void* data = KyDataSelHeapReadNum(num, TQ_MEM_TAG, 2);
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    if (anim)
        KySprAnimLock(anim);
    return anim;
}

void texture_release(KYANM*& anim) {
    if (anim)
        KySprAnimKill(anim);
    anim = nullptr;
}

int32_t char_of(int32_t player) {
    return (GwPlayer[player & 3].flag1 >> 3) & 15;
}

// Moves p toward q by step; lands on q when closer than step. True when it landed.
bool approach(Vec3& p, const Vec3& q, float step) {
    const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d < step) {
        p = q;
        return true;
    }
    p = {p.x + dx / d * step, p.y + dy / d * step, p.z + dz / d * step};
    return false;
}

void icons_make(int32_t player) {
    tqMapViewIcons& b = s_mv.icons;
    std::memset(&b, 0, sizeof b);
    if (tq_party()) {
        for (int32_t i = 0; i < 4; ++i)
            tq_mapview_icon_add(char_of(i), GwPlayer[i].space, i == player ? 5 : 4);
    } else {
        tq_mapview_icon_add(char_of(player), GwPlayer[player & 3].space, 1);
    }
    std::vector<int16_t> list(static_cast<size_t>(tqMasuNumGet()) + 2);
    for (int32_t type : {7, 10}) {
        const int32_t n = tqMasuListByType(type, list.data());
        for (int32_t i = 0; i < n && i < static_cast<int32_t>(list.size()); ++i)
            tq_mapview_icon_add(type == 7 ? -1 : -2, list[static_cast<size_t>(i)], 0);
    }
}

View overview(int32_t player, int32_t port) {
    if (!tqBoardWipeHeld()) {
        tqBoardWipeIn(4, 1);
        tqStatusDispAll(0);
    }
    float nearZ, farZ;
    tqCameraNearFarGet(&nearZ, &farZ);
    tqCameraNearFarSet(100.0f, 30000.0f);
    const Vec3 centre = {s_mv.centre[0], s_mv.centre[1], s_mv.centre[2]};
    const Vec3 rot = {s_mv.rot[0], s_mv.rot[1], s_mv.rot[2]};
    tqCameraMoveTo(&centre, &rot, nullptr, s_mv.distance, -1.0f, 1);
    tqCameraMoveWait();
    icons_make(player);
    if (s_mv.hook)
        s_mv.hook(1);
    tqMapViewIconLayout();
    tqMasuDispSet(0);
    const int16_t hook = Ky3DHookFuncCreate(tqMapViewDraw);
    if (hook >= 0) {
        Ky3DModelCameraSet(hook, 4);
        Ky3DModelLayerSet(hook, 2);
    }
    int32_t disp[4];
    for (int32_t i = 0; i < 4; ++i) {
        disp[i] = tqPlayerDispGet(i);
        tqPlayerDispSet(i, 0);
    }
    tqScreenDimStart(1, 128);
    s_mv.icons.pulse = 0;
    const int32_t win = tqWinOpenSub(0x260006);
    tqWinPosSet(win, 120, 408);
    tqBoardWipeOut(4, 30);

    View next;
    for (;;) {
        const uint16_t p = pressed(port);
        if (p & PAD_A) {
            int32_t& mode = s_mv.icons.mode;
            mode = tq_party() ? (mode + 1) % 3 : (mode == 0 ? 2 : 0);
            tqMapViewIconLayout();
        }
        if (p & (PAD_B | PAD_X)) {
            next = (p & PAD_B) ? VIEW_LEAVE : VIEW_CURSOR;
            break;
        }
        KyPrcYield();
    }

    tqDissolveOut();
    tqWinClose(win);
    tqMasuDispSet(1);
    if (hook >= 0)
        Ky3DModelKill(hook);
    tq_mapview_icons_kill();
    for (int32_t i = 0; i < 4; ++i)
        tqPlayerDispSet(i, disp[i]);
    tqScreenDimEnd(1);
    tqCameraNearFarSet(nearZ, farZ);
    if (s_mv.hook)
        s_mv.hook(0);
    if (next == VIEW_CURSOR)
        tqSePlay(kSeSwitch);
    return next;
}

View cursor_view(int32_t player, int32_t port) {
    if (!tqBoardWipeHeld()) {
        tqDissolveOut();
        tqStatusDispAll(0);
    }
    if (s_mv.cursorHook)
        s_mv.cursorHook(1);
    const int16_t target = s_mv.target ? s_mv.target(player) : 0;
    int32_t mes = 0x26000F;
    if (tq_party())
        mes = target > 0 ? 0x26000B : 0x260005;
    const int32_t win = tqWinOpenSub(mes);

    Vec3 at;
    tqPlayerPosGet(player, &at);
    s_mv.cursor = tq_mapview_ground(at);
    s_focus = s_mv.cursor;
    tq_mapview_cursor_focus(&s_mv.cursor, &s_focus);
    Vec3 targetPt = {};
    if (target > 0) {
        Vec3 t;
        tqMasuPosGet(target, &t);
        targetPt = tq_mapview_ground(t);
    }
    const Vec3 rot = {-45.0f, 0.0f, 0.0f};
    tqCameraMoveTo(&s_focus, &rot, nullptr, 1500.0f, -1.0f, 1);
    tqCameraMoveWait();
    tqDissolveIn();

    View next = VIEW_LEAVE;
    bool following = false;
    Vec3 saved = {};
    if (!(pressed(port) & PAD_B)) {
        for (;;) {
            const uint16_t p = pressed(port), h = held(port);
            if ((p & PAD_Y) && tq_party()) {
                tqBoardWipeIn(4, 1);
                next = VIEW_OVERVIEW;
                break;
            }
            Vec3& c = s_mv.cursor;
            if (!following) {
                const float x = port_ok(port) ? tqStickXGet(port) : 0;
                const float y = port_ok(port) ? tqStickYGet(port) : 0;
                if (x * x + y * y > 0.0f) {
                    const float len = std::sqrt(x * x + y * y);
                    const float speed = (h & PAD_A) ? kSpeedFast : kSpeed;
                    c.x += x / len * speed;
                    c.z += -y / len * speed;
                }
                if (target > 0 && (h & PAD_R)) {
                    saved = c;
                    following = true;
                }
            } else if (h & PAD_R) {
                approach(c, targetPt, kFollowStep);
            } else if (approach(c, saved, kReturnStep)) {
                following = false;
            }
            tq_mapview_cursor_focus(&c, &s_focus);
            tqCameraFocusPointSet(&s_focus);
            if (p & PAD_B)
                break;
            KyPrcYield();
        }
    }
    if (next == VIEW_LEAVE)
        tqDissolveOut();
    tqWinClose(win);
    if (s_mv.cursorHook)
        s_mv.cursorHook(0);
    if (next == VIEW_OVERVIEW)
        tqSePlay(kSeSwitch);
    return next;
}
// The prepared faces this process made and their key: host memory, like the faces.
JBX_HOST_BSS tqMapViewTerrain* s_terrain;
JBX_HOST_BSS uint64_t s_terrainKey;
JBX_HOST_BSS uint32_t s_terrainsMade;

void terrain_drop() {
    tq_mapview_terrain_free(s_terrain);
    s_terrain = nullptr;
    s_terrainKey = 0;
    s_mv.terrainKey = 0;
}

// A key no other process gives: the process id and a count.
void terrain_build(const tqMapViewMesh& m) {
    terrain_drop();
    s_terrain = tq_mapview_terrain_make(&m, s_mv.outline, s_mv.outlineNum);
    if (s_terrain)
        s_terrainKey = static_cast<uint64_t>(static_cast<uint32_t>(host_pid())) << 32 |
                       ++s_terrainsMade;
    s_mv.terrainKey = s_terrainKey;
}
} // namespace

void tq_mapview_cursor_focus(Vec3* point, Vec3* focus) {
    const float k = 0.70710677f * 100.0f;
    const Vec3 dir = {0.0f, k, k};
    tq_mapview_focus(point, &dir, point, focus);
}

extern "C" {
tqMapViewWork* tqMapViewWorkGet(void) {
    return &s_mv;
}

tqMapViewTerrain* tqMapViewTerrainGet(void) {
    if (s_mv.terrainKey == 0)
        return nullptr;
    if (s_mv.terrainKey != s_terrainKey) {
        tqMapViewMesh m;
        if (s_mv.model >= 0 && tq_mapview_mesh(&m))
            terrain_build(m);
        else
            terrain_drop();
    }
    return s_terrain;
}

void tqMapViewCreate(int32_t dataNum) {
    const uint32_t num = tqModelDataNumPhase(static_cast<uint32_t>(dataNum));
    // What a board left behind went with its heaps; only the prepared faces are ours.
    terrain_drop();
    s_mv.model = -1;
    s_mv.outlineNum = 0;
    s_mv.outline = nullptr;
    if (num != 0) {
        void* data = KyDataSelHeapReadNum(num, TQ_MEM_TAG, 2);
        s_mv.model = data ? Ky3DModelCreate(data) : -1;
        if (s_mv.model >= 0) {
            Ky3DModelAttrSet(s_mv.model, KY3D_ATTR_DISPOFF);
            tqMapViewMesh m;
            if (tq_mapview_mesh(&m)) {
                s_mv.outline = static_cast<VXMFace*>(
                    tqMemAllocZero(static_cast<uint32_t>(m.faceNum) * TQ_MAPVIEW_FACE_SIZE));
                s_mv.outlineNum = tq_mapview_outline_make(&m, s_mv.outline);
                terrain_build(m);
            }
        }
    }
    s_mv.target = tqMapViewTargetDefault;
    s_mv.cursorHook = nullptr;
    s_mv.centre[0] = s_mv.centre[1] = s_mv.centre[2] = 0.0f;
    s_mv.distance = 20000.0f;
    s_mv.rot[0] = -78.0f;
    s_mv.rot[1] = s_mv.rot[2] = 0.0f;
    s_mv.hook = nullptr;
    s_mv.spaceTex = texture_read(kSpaceTex);
    s_mv.pathTex = texture_read(kPathTex);
    KyDataClose(0x40000);
}

void tqMapViewKill(void) {
    if (s_mv.model >= 0)
        Ky3DModelKill(s_mv.model);
    s_mv.model = -1;
    if (s_mv.outline)
        KyMemDirectFree(s_mv.outline);
    s_mv.outline = nullptr;
    s_mv.outlineNum = 0;
    terrain_drop();
    texture_release(s_mv.spaceTex);
    texture_release(s_mv.pathTex);
}

void tqMapViewExec(int32_t player, int32_t overviewFirst) {
    const int32_t lock = tqPauseLockGet();
    tqPauseLockSet(1);
    // The panels' process keeps their ranks and order up to date every frame.
    tqStatusMoveAll(0);
    tqMusicVolSet(0, 96, 500);
    tqCameraSave();
    const int32_t port = GwPlayer[player & 3].padPort;
    View view = overviewFirst ? VIEW_OVERVIEW : VIEW_CURSOR;
    while (view != VIEW_LEAVE)
        view = view == VIEW_OVERVIEW ? overview(player, port) : cursor_view(player, port);
    tqSePlay(kSeLeave);
    tqMusicVolSet(0, 127, 100);
    tqCameraRestoreLast(1);
    tqStatusMoveAll(1);
    tqDissolveIn();
    tqPauseLockSet(lock);
}

void tqMapViewExecCursor(int32_t player) {
    tqMapViewExec(player, 0);
}

void tqMapViewCameraSet(const float* rot, const float* centre, float distance) {
    if (rot)
        std::memcpy(s_mv.rot, rot, sizeof s_mv.rot);
    if (centre)
        std::memcpy(s_mv.centre, centre, sizeof s_mv.centre);
    if (distance >= 0.0f)
        s_mv.distance = distance;
}

void tqMapViewHookSet(tqMapViewHook hook) {
    s_mv.hook = hook;
}

void tqMapViewCursorHookSet(tqMapViewHook hook) {
    s_mv.cursorHook = hook;
}

void tqMapViewTargetFuncSet(tqMapViewTargetFunc func) {
    s_mv.target = func;
}

int16_t tqMapViewTargetDefault(int32_t player) {
    return static_cast<int16_t>(tqMasuSearchTypeEx(GwPlayer[player & 3].space, 7, 1, 1));
}
}
