// The mode-select scene objects: the stage with its sky, the six buildings with their
// sounds, the two hosts and their jump, and the cursor marker that carries the label.
#include "src/REL/mdseldll/mdsel.h"

#include "features/features.h"
#include "src/game/data.h"
#include "src/game/kyaud.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

OMOBJECT* MdSelStageObj;
OMOBJECT* MdSelBuildingObj;
OMOBJECT* MdSelHostObj[2];
OMOBJECT* MdSelMarkerObj;
int16_t MdSelLabelGrp = -1;
int16_t MdSelBuildingState = MDSEL_BUILDINGS_IDLE;
MDSELJUMP MdSelJump[2];

namespace {
constexpr uint32_t kLoop = uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_LOOP;
constexpr uint32_t kPause = uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_PAUSE;
constexpr float kPi = 3.14159265f;
constexpr float kJumpT = MDSEL_JUMP_FRAMES;

// The buildings' one-shot sound marks (a bit per sound) and building 5's running sound.
uint8_t s_build_sounds[MDSEL_MODES];
bool s_build_loop_on;
int32_t s_build_loop_se = -1;

void* read(uint32_t num) {
    return KyDataSelHeapReadNum(num, OM_OVL_TAG, 2);
}

int16_t model(uint32_t num, uint16_t layer) {
    void* data = read(num);
    int16_t id = data ? Ky3DModelCreate(data) : int16_t{-1};
    if (id >= 0) {
        Ky3DModelCameraSet(id, 1);
        Ky3DModelLayerSet(id, layer);
    }
    return id;
}

int16_t motion(int16_t mdl, uint32_t num) {
    void* data = mdl >= 0 ? read(num) : nullptr;
    return data ? Ky3DModelMotionCreate(mdl, data) : int16_t{-1};
}

void slots_clear(OMOBJECT* o) {
    for (uint16_t i = 0; i < o->mtncnt; ++i)
        o->motion[i] = -1;
}

OMOBJECT* add(OMOBJFUNC setup) {
    OMOBJECT* o = omAddObj(MdSelObjMan, 4096, 16, 16, -1, setup);
    if (o) {
        slots_clear(o);
        omObjStatSet(o, OM_STAT_NOCOPY);
    }
    return o;
}

// The sky's stretched objects, by name prefix.
int star_name(const char* name) {
    return strncmp(name, "star", 4) == 0;
}
int cloud_name(const char* name) {
    return strncmp(name, "cloud", 5) == 0;
}

void stage_setup(OMOBJECT* o) {
    for (int i = 0; i < 3; ++i) {
        o->model[i] = model(0x990000 + static_cast<uint32_t>(i), 0);
        if (o->model[i] >= 0)
            Ky3DModelAttrSet(o->model[i], kLoop);
    }
    if (o->model[1] >= 0)
        jbx_ws_track_model_mdsel(o->model[1]);
    if (int16_t sky = o->model[2]; sky >= 0) {
        float x = jbx_ws_extend_group_mdsel(sky, "sora");
        jbx_ws_stretch_object_mdsel_a(sky, star_name, 1, x);
        jbx_ws_stretch_object_mdsel_b(sky, cloud_name, 2, x, 350 + x);
        jbx_ws_tile_strip(sky, "sora", 3000, 512, 93, 95, 4.0f);
    }
    o->func = nullptr;
}

// Building i stands on the cell of mode i.
float building_pan(int16_t mode) {
    int16_t column, row;
    if (!MdSelModeCell(mode, &column, &row))
        return 64;
    Vec3 s;
    Ky3DProjectToScreen(&MdSelCellPos[row * 3 + column], 1, &s);
    return std::clamp(64 + 16 * (s.x - 288) / 288, 48.0f, 72.0f);
}

void building_sound(int16_t i, int bit, int32_t se) {
    if (s_build_sounds[i] & (1 << bit))
        return;
    s_build_sounds[i] |= static_cast<uint8_t>(1 << bit);
    if (i >= 1 && i <= 4)
        KyAudSePlayPan(se, static_cast<uint8_t>(building_pan(i)));
    else
        KyAudSePlay(se);
}

void building_loop(int16_t i, bool on) {
    int16_t m = MdSelBuildingObj ? MdSelBuildingObj->model[i] : int16_t{-1};
    if (m < 0)
        return;
    if (on) {
        Ky3DModelAttrSet(m, kLoop);
        Ky3DModelAttrReset(m, kPause);
    } else {
        Ky3DModelAttrReset(m, kLoop);
    }
}

void building_frame(OMOBJECT* o) {
    for (int16_t i = 0; i < MDSEL_MODES; ++i) {
        if (o->model[i] < 0)
            continue;
        float m = Ky3DMotionTimeGet(o->model[i]);
        if (m < 5)
            s_build_sounds[i] = 0;
        switch (i) {
        case 0:
            if (m > 80)
                building_sound(i, 0, 1188);
            break;
        case 1:
            if (m > 60)
                building_sound(i, 0, 1189);
            break;
        case 2:
            if (m > 10)
                building_sound(i, 0, 1190);
            break;
        case 3:
            if (m > 10)
                building_sound(i, 0, 1193);
            if (m > 50)
                building_sound(i, 1, 1193);
            if (m > 130)
                building_sound(i, 2, 1193);
            break;
        case 4:
            if (m > 10)
                building_sound(i, 0, 1191);
            if (m > 90)
                building_sound(i, 1, 1192);
            break;
        default:
            if (m > 5 && m < 195) {
                if (!s_build_loop_on)
                    s_build_loop_se = KyAudSePlay(1194);
                s_build_loop_on = true;
            } else if (s_build_loop_on) {
                KyAudSeStop(s_build_loop_se);
                s_build_loop_on = false;
            }
            break;
        }
    }
    for (int16_t i = 0; i < MDSEL_MODES; ++i)
        if (!(MdSelCursorActive == 1 && i == MdSelMode))
            building_loop(i, false);
    for (int16_t k = 0; k < MDSEL_MODES; ++k)
        if (KyRandByte() == 32) {
            building_loop(k, true);
            break;
        }
}

void building_setup(OMOBJECT* o) {
    for (int i = 0; i < MDSEL_MODES; ++i) {
        o->model[i] = model(0x990003 + static_cast<uint32_t>(i), 0);
        if (o->model[i] >= 0)
            Ky3DModelAttrSet(o->model[i], kPause);
        s_build_sounds[i] = 0;
    }
    s_build_loop_on = false;
    MdSelBuildingState = MDSEL_BUILDINGS_IDLE;
    o->func = building_frame;
}

void host_setup(OMOBJECT* o, int16_t host) {
    const uint32_t base = host == 0 ? 0x990013 : 0x990019;
    const uint32_t motions = host == 0 ? 0x990014 : 0x99001B;
    int16_t m = o->model[0] = model(base, 1);
    if (host == 1) {
        o->model[1] = model(0x99001A, 1);
        if (m >= 0 && o->model[1] >= 0)
            HookSet(m, "gN01m1-itemhook_R", o->model[1]);
    }
    for (int i = 0; i < 5; ++i)
        o->motion[i] = motion(m, motions + static_cast<uint32_t>(i));
    if (m >= 0) {
        if (o->motion[0] >= 0)
            Ky3DMotionSet(m, o->motion[0]);
        Ky3DModelAttrSet(m, kLoop);
        float sx = host == 0 ? -1 : 1;
        Ky3DModelPosSet(m, 1150 * sx, 350, -1000);
        Ky3DModelRotSet(m, 0, -15 * sx, 0);
        Ky3DModelScaleSet(m, 5, 5, 5);
    }
    o->func = nullptr;
}

void host_left_setup(OMOBJECT* o) {
    host_setup(o, 0);
}
void host_right_setup(OMOBJECT* o) {
    host_setup(o, 1);
}

float approach(float cur, float goal, float k) {
    return ((k - 1) * cur + goal) / k;
}

void marker_frame(OMOBJECT* o) {
    int16_t m = o->model[0];
    if (m < 0)
        return;
    Vec3 p, r, s;
    Ky3DModelPosGet(m, &p);
    Ky3DModelRotGet(m, &r);
    Ky3DModelScaleGet(m, &s);
    p = {approach(p.x, MdSelMarkerGoal.x, 3), approach(p.y, MdSelMarkerGoal.y, 3),
         approach(p.z, MdSelMarkerGoal.z, 3)};
    Ky3DModelPosSetV(m, &p);
    Ky3DModelRotSet(m, r.x, r.y, approach(r.z, 0, 5));
    float sc = approach(s.x, 1.5f, 3);
    Ky3DModelScaleSet(m, sc, sc, sc);

    MdSelLabelScale = approach(MdSelLabelScale, 1, 5);
    if (MdSelLabelGrp < 0)
        return;
    Vec3 screen;
    MdSelLabelPoint(MdSelCell(), &screen);
    KySprPosSet(MdSelLabelGrp, 0, screen.x, screen.y);
    KySprScaleSet(MdSelLabelGrp, 0, MdSelLabelScale, MdSelLabelScale);
}

void marker_setup(OMOBJECT* o) {
    int16_t m = o->model[0] = model(0x990009, 1);
    if (m >= 0) {
        Ky3DModelAttrSet(m, kLoop);
        Ky3DModelAttrSet(m, KY3D_ATTR_DISPOFF);
    }
    o->func = marker_frame;
}
} // namespace

