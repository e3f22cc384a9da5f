// The star carry capsule (kind 6): a carrier flies in, loops round the user, picks the
// user up by its hook, flies to the board's star space, sets the user down there and
// leaves; then the star purchase is offered. A trail object sheds sparkles behind it.
#include "src/board/capsules/capsule_kinds.h"
#include "src/board/capsules/capsule_kinds_internal.h"
#include "src/board/capsules/fx/capsule_fx.h"

#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/sysobj.h"

using namespace capsule_kinds;

namespace {

constexpr uint16_t kNoMotion = 0xFFFF;
constexpr uint32_t kLoop = 0x40000001;
enum : int32_t { kStarSpace = 7, kMaxStars = 999 };

// Tilt about x, vertical and forward offset below the hook, by character.
struct Hang {
    float tilt, vertical, forward;
};
constexpr Hang kHang[14] = {
    {0, -130, 30},   {0, -135, 30},   {-20, -120, 80}, {0, -130, 30}, {0, -120, 40},
    {-20, -130, 80}, {0, -140, 30},   {0, -100, 50},   {0, -105, 70}, {-10, -130, 30},
    {0, -100, 50},   {-10, -130, 30}, {-10, -130, 30}, {-10, -130, 30},
};

// A character number from a save may lie past the table: the first row then.
const Hang& hang_of(int32_t player) {
    const int32_t c = (GwPlayer[player].flag1 >> 3) & 0xF;
    return kHang[c < 14 ? c : 0];
}

Vec3 add(const Vec3& a, float x, float y, float z) {
    return Vec3{a.x + x, a.y + y, a.z + z};
}

Vec3 bezier(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    Vec3 out;
    tqBezier2V(t, &p0.x, &p1.x, &p2.x, &out.x);
    return out;
}

// The translation of the hook object's world matrix; a carrier without the hook gives the
// engine's stand-in point.
Vec3 hook_point(int16_t carrier) {
    Mtx34 m = {};
    ObjPosGet(tqModelIdGet(carrier), "itemhook_C", m);
    return Vec3{m[0][3], m[1][3], m[2][3]};
}

// The first star space by number, else the user's own space.
int32_t target_space(int32_t user) {
    const int32_t n = tqMasuCountGet();
    for (int32_t s = 1; s <= n; ++s)
        if (tqMasuTypeGet(s) == kStarSpace)
            return s;
    return GwPlayer[user].space;
}

// Hangs the user below the hook, facing the heading.
void hang_at(int32_t user, const Hang& h, const Vec3& hook, float heading) {
    tqPlayerPosSet(user, hook.x + h.forward * sind(heading), hook.y + h.vertical,
                   hook.z + h.forward * cosd(heading));
    tqPlayerRotSet(user, h.tilt, heading, 0.0f);
}

void carry_proc(void) {
    CapsuleEffectWork* w = self_work();
    const int32_t user = w->user;
    const Hang& hang = hang_of(user);
    w->detach[kDetachDrift] = tqFxDriftCreate();
    KyPrcYield();
    w->detach[kDetachBurst] = tqFxBurstCreate();
    KyPrcYield();
    w->detach[kDetachPulse] = tqFxPulseCreate();
    tqCapsuleWorkMotionAdd(&w->area, user, 0x930022, 0);
    const uint16_t hanging = tqCapsuleWorkMotionAdd(&w->area, user, 0x93003F, 0);
    tqCapsuleWorkDirWait(w);

    static const uint32_t kMotions[] = {0xD0002, 0xD0003, 0xFFFFFFFFu};
    const auto carrier =
        static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, 0xD0001, kMotions, 0, 5, 0));
    tqModelLayerSet(carrier, 3);
    tqModelMotionSet(carrier, 1, kLoop);
    tqModelDispSet(carrier, 0);
    const auto capsule =
        static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, 0xC0044, nullptr, 0, 5, 0));
    tqModelDispSet(capsule, 0);
    Vec3 p;
    tqPlayerPosGet(user, &p);

    const int32_t target = target_space(user);
    tqModelPosSetV(capsule, &p);
    const Vec3 lift{0.0f, 100.0f, 0.0f};
    tqCameraMoveModel(capsule, nullptr, &lift, -1.0f, -1.0f, 21);
    tqCameraMoveWait();

    effect_model_set(w, carrier);
    OMOBJECT* trail = copy_obj_add(w, tqCapsuleCarryTrailObj);
    const int32_t engine = tqSePlay(1052);

    const Vec3 c0 = add(p, 0, 250, 0), c1 = add(p, 0, 50, 500), c2 = add(p, 0, 550, 0),
               c3 = add(p, 0, 450, -300), c4 = add(p, 0, 250, -100);
    tqCapsuleUseShow(user, 6);
    omPlayerRumble(user, 20, 4, 4);
    for (int32_t s = tqCapsuleUseShowState(user); s >= 0 && s < 2; s = tqCapsuleUseShowState(user))
        KyPrcYield();
    tqModelDispSet(carrier, 1);

    for (int32_t k = 0; k <= 90; ++k) {
        const float t = static_cast<float>(k) / 90.0f;
        tqModelRotSet(carrier, 45.0f - 405.0f * t, 0.0f, 0.0f);
        const Vec3 at = t < 0.5f ? bezier(sind(180.0f * t), c0, c1, c2)
                                 : bezier(cosd(90.0f - 180.0f * (t - 0.5f)), c2, c3, c4);
        tqModelPosSetV(carrier, &at);
        KyPrcYield();
    }

    tqCapsuleCoinBonus(user, 6, 1);
    tqCapsulePlayerTurnWait(user, 180.0f);
    KyPrcSleepTicks(15);
    tqSePlay(956);
    win_wait(2, 0x350003, 1);
    tqCapsuleNotice(3, carrier, 1, 0, 0);
    win_wait(2, 0x350004, 1);

    Vec3 d{c4.x - p.x, c4.y - p.y, c4.z - p.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0.0f)
        d = Vec3{d.x / len, d.y / len, d.z / len};
    const Vec3 q2{p.x + 50.0f * d.x, p.y + 200.0f, p.z + 50.0f * d.z - 100.0f};
    const Vec3 q1 = add(c4, 0, -200, 50);
    tqPlayerMotionShift(user, 4, 0.0f, 8.0f, 0);
    tqPlayerObjDispSet(user, 0);

    for (int32_t k = 0; k <= 30; ++k) {
        const float t = static_cast<float>(k) / 30.0f;
        const Vec3 at = bezier(t, c4, q1, q2);
        tqModelPosSetV(carrier, &at);
        tqPlayerPosSet(user, p.x, p.y + 200.0f * sind(180.0f * t), p.z);
        tqPlayerRotSet(user, 0.0f, 180.0f - 180.0f * t, 0.0f);
        KyPrcYield();
    }
    tqModelPosSetV(carrier, &q2);
    tqModelMotionShift(carrier, 2, 0.0f, 8.0f, kLoop);
    if (hanging != kNoMotion)
        tqPlayerMotionShift(user, hanging, 0.0f, 15.0f, kLoop);
    omPlayerRumble(user, 20, 7, 3);

    for (int32_t k = 0; k <= 24; ++k) {
        const float j = static_cast<float>(k) / 24.0f;
        const Vec3 h = hook_point(carrier);
        const float dip = 25.0f * sind(180.0f * j);
        tqPlayerPosSet(user, p.x + j * (h.x - p.x), p.y + j * (h.y + hang.vertical - p.y) - dip,
                       p.z + j * (h.z + hang.forward - p.z));
        Vec3 rot;
        tqPlayerRotGet(user, &rot);
        tqPlayerRotSet(user, j * hang.tilt, rot.y, rot.z);
        tqModelPosSet(carrier, q2.x, q2.y - dip, q2.z);
        KyPrcYield();
    }

    omPlayerRumble(user, 180, 4, 4);
    for (int32_t k = 0; k < 90; ++k) {
        const float j = static_cast<float>(k) / 90.0f;
        const float a = 180.0f * j;
        const float r = 300.0f * sind(90.0f * j);
        tqModelPosSet(carrier, q2.x + r * sind(a), q2.y + 550.0f * j, q2.z + r * cosd(a));
        tqModelRotSet(carrier, 0.0f, a, 0.0f);
        hang_at(user, hang, hook_point(carrier), a);
        KyPrcYield();
    }

    tqModelDispSet(carrier, 0);
    tqPlayerDispSet(user, 0);
    tqDissolveOutN(1);
    tqPlayerSlotOne(user, target, 1);
    GwPlayer[user].space = static_cast<int16_t>(target);
    Vec3 t;
    tqMasuPosGet(target, &t);
    tqModelPosSet(carrier, t.x, t.y + 750.0f, t.z);
    tqModelRotSet(carrier, 0.0f, 0.0f, 0.0f);
    tqCameraMoveSpace(static_cast<int16_t>(target), nullptr, &lift, -1.0f, -1.0f, -1);
    tqCameraMoveWait();
    tqDissolveIn();
    omPlayerRumble(user, 180, 4, 4);
    tqModelDispSet(carrier, 1);
    tqPlayerDispSet(user, 1);

    const Vec3 b = add(t, 0, 100, -50);
    float heading = 0.0f;
    for (int32_t i = 0; i < 150; ++i) {
        const float j = static_cast<float>(i) / 150.0f;
        const float r = 200.0f * sind(180.0f * j);
        const float a = 360.0f * j + 180.0f;
        tqModelPosSet(carrier, b.x + 2.0f * r * sind(a), b.y + 650.0f * (1.0f - j),
                      b.z + r * cosd(a));
        tqModelRotSet(carrier, 0.0f, a + 180.0f, 0.0f);
        heading = a + 180.0f;
        hang_at(user, hang, hook_point(carrier), heading);
        KyPrcYield();
    }
    tqPlayerMotionShift(user, 1, 0.0f, 8.0f, kLoop);
    for (int32_t k = 0; k < 8; ++k) {
        const float l = 1.0f - static_cast<float>(k) / 7.0f;
        const Vec3 h = hook_point(carrier);
        const Vec3 hung{h.x + hang.forward * sind(heading), h.y + hang.vertical,
                        h.z + hang.forward * cosd(heading)};
        tqPlayerPosSet(user, t.x + l * (hung.x - t.x), t.y + l * (hung.y - t.y),
                       t.z + l * (hung.z - t.z));
        tqPlayerRotSet(user, l * hang.tilt, heading, 0.0f);
        KyPrcYield();
    }
    tqPlayerPosSetV(user, &t);
    tqPlayerRotSet(user, 0.0f, heading, 0.0f);
    tqPlayerObjDispSet(user, 1);
    tqModelMotionShift(carrier, 1, 0.0f, 8.0f, kLoop);
    frames_wait(30);
    tqPlayerIdle(user);
    tqCapsuleNotice(3, carrier, 1, 0, 0);
    win_wait(2, 0x350005, 1);

    Vec3 u, from;
    tqPlayerPosGet(user, &u);
    tqModelPosGet(carrier, &from);
    const float n = std::fabs(u.z - from.z);
    float spin = 0.0f;
    for (int32_t k = 0; k < 120; ++k) {
        const float l = static_cast<float>(k) / 120.0f;
        const float a = 360.0f * l + 180.0f;
        if (l < 0.2f)
            spin = 5.0f * l;
        tqModelPosSet(carrier, u.x + (600.0f * l + n) * sind(a), from.y + 650.0f * l,
                      u.z + (300.0f * l + n) * cosd(a));
        tqModelRotSet(carrier, 0.0f, a + 180.0f - 90.0f * spin, 0.0f);
        KyPrcYield();
    }

    tqModelDispSet(carrier, 0);
    if (!tqBoardClosing() && trail)
        trail->work[0] = 1;
    tqSeStop(engine);
    tqCapsulePlayerTurnWait(user, 0.0f);
    tqCameraMoveWait();
    tqCapsulePlayerMotionWait(user, 1, kLoop, 1);
    tqCameraViewPlayer(static_cast<int16_t>(user), 0);
    tqCameraMoveWait();

    if (tqPlayerStarGet(user) < kMaxStars)
        tqStarSpaceExec(user, GwPlayer[user].space);
    else
        win_wait(0, 0x27000A + ((GwSystem.phase & TQ_PHASE_NIGHT) >> 1), tqHostVoiceGet());
    KyPrcEnd();
}

} // namespace

