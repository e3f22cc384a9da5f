// The empty effect and the development tools run as capsule kinds: a camera tool that
// moves a marker the camera looks at, a space warp tool that walks a cursor over the
// links and puts players there, and the capsule space search check.
#include "src/board/capsules/capsule_use.h"

#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/esprite.h"
#include "src/game/pad.h"
#include "src/game/print.h"
#include "src/game/scene3d/motion.h"

#include <cmath>

namespace {

enum : uint16_t {
    kPadUp = 0x08,
    kPadDown = 0x04,
    kPadR = 0x20,
    kPadL = 0x40,
    kPadA = 0x100,
    kPadB = 0x200,
    kPadX = 0x400,
    kPadY = 0x800,
};
constexpr int32_t kDeadZone = 8;
constexpr uint32_t kMarker = 0xC0044;
constexpr uint32_t kCursor = 0x50001;
constexpr float kRadToDeg = 57.29577951308232f;

CapsuleEffectWork* self_work(void) {
    return static_cast<CapsuleEffectWork*>(KyPrcSelf()->user);
}

void show_wait(const CapsuleEffectWork* w) {
    tqCapsuleUseShow(w->user, w->kind);
    while (tqCapsuleUseShowState(w->user) >= 0)
        KyPrcYield();
}

bool both_shoulders(void) {
    return (KyPadState.held[0] & (kPadL | kPadR)) == (kPadL | kPadR);
}

float beyond(int8_t v) {
    return std::abs(v) > kDeadZone ? static_cast<float>(v) : 0.0f;
}

float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

void camera_tool(CapsuleEffectWork* w) {
    tqCameraMoveWait();
    Vec3 target, offset;
    tqCameraTargetGet(&target);
    tqCameraOffsetGet(&offset);
    Vec3 pos = {target.x + offset.x, target.y + offset.y, target.z + offset.z};
    float rot[3];
    tqCameraRotGet(rot);
    float zoom = tqCameraZoomGet();
    const auto marker = static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, kMarker, nullptr, 0, 5, 0));
    tqModelPosSetV(marker, &pos);
    tqModelDispSet(marker, 0);
    bool markerShown = false;
    tqCameraFocusSet(static_cast<uint16_t>(marker));
    static const char* const kModes[3] = {"POSITION MODE", "ROTATE MODE", "DISP MODE"};
    int32_t mode = 0;
    float textX = 32.0f, textY = 50.0f;
    while (!both_shoulders()) {
        const uint16_t held = KyPadState.held[0];
        const uint16_t press = KyPadState.pressed[0];
        if (press & kPadX)
            mode = (mode + 1) % 3;
        if (press & kPadY) {
            markerShown = !markerShown;
            tqModelDispSet(marker, markerShown ? 1 : 0);
        }
        const float speed = (held & kPadL) ? 2.0f : (held & kPadR) ? 0.5f : 1.0f;
        const float sx = beyond(KyPadState.stickX[0]);
        const float sy = beyond(KyPadState.stickY[0]);
        if (mode == 0) {
            pos.z += -0.05f * sy * speed;
            if (press & kPadUp)
                pos.y += 25.0f * speed;
            if (press & kPadDown)
                pos.y -= 25.0f * speed;
        } else if (mode == 1) {
            rot[0] = wrap360(rot[0] + 0.05f * sy * speed);
            rot[1] = wrap360(rot[1]);
        } else {
            textX += 0.05f * sx;
            textY -= 0.05f * sy;
        }
        if (mode != 2) {
            if (press & kPadA)
                zoom += 25.0f * speed;
            if (press & kPadB)
                zoom -= 25.0f * speed;
        }
        const auto x = static_cast<int16_t>(36.0f + textX);
        KyPrint(x, static_cast<int16_t>(textY + 84.0f), 1.5f, "\xFD\x01%s", kModes[mode]);
        KyPrint(x, static_cast<int16_t>(textY + 96.0f), 1.5f, "\xFD\x01RX:%.4f RY:%.4f RZ:%.4f",
                rot[0], rot[1], rot[2]);
        KyPrint(x, static_cast<int16_t>(textY + 108.0f), 1.5f,
                "\xFD\x01"
                "CX:%.4f CY:%.4f CZ:%.4f",
                pos.x, pos.y, pos.z);
        KyPrint(x, static_cast<int16_t>(textY + 120.0f), 1.5f, "\xFD\x01ZM:%.4f", zoom);
        tqModelPosSetV(marker, &pos);
        const Vec3 to = {pos.x - offset.x, pos.y - offset.y, pos.z - offset.z};
        tqCameraTargetSetV(&to);
        tqCameraRotSet(rot[0], rot[1]);
        tqCameraZoomSet(zoom);
        KyPrcYield();
    }
    tqCameraFollowSet(1);
    const Vec3 to = {pos.x - offset.x, pos.y - offset.y, pos.z - offset.z};
    const Vec3 r = {rot[0], rot[1], rot[2]};
    tqCameraMoveTo(&to, &r, &offset, zoom, -1.0f, 1);
    tqCameraFocusAdd(w->user);
}