extern "C" {
void MdSelStageCreate(void) {
    MdSelStageObj = add(stage_setup);
}
void MdSelBuildingCreate(void) {
    MdSelBuildingObj = add(building_setup);
}
void MdSelHostCreate(void) {
    MdSelHostObj[0] = add(host_left_setup);
    MdSelHostObj[1] = add(host_right_setup);
}
void MdSelMarkerCreate(void) {
    MdSelMarkerObj = add(marker_setup);
}

void MdSelLabelPoint(int16_t cell, Vec3* screen) {
    const Vec3& c = MdSelCellPos[cell];
    bool front = cell >= 3;
    Vec3 p{c.x / (front ? 1.5f : 2.0f), cell == 1 ? c.y - 200 : c.y, c.z};
    Ky3DProjectToScreen(&p, 1, screen);
    if (front)
        screen->y -= 100;
}

void MdSelBuildingSet(int16_t a) {
    if (a == -1) {
        MdSelBuildingState = MDSEL_BUILDINGS_IDLE;
        for (int16_t i = 0; i < MDSEL_MODES; ++i)
            building_loop(i, false);
        return;
    }
    if (MdSelMode == MdSelBuildingState)
        return;
    MdSelBuildingState = MdSelMode;
    for (int16_t i = 0; i < MDSEL_MODES; ++i)
        building_loop(i, i == MdSelMode);
}

void MdSelHostMotion(int16_t host, int16_t mot, float blend, uint32_t loop) {
    OMOBJECT* o = MdSelHostObj[host];
    if (!o || o->model[0] < 0 || o->motion[mot] < 0)
        return;
    Ky3DMotionShiftSet(o->model[0], o->motion[mot], 0, blend, loop);
}

float MdSelHostJumpScale(float t) {
    if (t <= 0)
        return 5;
    if (t >= kJumpT)
        return 0.25f;
    return 5 - 4.75f * t / kJumpT;
}

void MdSelHostJumpStart(int16_t host, const Vec3* p0, const Vec3* p1, const Vec3* p2, int32_t se) {
    OMOBJECT* o = MdSelHostObj[host];
    if (!o)
        return;
    MDSELJUMP& j = MdSelJump[host];
    j.p0 = *p0;
    j.p1 = *p1;
    j.p2 = *p2;
    j.t = 0;
    j.se = KyAudSePlay(se);
    o->func = MdSelHostJump;
}

void MdSelHostJump(OMOBJECT* o) {
    int16_t host = o == MdSelHostObj[1] ? 1 : 0;
    MDSELJUMP& j = MdSelJump[host];
    int16_t m = o->model[0];
    if (m >= 0) {
        float s = MdSelHostJumpScale(j.t);
        Ky3DModelScaleSet(m, s, s, s);
        Vec3 old, now, rot;
        Ky3DModelPosGet(m, &old);
        ModBezier2V(&j.p0, &j.p1, &j.p2, std::clamp(j.t / kJumpT, 0.0f, 1.0f), &now);
        Ky3DModelPosSetV(m, &now);
        Ky3DModelRotGet(m, &rot);
        float heading = -180 / kPi * atan2f(old.x - now.x, -(old.z - now.z));
        float yaw = rot.y;
        while (yaw - heading > 180)
            yaw -= 360;
        while (heading - yaw > 180)
            yaw += 360;
        if (yaw != heading)
            yaw = (14 * yaw + heading) / 15;
        Ky3DModelRotSet(m, rot.x, yaw, rot.z);
        MdSelTrailSet(static_cast<int16_t>(4 + host), &now, 1, static_cast<int16_t>(5 + host));
    }
    if (j.t == 45) {
        KyAudSeStop(j.se);
        j.se = KyAudSePlay(host == 0 ? 1149 : 1147);
    }
    j.t += 1;
    if (j.t > kJumpT) {
        KyAudSeStop(j.se);
        j.se = -1;
        MdSelTrailSet(static_cast<int16_t>(4 + host), nullptr, 0, 0);
        o->func = nullptr;
    }
}
}