extern "C" {
void tqCapsuleCarryTrailObj(OMOBJECT* object) {
    auto* w = static_cast<CapsuleEffectWork*>(object->data);
    if (tqBoardClosing() || object->work[0] || !w) {
        omDelObj(tqBoardObjManGet(), object);
        return;
    }
    if (object->work[1]++ & 1)
        return;
    const auto carrier = static_cast<int16_t>(effect_model_get(w));
    Vec3 at, rot;
    tqModelPosGet(carrier, &at);
    tqModelRotGet(carrier, &rot);
    at.y += 50.0f;
    const float ox = (rnd() - 0.5f) * 150.0f;
    const float oy = (rnd() - 0.5f) * 100.0f;
    const float oz = -(0.5f * rnd() + 1.0f) * 100.0f;
    const Vec3 off = turned(Vec3{ox, oy, oz}, rot.x, rot.y, rot.z);
    at.x += off.x;
    at.y += off.y;
    at.z += off.z;
    uint8_t colour[4];
    tqFxPaletteColor(colour, static_cast<int32_t>(tqRand(0x8000)));
    OMOBJECT* burst = w->detach[kDetachBurst];
    if (!burst)
        return;
    const Vec3 still{0.0f, 0.0f, 0.0f};
    const auto frames = static_cast<int32_t>((0.5f * rnd() + 1.0f) * 60.0f);
    const float size = (0.05f * rnd() + 0.15f) * 100.0f;
    const float spin = 0.02f * rnd() + 0.05f;
    const int32_t index =
        tqFxBurstSpawn(burst, &at, &still, frames, size, spin, 0.0816667f, colour);
    if (index >= 0)
        tqFxParticleModeSet(burst, index, 1, 90);
}

void tqCapsuleStarCarryProc(void) {
    carry_proc();
}
void tqCapsuleStarCarryClean(void) {}
}