// The neighbours of a space: its links, then the spaces that link to it.
int32_t neighbours(int32_t space, int16_t* out) {
    int32_t n = 0;
    const int32_t links = tqMasuLinkNumGet(space);
    for (int32_t i = 0; i < links && n < TQ_MASU_MAX; ++i)
        out[n++] = static_cast<int16_t>(tqMasuLinkGet(space, i));
    int16_t from[TQ_MASU_FROM_MAX];
    const int32_t m = tqMasuLinkFrom(space, from, TQ_MASU_FROM_MAX);
    for (int32_t i = 0; i < m && n < TQ_MASU_MAX; ++i)
        out[n++] = from[i];
    return n;
}

float screen_angle(int32_t from, int32_t to) {
    Vec3 a, b;
    tqMasuPosGet(from, &a);
    tqMasuPosGet(to, &b);
    const float d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    Mtx34 view;
    tqCameraMtxGet(view);
    const float vx = view[0][0] * d[0] + view[0][1] * d[1] + view[0][2] * d[2];
    const float vy = view[1][0] * d[0] + view[1][1] * d[1] + view[1][2] * d[2];
    return std::atan2(vy, -vx) * kRadToDeg;
}

void cursor_follow(int16_t cursor, int16_t marker) {
    Vec3 at, screen;
    tqModelPosGet(marker, &at);
    Ky3DProjectToScreen(&at, 1, &screen);
    KyESprPosSet(cursor, screen.x, screen.y);
}

void warp_tool(CapsuleEffectWork* w) {
    int32_t cur = w->user >= 0 && w->user < 4 ? GwPlayer[w->user].space : 1;
    Vec3 at;
    tqPlayerPosGet(w->user, &at);
    const auto marker = static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, kMarker, nullptr, 0, 5, 0));
    tqModelPosSetV(marker, &at);
    tqModelDispSet(marker, 0);
    const Vec3 up = {0.0f, 100.0f, 0.0f};
    tqCameraMoveModel(marker, nullptr, &up, 3000.0f, -1.0f, 1);
    const int16_t cursor = tqCapsuleWorkSprAdd(&w->area, tqDataNumMap(kCursor), 2000, 0);
    KyESprLayerSet(cursor, 0);
    KyESprAttrSet(cursor, 1);
    KyESprBankSet(cursor, 0);
    KyESprDispOn(cursor);
    while (!both_shoulders()) {
        int16_t next[TQ_MASU_MAX];
        const int32_t n = neighbours(cur, next);
        const int8_t sx = KyPadState.stickX[0], sy = KyPadState.stickY[0];
        if ((std::abs(sx) > kDeadZone || std::abs(sy) > kDeadZone) && n > 0) {
            const float stick = std::atan2(static_cast<float>(sy), -static_cast<float>(sx)) * kRadToDeg;
            for (int32_t i = 0; i < n; ++i) {
                if (std::fabs(tqAngleDiffD(screen_angle(cur, next[i]), stick)) > 30.0f)
                    continue;
                Vec3 from, to;
                tqMasuPosGet(cur, &from);
                tqMasuPosGet(next[i], &to);
                cur = next[i];
                for (int32_t k = 1; k <= 18; ++k) {
                    const float t = static_cast<float>(k) / 18.0f;
                    tqModelPosSet(marker, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                                  from.z + (to.z - from.z) * t);
                    cursor_follow(cursor, marker);
                    KyPrcYield();
                }
                break;
            }
        }
        const uint16_t press = KyPadState.pressed[0];
        constexpr uint16_t kWarp[4] = {kPadA, kPadB, kPadX, kPadY};
        for (int32_t p = 0; p < 4; ++p)
            if (press & kWarp[p]) {
                GwPlayer[p].space = static_cast<int16_t>(cur);
                Vec3 pos;
                tqMasuPosGet(cur, &pos);
                tqPlayerPosSetV(p, &pos);
                tqPlayerSlotOne(p, cur, 1);
            }
        cursor_follow(cursor, marker);
        KyPrcYield();
    }
    tqCameraFollowSet(1);
    tqCameraFocusAdd(w->user);
}

} // namespace

extern "C" {
void tqCapsuleNullProc(void) {
    KyPrcEnd();
}
void tqCapsuleNullClean(void) {}

void tqCapsuleDebugCamProc(void) {
    CapsuleEffectWork* w = self_work();
    show_wait(w);
    camera_tool(w);
    KyPrcEnd();
}
void tqCapsuleDebugCamClean(void) {}

void tqCapsuleDebugWarpProc(void) {
    CapsuleEffectWork* w = self_work();
    show_wait(w);
    warp_tool(w);
    KyPrcEnd();
}
void tqCapsuleDebugWarpClean(void) {}

void tqCapsuleDebugListProc(void) {
    show_wait(self_work());
    tqCapsuleSearchTest();
    KyPrcEnd();
}
void tqCapsuleDebugListClean(void) {}

float tqAngleDiffD(float a, float b) {
    auto once = [](float x) {
        if (x < 0.0f)
            return x + 360.0f;
        return x >= 360.0f ? x - 360.0f : x;
    };
    float d = once(a) - once(b);
    if (d >= 180.0f)
        d -= 360.0f;
    else if (d <= -180.0f)
        d += 360.0f;
    return d;
}
}
