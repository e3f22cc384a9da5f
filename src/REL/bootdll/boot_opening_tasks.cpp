// The opening's scene tasks: the turning stage, the hosts, the faces and the props.
#include "src/REL/bootdll/boot_opening.h"

#include "src/game/kyaud.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "src/game/scene3d/vxm_data.h"

#include <cmath>
#include <cstring>

namespace bootdll {

namespace {
constexpr int32_t kRoot = 0, kHostObj = 11; // host 1's object; host 2's follows
constexpr double kOvershoot = 1.3054;

double sind(double degrees) {
    return sin(degrees * M_PI / 180.0);
}
double cosd(double degrees) {
    return cos(degrees * M_PI / 180.0);
}

VXMObject* stage_obj(int32_t object) {
    if (Op.stage < 0 || object < 0 || object >= OP_STAGE_OBJ_MAX)
        return nullptr;
    VXMObject* o = Ky3DModelObjPtrGet(Op.stage, kOpStageObj[object]);
    return o && o->name && o->name[0] ? o : nullptr;
}

void prop_scale(int32_t prop, double x, double y, double z) {
    if (Op.prop[prop] >= 0)
        Ky3DModelScaleSet(Op.prop[prop], static_cast<float>(x), static_cast<float>(y),
                          static_cast<float>(z));
}

void prop_show(int32_t prop, float x, float y, float z) {
    int16_t m = Op.prop[prop];
    if (m < 0)
        return;
    Ky3DModelAttrReset(m, KY3D_ATTR_DISPOFF);
    Ky3DModelPosSet(m, x, y, z);
    Ky3DModelScaleSet(m, 0, 0, 0);
}

Vec3 book_pos() {
    Vec3 p = {0, 0, 0};
    if (Op.book >= 0)
        Ky3DModelPosGet(Op.book, &p);
    return p;
}

// The pop-in curve: a rise with an overshoot over 70 % of n frames, frame k of n.
double overshoot(double amplitude, double k, double n) {
    double span = 0.7 * n;
    if (k <= 0)
        return 0;
    if (k >= span)
        k = span;
    return amplitude * kOvershoot * sind(130.0 * k / span);
}

// Props 3 and 4 grow to half size over n frames, prop 3 with an overshoot.
void props34_grow(uint32_t n) {
    for (uint32_t k = 1; k <= n; ++k) {
        double s3 = 0.5 * kOvershoot * sind(130.0 * k / n), s4 = 0.5 * sind(90.0 * k / n);
        prop_scale(2, s3, s3, 0.5);
        prop_scale(3, s4, s4, 0.5);
        KyPrcYield();
    }
}

// Faces of characters from..9 changing at random intervals for `frames` frames: faces
// 7i + first and 7i + first + 1 in turn, each wait from `lo` frames for `spread` more.
void faces_changing(uint32_t frames, int32_t from, int32_t first, uint32_t lo, uint32_t spread,
                    bool shrinking) {
    int32_t wait[10], count[10];
    for (int32_t i = 0; i < 10; ++i) {
        wait[i] = static_cast<int32_t>(KyRandMod(30));
        count[i] = 0;
    }
    int32_t n = static_cast<int32_t>(frames);
    for (int32_t k = 0; k < n - 10; ++k) {
        for (int32_t i = from; i < 10; ++i) {
            if (--wait[i] > 0)
                continue;
            TaskStart(TaskFace, static_cast<uint32_t>(i),
                      static_cast<uint32_t>(7 * i + first + (count[i] & 1)));
            ++count[i];
            uint32_t s = shrinking ? static_cast<uint32_t>((1.0 - double(k) / n) * spread) : spread;
            wait[i] = static_cast<int32_t>(lo + (s ? KyRandMod(s) : 0));
        }
        KyPrcYield();
    }
    KyPrcSleepTicks(11);
}
} // namespace

void StageObjRotZ(int32_t object, float z) {
    if (VXMObject* o = stage_obj(object))
        o->node.base.rot.z = o->node.cur.rot.z = z;
}

float StageObjRotZGet(int32_t object) {
    VXMObject* o = stage_obj(object);
    return o ? o->node.base.rot.z : 0;
}

void StageObjScale(int32_t object, float x, float y) {
    if (VXMObject* o = stage_obj(object)) {
        o->node.base.scale.x = o->node.cur.scale.x = x;
        o->node.base.scale.y = o->node.cur.scale.y = y;
    }
}

void HostSet(int32_t host, float angle) {
    if (host < 0 || host > 1)
        return;
    Op.hostAngle[host] = angle;
    float x, y;
    HostPlace(angle, &x, &y);
    if (VXMObject* o = stage_obj(kHostObj + host)) {
        o->node.base.pos.x = o->node.cur.pos.x = x;
        o->node.base.pos.y = o->node.cur.pos.y = y;
    }
}

namespace {
void host_turn(uint32_t host, uint32_t angle_bits) {
    float from = Op.hostAngle[host], to;
    memcpy(&to, &angle_bits, sizeof to);
    for (int32_t k = 1; k <= 20; ++k) {
        HostSet(static_cast<int32_t>(host), static_cast<float>(from + (to - from) * sind(90.0 * k / 20)));
        KyPrcYield();
    }
}

void host_turn_start(uint32_t host, float angle) {
    uint32_t bits;
    memcpy(&bits, &angle, sizeof bits);
    TaskStart(host_turn, host, bits);
}
} // namespace

void TaskRootTurner(uint32_t, uint32_t) {
    int32_t stage = -1, t = 0;
    float r0 = 0;
    for (;;) {
        if (Op.stageNo != stage) {
            stage = Op.stageNo;
            t = 0;
            r0 = StageObjRotZGet(kRoot);
        }
        float r;
        switch (stage) {
        case 0:
            if (t <= 1000) {
                r = static_cast<float>(-200.0 * sind(90.0 * t / 1000));
                StageObjRotZ(kRoot, r);
                HostSet(0, r > -120 ? -45.0f : -225.0f);
                HostSet(1, -135);
                Op.rootAngle = r;
            }
            break;
        case 2:
            if (t < 31) {
                r = static_cast<float>(-200.0 + 20.0 * sind(90.0 * t / 30));
                StageObjRotZ(kRoot, r);
            }
            if (t == 1)
                host_turn_start(1, -150);
            if (t == 15)
                host_turn_start(0, -210);
            break;
        case 3:
        case 4:
        case 5:
            if (t <= 30) {
                const float target = stage == 3 ? -200.0f : stage == 4 ? -160.0f : -180.0f;
                r = static_cast<float>(r0 + (target - r0) * sind(90.0 * t / 30));
                StageObjRotZ(kRoot, r);
            }
            break;
        default:
            break;
        }
        ++t;
        KyPrcYield();
    }
}

void TaskHostBob(uint32_t frames, uint32_t) {
    float amplitude = 10;
    for (int32_t k = 0;; ++k) {
        if (k > static_cast<int32_t>(frames) - 10 && amplitude > 0)
            amplitude -= 1;
        float root = StageObjRotZGet(kRoot);
        float z1 = static_cast<float>(-root + amplitude * sind(5.0 * k));
        float z2 = static_cast<float>(-root + amplitude * cosd(5.0 * k));
        StageObjRotZ(kHostObj, z1);
        StageObjRotZ(kHostObj + 1, z2);
        KyPrcYield();
    }
}

void TaskIdleFaces(uint32_t frames, uint32_t) {
    faces_changing(frames, 0, 0, 30, 20, false);
}

void TaskTalkingFaces(uint32_t frames, uint32_t) {
    faces_changing(frames, 0, 2, 20, 30, false);
}

void TaskExcitedFaces(uint32_t frames, uint32_t) {
    // Character 0 on its own timer: faces 5 and 6 in turn, then its extra face.
    TaskStart(
        [](uint32_t, uint32_t) {
            for (int32_t k = 0, n = 0; k < 240; k += 10, ++n) {
                FaceShow(0, 5 + (n & 1));
                KyPrcSleepTicks(10);
            }
            FaceShow(0, 78);
        },
        0, 0);
    faces_changing(frames, 1, 5, 10, 40, true);
}

void TaskHostFaces(uint32_t frames, uint32_t) {
    FaceShow(OP_HOST_TEX, 71);
    FaceShow(OP_HOST_TEX + 1, 75);
    for (uint32_t k = 12, n = 1; k <= frames; k += 12, ++n) {
        KyPrcSleepTicks(12);
        FaceShow(OP_HOST_TEX, 70 + ((n + 1) & 1));
        FaceShow(OP_HOST_TEX + 1, 74 + ((n + 1) & 1));
    }
    FaceShow(OP_HOST_TEX, 70);
    FaceShow(OP_HOST_TEX + 1, 74);
}

void TaskPropFloat(uint32_t, uint32_t) {
    for (int32_t k = 0;; k = (k + 1) % 720) {
        for (int32_t p = 2; p < 4; ++p)
            if (Op.prop[p] >= 0)
                Ky3DModelPosSet(Op.prop[p], static_cast<float>(Op.propAnchor[0] + 3.0 * sind(k / 2.0)),
                                static_cast<float>(Op.propAnchor[1] + 5.0 * sind(k)),
                                Op.propAnchor[2]);
        KyPrcYield();
    }
}

void TaskTalk(uint32_t object, uint32_t frames) {
    const int32_t host = static_cast<int32_t>(object & 0xFF) - 10;
    if (host < 0 || host > 1)
        return;
    const int32_t first = (host ? 74 : 70) + ((object & 0x8000) ? 2 : 0);
    Op.talkStop = 0;
    FaceShow(OP_HOST_TEX + host, first + 1);
    int32_t n = 0;
    for (uint32_t k = 0; k < frames && !Op.talkStop; ++k) {
        if (k % 7 == 6) {
            ++n;
            FaceShow(OP_HOST_TEX + host, first + ((n + 1) & 1));
            float s = (Op.talkScaleOff || !(n & 1)) ? 1.0f : 1.2f;
            StageObjScale(kHostObj + host, s, s);
        }
        KyPrcYield();
    }
    FaceShow(OP_HOST_TEX + host, first + 1);
    StageObjScale(kHostObj + host, 1, 1);
}

void TaskPose(uint32_t face, uint32_t) {
    for (uint32_t i = 0; i < 10; ++i)
        TaskStart(TaskFace, i, 7 * i + face);
    KyPrcSleepTicks(10);
}

void TaskFace(uint32_t tex, uint32_t face) {
    KyPrcSleepTicks(5);
    FaceShow(static_cast<int32_t>(tex), static_cast<int32_t>(face));
}

void TaskProp1PopIn(uint32_t frames, uint32_t) {
    Vec3 b = book_pos();
    prop_show(0, b.x + 30, b.y - 45, b.z + 20);
    KyAudSePlay(1200);
    const double n = frames;
    for (uint32_t k = 1; k <= frames; ++k) {
        prop_scale(0, overshoot(0.9, k - 0.3 * n, n), overshoot(0.9, k, n), 1);
        KyPrcYield();
    }
}

void TaskProp1PopOut(uint32_t frames, uint32_t) {
    for (uint32_t k = 1; k <= frames; ++k) {
        double s = 0.9 * (1.0 - sind(90.0 * k / frames));
        prop_scale(0, s, s, 1);
        KyPrcYield();
    }
}

void TaskProp2PopIn(uint32_t frames, uint32_t) {
    Vec3 b = book_pos();
    for (int32_t p = 1; p < 4; ++p)
        if (Op.prop[p] >= 0)
            Ky3DModelAttrReset(Op.prop[p], KY3D_ATTR_DISPOFF);
    prop_show(1, b.x + 30, b.y - 45, b.z + 50);
    Op.propAnchor[0] = 0, Op.propAnchor[1] = b.y + 45, Op.propAnchor[2] = b.z + 100;
    prop_scale(2, 0, 0, 0);
    prop_scale(3, 0, 0, 0);
    const uint32_t half = frames / 2;
    const double h = half;
    for (uint32_t k = 1; k <= half; ++k) {
        double late = overshoot(0.9, k - 0.3 * h, h), early = overshoot(0.9, k, h);
        prop_scale(1, late, early, late);
        KyPrcYield();
    }
    KyAudSePlay(1201);
    props34_grow(half);
}

void TaskPropsAway(uint32_t frames, uint32_t) {
    const uint32_t half = frames / 2;
    for (uint32_t k = 1; k <= half; ++k) {
        double s = 0.5 * (1.0 - sind(90.0 * k / half));
        prop_scale(2, s, s, 0.5);
        prop_scale(3, s, s, 0.5);
        KyPrcYield();
    }
    for (uint32_t k = 1; k <= half; ++k) {
        double s = 0.9 * (1.0 - sind(90.0 * k / half));
        prop_scale(1, s, s, s);
        KyPrcYield();
    }
}

void TaskProps34PopIn(uint32_t frames, uint32_t) {
    Vec3 b = book_pos();
    prop_show(2, b.x, 80, b.z + 150);
    prop_show(3, b.x, 80, b.z + 150);
    Op.propAnchor[0] = b.x, Op.propAnchor[1] = 80, Op.propAnchor[2] = b.z + 150;
    KyAudSePlay(1202);
    props34_grow(frames);
}

void TaskFinale(uint32_t, uint32_t) {
    const int16_t p3 = Op.prop[2];
    if (p3 < 0)
        return;
    Vec3 rot;
    Ky3DModelRotGet(p3, &rot);
    for (int32_t k = 1; k <= 60; ++k) {
        Ky3DModelRotSet(p3, rot.x, rot.y, static_cast<float>(30.0 * sind(720.0 * k / 60)));
        KyPrcYield();
    }
    Ky3DModelRotGet(p3, &rot);
    for (int32_t k = 1; k <= 30; ++k) {
        Ky3DModelRotSet(p3, rot.x, static_cast<float>(720.0 * (1.0 - cosd(90.0 * k / 30))), rot.z);
        if (k == 5)
            KyAudSePlay(1203);
        KyPrcYield();
    }
    KyAudSePlay(1201);
    Vec3 from;
    Ky3DModelPosGet(p3, &from);
    if (Op.finale >= 0) {
        Ky3DModelAttrReset(Op.finale, KY3D_ATTR_DISPOFF);
        Ky3DModelPosSetV(Op.finale, &from);
        Ky3DMotionTimeSet(Op.finale, 0);
    }
    KyPrcSleepTicks(20);
    Ky3DModelRotGet(p3, &rot);
    const Vec3 to = {0, -40, 500};
    for (int32_t k = 1; k <= 60; ++k) {
        double s = 1.0 - cosd(90.0 * k / 60);
        float x = static_cast<float>(from.x + (to.x - from.x) * s);
        float y = static_cast<float>(from.y + (to.y - from.y) * s - 100.0 * sind(180.0 * k / 50));
        float z = static_cast<float>(from.z + (to.z - from.z) * s);
        Ky3DModelPosSet(p3, x, y, z);
        Ky3DModelRotSet(p3, rot.x, rot.y, static_cast<float>(20.0 * k / 60));
        Op.propAnchor[0] = x, Op.propAnchor[1] = y, Op.propAnchor[2] = z;
        if (k == 5)
            KyAudSePlay(1204);
        KyPrcYield();
    }
}

} // namespace bootdll
