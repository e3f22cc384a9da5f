// The board camera: the record and its accessors, focus lists, timed moves, saved views,
// preset views, the camera object that drives the engine cameras and the sound listener,
// the layer hooks that give the two board cameras their own lights, and visibility.
// The orbit, the follow fit and the visibility test use the standard single-precision
// sine, cosine and tangent.
#include "src/board/scene/camera.h"

#include "runtime/config/window_policy.h"
#include "runtime/frame/event_log.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/gx_bridge/mtx_forwarders.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/objman.h"
#include "src/game/random.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/scene_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kEaseDefault = 0.15f;
constexpr float kTilt = -35.0f;
constexpr float kFovDefault = 30.0f;
constexpr float kFollowMin = 2400.0f;
constexpr uint16_t kCamerasMade = 3 | 4;
constexpr int16_t kZoomPresets[3][3] = {{-35, 1600, 30}, {-35, 2000, 30}, {-35, 2400, 30}};

tqCameraWork s_cam;
tqCameraWork s_saved[TQ_CAMERA_SAVE_MAX];
int32_t s_lastSaved; // 1-based, 0 none
int16_t s_lightSaved[2] = {-1, -1};
OMOBJECT* s_object;
// The listener reads these every update.
float s_listenPos[3];
float s_listenDir[3];

bool moving() {
    return KyFlagCheck(TQ_FLAG_CAMERA_MOVE) != 0;
}

float len(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 mul(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unchanged when zero.
Vec3 unit(const Vec3& v) {
    float l = len(v);
    return l > 0.0f ? mul(v, 1.0f / l) : v;
}
Vec3 lerp(const Vec3& a, const Vec3& b, float s) {
    return add(a, mul(sub(b, a), s));
}

void defaults(tqCameraWork* c) {
    *c = tqCameraWork{};
    c->mask = 3;
    c->fov = kFovDefault;
    c->near = 100.0f;
    c->far = 20000.0f;
    c->aspect = 1.2f;
    c->vpW = 640.0f;
    c->vpH = 480.0f;
    c->vpFar = 1.0f;
    c->up = {0.0f, 1.0f, 0.0f};
    c->rot[0] = kTilt;
    c->distance = 2400.0f;
    c->ease = kEaseDefault;
    c->moveLen = -1;
    c->calc = tqCameraCalcDefault;
}

void current_values(tqCameraMoveValues* v) {
    std::memcpy(v->rot, s_cam.rot, sizeof v->rot);
    v->target = s_cam.target;
    v->offset = s_cam.offset;
    v->distance = s_cam.distance;
    v->fov = s_cam.fov;
}

// A timed move from the current values to these; the ends not given keep the current ones.
void move_start(const Vec3& target, const Vec3* rot, const Vec3& offset, float distance,
                float fov, int32_t frames) {
    current_values(&s_cam.moveStart);
    tqCameraMoveValues& e = s_cam.moveEnd;
    e = s_cam.moveStart;
    if (rot) {
        e.rot[0] = rot->x;
        e.rot[1] = rot->y;
        e.rot[2] = rot->z;
    }
    e.target = target;
    e.offset = offset;
    if (distance >= 0.0f)
        e.distance = distance;
    if (fov >= 0.0f)
        e.fov = fov;
    s_cam.curve = 0;
    s_cam.moveCount = 0;
    s_cam.moveLen = static_cast<int16_t>(frames < 2 ? 1 : std::min(frames, 0x7FFF));
    KyFlagSet(TQ_FLAG_CAMERA_MOVE);
}

void focus_only(int32_t kind, int32_t id, const Vec3& pos) {
    s_cam.focusNum = 1;
    s_cam.focus[0] = {kind, id, pos};
}

// Appends an entry; a ninth is ignored.
void focus_push(int32_t kind, int32_t id, const Vec3& pos) {
    s_cam.flags |= TQ_CAMERA_FOLLOW;
    s_cam.ease = kEaseDefault;
    if (!moving())
        s_cam.offset = {0.0f, 0.0f, 0.0f};
    if (s_cam.focusNum < 0 || s_cam.focusNum >= TQ_CAMERA_FOCUS_MAX)
        return;
    s_cam.focus[s_cam.focusNum++] = {kind, id, pos};
}

void player_offset() {
    if (!moving())
        s_cam.offset = {0.0f, 100.0f, 0.0f};
}

Vec3 focus_point(const tqCameraFocus& f) {
    Vec3 p = f.pos;
    if (f.kind == TQ_FOCUS_MODEL)
        tqModelPosGet(static_cast<int16_t>(f.id), &p);
    else if (f.kind == TQ_FOCUS_SPACE)
        tqMasuPosGet(f.id, &p);
    return p;
}

// The middle of the box around the focus points; the points are written to pts.
Vec3 focus_centre(Vec3* pts, int32_t* count) {
    int32_t n = std::clamp(s_cam.focusNum, 0, static_cast<int32_t>(TQ_CAMERA_FOCUS_MAX));
    Vec3 lo{}, hi{};
    for (int32_t i = 0; i < n; ++i) {
        Vec3 p = focus_point(s_cam.focus[i]);
        pts[i] = p;
        if (i == 0) {
            lo = hi = p;
            continue;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    *count = n;
    return mul(add(lo, hi), 0.5f);
}

float curve_of(uint16_t curve, float t) {
    const float q = 90.0f * t * kDegToRad;
    switch (curve) {
    case 1:
        return std::sin(q);
    case 2:
        return std::sin(q) * std::sin(q);
    case 3:
        return 1.0f - std::cos(q);
    case 4:
        return (1.0f - std::cos(q)) * (1.0f - std::cos(q));
    default:
        return t;
    }
}

void move_step() {
    tqCameraWork& c = s_cam;
    ++c.moveCount;
    if (c.moveCount >= c.moveLen)
        KyFlagReset(TQ_FLAG_CAMERA_MOVE);
    const float t = c.moveLen > 0 ? static_cast<float>(c.moveCount) / c.moveLen : 1.0f;
    const float s = curve_of(c.curve, std::min(t, 1.0f));
    const tqCameraMoveValues& a = c.moveStart;
    const tqCameraMoveValues& b = c.moveEnd;
    Vec3 goal = b.target;
    if (c.focusNum > 0) {
        Vec3 pts[TQ_CAMERA_FOCUS_MAX];
        int32_t n;
        goal = focus_centre(pts, &n);
    }
    c.offset = lerp(a.offset, b.offset, s);
    goal = add(goal, c.offset);
    c.fov = a.fov + (b.fov - a.fov) * s;
    c.distance = a.distance + (b.distance - a.distance) * s;
    for (int i = 0; i < 3; ++i)
        c.rot[i] = tqAngleLerp(a.rot[i], b.rot[i], s);
    c.target = lerp(a.target, goal, s);
}

// The distance at which a focus point fits the view around m.
float fit_of(const Vec3& p, const Vec3& m, const Vec3& axis, const Vec3& f, float aspect,
             float tanHalf) {
    Vec3 q = sub(p, mul(axis, dot(axis, p) - dot(axis, m)));
    float s = dot(f, sub(q, m));
    float e = len(sub(q, add(m, mul(f, s)))) / aspect;
    return e / tanHalf - s;
}

void follow_step() {
    tqCameraWork& c = s_cam;
    Vec3 pts[TQ_CAMERA_FOCUS_MAX];
    int32_t n;
    Vec3 m = focus_centre(pts, &n);
    float need = -1.0f;
    if (n >= 2) {
        const float rx = c.rot[0] * kDegToRad, ry = c.rot[1] * kDegToRad;
        const Vec3 f = {-std::cos(rx) * std::sin(ry), std::sin(rx), -std::cos(rx) * std::cos(ry)};
        const Vec3 u = {0.0f, 1.0f, 0.0f};
        const Vec3 a = unit(cross(u, f));
        const Vec3 b = unit(cross(a, f));
        const float tanHalf = std::tan(c.fov / 2.0f * kDegToRad);
        need = 0.0f;
        for (int32_t i = 0; i < n; ++i) {
            need = std::max(need, fit_of(pts[i], m, a, f, 1.0f, tanHalf));
            need = std::max(need, fit_of(pts[i], m, b, f, c.aspect, tanHalf));
        }
        need = std::max(need * 1.3f, kFollowMin);
    }
    m = add(m, c.offset);
    const bool follow = (c.flags & TQ_CAMERA_FOLLOW) != 0;
    const float e = follow ? c.ease : 1.0f;
    c.target = add(c.target, mul(sub(m, c.target), e));
    if (need >= 0.0f)
        c.distance = follow ? c.distance + (need - c.distance) * 0.2f : need;
}

void projection_apply() {
    tqCameraWork& c = s_cam;
    const float aspect = c.aspect * widescreen_x_scale();
    const float width = static_cast<float>(widescreen_render_width());
    Ky3DCameraPerspectiveSet(c.mask, c.fov, c.near, c.far, aspect);
    Ky3DCameraViewportSet(c.mask, c.vpX, c.vpY, width, c.vpH, c.vpNear, c.vpFar);
    if (widescreen_active()) {
        Ky3DCameraScissorSet(c.mask, static_cast<int32_t>(c.vpX), static_cast<int32_t>(c.vpY),
                             static_cast<int32_t>(width), static_cast<int32_t>(c.vpH));
        Ky3DCamera[0].aspect = aspect;
        Ky3DCamera[0].vp[2] = width;
        Ky3DCamera[0].scissor[2] = static_cast<int16_t>(width);
    }
}

int16_t light_state(int32_t light) {
    return Ky3DLightState(&Ky3DLight[light]);
}
void light_state_set(int32_t light, int16_t state) {
    Ky3DLight[light].kind = static_cast<uint8_t>(state & 0xFF);
    Ky3DLight[light].flags = static_cast<uint8_t>((state >> 8) & 0xFF);
}

// Camera 0 sees light 0, camera 1 light 1.
void hook_camera0(int32_t) {
    w01_probe_draw();
    if (s_lightSaved[0] != -1)
        light_state_set(0, s_lightSaved[0]);
    if (light_state(1) != -1) {
        s_lightSaved[1] = light_state(1);
        light_state_set(1, -1);
    }
}
void hook_camera1(int32_t slot) {
    if (light_state(0) != -1) {
        s_lightSaved[0] = light_state(0);
        light_state_set(0, -1);
    }
    if (s_lightSaved[1] != -1)
        light_state_set(1, s_lightSaved[1]);
    Ky3DCameraRestore(slot);
}
void hook_camera2(int32_t slot) {
    Ky3DCameraRestore(slot);
}

void view_matrix(Mtx34 out) {
    MTXLookAt(out, &s_cam.eye, &s_cam.up, &s_cam.target);
}
} // namespace

extern "C" {
void tqCameraInit(void) {
    w01_probe_reset(GwSystem.board >> 3);
    std::memset(s_saved, 0, sizeof s_saved);
    defaults(&s_cam);
    s_lastSaved = 0;
    Ky3DCamSwitchSet(0);
    Ky3DCameraCreate(kCamerasMade);
    Ky3DCamera[2].pos = {0.0f, 0.0f, 0.0f};
    Ky3DCamera[2].target = {0.0f, 0.0f, -100.0f};
    Ky3DCameraScissorSet(s_cam.mask, static_cast<int32_t>(s_cam.vpX),
                         static_cast<int32_t>(s_cam.vpY), widescreen_render_width(),
                         static_cast<int32_t>(s_cam.vpH));
    s_listenPos[0] = 0.0f;
    s_listenPos[1] = 0.0f;
    s_listenPos[2] = 100000.0f;
    s_listenDir[0] = 0.0f;
    s_listenDir[1] = 0.0f;
    s_listenDir[2] = -1.0f;
    KyAudListenerSet(s_listenPos, s_listenDir, 8000.0f, 1000.0f, 0.0f, 5000.0f, 5000.0f);
    s_object = nullptr;
    if (KYPROCESS* man = tqBoardObjManGet()) {
        s_object = omAddObj(man, 0x7E00, 0, 0, -1, tqCameraObjFunc);
        omObjStatSet(s_object, OM_STAT_NOSTOP);
    }
    Ky3DLayerHookSet(1, 0, hook_camera0);
    Ky3DLayerHookSet(2, 0, hook_camera1);
    Ky3DLayerHookSet(4, 0, hook_camera2);
    s_lightSaved[0] = s_lightSaved[1] = -1;
}

void tqCameraObjFunc(OMOBJECT* object) {
    w01_probe_tick();
    if (tqBoardClosing()) {
        if (KYPROCESS* man = tqBoardObjManGet())
            omDelObj(man, object);
        if (object == s_object)
            s_object = nullptr;
        return;
    }
    if (tqBoardStopCheck()) {
        if (widescreen_active())
            projection_apply();
        return;
    }
    projection_apply();
    if (moving())
        move_step();
    else if (s_cam.focusNum > 0)
        follow_step();
    (s_cam.calc ? s_cam.calc : tqCameraCalcDefault)(&s_cam);
    s_cam.flags |= TQ_CAMERA_UPDATED;
    Ky3DCameraPosSetV(s_cam.mask, &s_cam.eye, &s_cam.up, &s_cam.target);
    const Vec3 dir = unit(sub(s_cam.target, s_cam.eye));
    s_listenPos[0] = s_cam.eye.x;
    s_listenPos[1] = s_cam.eye.y;
    s_listenPos[2] = s_cam.eye.z;
    s_listenDir[0] = dir.x;
    s_listenDir[1] = dir.y;
    s_listenDir[2] = dir.z;
    KyAudListenerUpdate();
}

void tqCameraCalcDefault(tqCameraWork* c) {
    const float rx = c->rot[0] * kDegToRad, ry = c->rot[1] * kDegToRad;
    const float d = c->distance;
    c->eye = {c->target.x + d * (std::cos(rx) * std::sin(ry)), c->target.y + d * -std::sin(rx),
              c->target.z + d * (std::cos(rx) * std::cos(ry))};
    c->up = {std::sin(ry) * std::sin(rx), std::cos(rx), std::cos(ry) * std::sin(rx)};
    if (!(c->flags & TQ_CAMERA_SHAKE))
        return;
    c->eye.x += (KyRandF() - 0.5f) * c->shakeAmp;
    c->eye.y += (KyRandF() - 0.5f) * c->shakeAmp;
    c->eye.z += (KyRandF() - 0.5f) * c->shakeAmp;
    if (c->shakeFrames-- <= 1) {
        c->flags &= static_cast<uint8_t>(~TQ_CAMERA_SHAKE);
        c->shakeFrames = 0;
        c->shakeAmp = 0.0f;
    }
}

tqCameraWork* tqCameraGet(void) {
    return &s_cam;
}
void tqCameraZoomSet(float distance) {
    s_cam.distance = distance;
}
float tqCameraZoomGet(void) {
    return s_cam.distance;
}
void tqCameraRotSet(float x, float y) {
    s_cam.rot[0] = x;
    s_cam.rot[1] = y;
}
void tqCameraRotSetV(const float* xy) {
    tqCameraRotSet(xy[0], xy[1]);
}
void tqCameraRotGet(float* out) {
    std::memcpy(out, s_cam.rot, sizeof s_cam.rot);
}
void tqCameraTargetSet(float x, float y, float z) {
    s_cam.target = {x, y, z};
    s_cam.focusNum = 0;
}
void tqCameraTargetSetV(const Vec3* target) {
    tqCameraTargetSet(target->x, target->y, target->z);
}
void tqCameraTargetGet(Vec3* out) {
    *out = s_cam.target;
}
void tqCameraPosSet(float x, float y, float z) {
    s_cam.eye = {x, y, z};
}
void tqCameraPosSetV(const Vec3* pos) {
    s_cam.eye = *pos;
}
void tqCameraPosGet(Vec3* out) {
    *out = s_cam.eye;
}
void tqCameraOffsetSet(float x, float y, float z) {
    s_cam.offset = {x, y, z};
}
void tqCameraOffsetSetV(const Vec3* offset) {
    s_cam.offset = *offset;
}
void tqCameraOffsetGet(Vec3* out) {
    *out = s_cam.offset;
}
void tqCameraCurveSet(int32_t curve) {
    s_cam.curve = static_cast<uint16_t>(curve < 0 ? 0 : std::min(curve, 0xFFFF));
}
int32_t tqCameraCurveGet(void) {
    return s_cam.curve;
}
void tqCameraDirGet(Vec3* out) {
    *out = unit(sub(s_cam.target, s_cam.eye));
}
void tqCameraDirToGet(const Vec3* point, Vec3* out) {
    *out = unit(sub(*point, s_cam.eye));
}
void tqCameraCalcSet(tqCameraCalcFunc calc) {
    s_cam.calc = calc ? calc : tqCameraCalcDefault;
}
void tqCameraMaskSet(uint16_t mask) {
    s_cam.mask = mask;
}
void tqCameraFovSet(float fov) {
    s_cam.fov = fov;
}
void tqCameraScissorSet(int32_t x, int32_t y, int32_t w, int32_t h) {
    Ky3DCameraScissorSet(s_cam.mask, x, y, w, h);
}
void tqCameraNearFarSet(float near, float far) {
    s_cam.near = near;
    s_cam.far = far;
}
void tqCameraNearFarGet(float* near, float* far) {
    if (near)
        *near = s_cam.near;
    if (far)
        *far = s_cam.far;
}
void tqCameraMtxGet(Mtx34 out) {
    view_matrix(out);
}
void tqCameraInvMtxGet(Mtx34 out) {
    Mtx34 view;
    view_matrix(view);
    if (!mtx_fwd_inverse(view, out))
        mtx_fwd_identity(out);
}
void tqCameraFollowSet(int32_t on) {
    s_cam.flags = static_cast<uint8_t>(on ? s_cam.flags | TQ_CAMERA_FOLLOW
                                          : s_cam.flags & ~TQ_CAMERA_FOLLOW);
}
void tqCameraEaseSet(float ease) {
    s_cam.ease = ease < 0.0f ? kEaseDefault : ease;
}
void tqCameraExtraSet(int32_t frames, float amplitude) {
    s_cam.flags |= TQ_CAMERA_SHAKE;
    s_cam.shakeFrames = frames;
    s_cam.shakeAmp = amplitude;
}
void tqCameraExtraClear(void) {
    s_cam.flags &= static_cast<uint8_t>(~TQ_CAMERA_SHAKE);
    s_cam.shakeFrames = 0;
    s_cam.shakeAmp = 0.0f;
}

int32_t tqCameraVisible(const Vec3* point, float radius) {
    tqCameraCull cull;
    tqCameraCullGet(&cull);
    return tqCameraCullTest(&cull, point, radius);
}

void tqCameraCullGet(tqCameraCull* out) {
    out->ready = (s_cam.flags & TQ_CAMERA_UPDATED) != 0;
    if (!out->ready)
        return;
    view_matrix(out->view);
    const float half = s_cam.fov / 2.0f * kDegToRad;
    out->tanHalf = std::tan(half);
    out->cosHalf = std::cos(half);
    out->xScale = widescreen_x_scale();
}

void tqCameraFocusClear(void) {
    s_cam.focusNum = 0;
}
void tqCameraFocusPointSet(const Vec3* point) {
    s_cam.focusNum = 0;
    focus_push(TQ_FOCUS_POINT, 0, *point);
}
void tqCameraFocusPointAdd(const Vec3* point) {
    focus_push(TQ_FOCUS_POINT, 0, *point);
}
void tqCameraFocusAdd(int32_t player) {
    s_cam.focusNum = 0;
    if (player < 0)
        return;
    focus_push(TQ_FOCUS_MODEL, static_cast<int16_t>(tqPlayerModelGet(player)), {});
    player_offset();
}
void tqCameraFocusPlayerAdd(int32_t player) {
    if (player < 0)
        return;
    focus_push(TQ_FOCUS_MODEL, static_cast<int16_t>(tqPlayerModelGet(player)), {});
    player_offset();
}
void tqCameraFocusModelAdd(int16_t model) {
    focus_push(TQ_FOCUS_MODEL, model, {});
}
void tqCameraFocusSet(uint16_t model) {
    s_cam.focusNum = 0;
    if (model & 0x8000)
        return;
    focus_push(TQ_FOCUS_MODEL, static_cast<int16_t>(model), {});
}
void tqCameraFocusSpaceSet(int32_t space) {
    s_cam.focusNum = 0;
    if (space < 0)
        return;
    focus_push(TQ_FOCUS_SPACE, space, {});
}
void tqCameraFocusAdd2(int32_t space) {
    focus_push(TQ_FOCUS_SPACE, space, {});
}

void tqCameraMoveTo(const Vec3* target, const Vec3* rot, const Vec3* offset, float distance,
                    float fov, int16_t frames) {
    const Vec3 to = target ? *target : s_cam.target;
    move_start(to, rot, offset ? *offset : Vec3{0.0f, 0.0f, 0.0f}, distance, fov, frames);
    if (target)
        focus_only(TQ_FOCUS_POINT, 0, *target);
}

void tqCameraMovePlayer(int16_t player, const Vec3* rot, const Vec3* offset, float distance,
                        float fov, int16_t frames) {
    if (player < 0) {
        move_start(s_cam.target, rot, offset ? *offset : s_cam.offset, distance, fov, frames);
        return;
    }
    Vec3 pos;
    tqPlayerPosGet(player, &pos);
    move_start(pos, rot, offset ? *offset : Vec3{0.0f, 100.0f, 0.0f}, distance, fov, frames);
    focus_only(TQ_FOCUS_MODEL, static_cast<int16_t>(tqPlayerModelGet(player)), {});
}

void tqCameraMoveModel(int16_t model, const Vec3* rot, const Vec3* offset, float distance,
                       float fov, int16_t frames) {
    if (model < 0) {
        move_start(s_cam.target, rot, offset ? *offset : s_cam.offset, distance, fov, frames);
        return;
    }
    Vec3 pos;
    tqModelPosGet(model, &pos);
    move_start(pos, rot, offset ? *offset : Vec3{0.0f, 0.0f, 0.0f}, distance, fov, frames);
    focus_only(TQ_FOCUS_MODEL, model, {});
}

void tqCameraMoveSpace(int16_t space, const Vec3* rot, const Vec3* offset, float distance,
                       float fov, int16_t frames) {
    if (space < 0) {
        move_start(s_cam.target, rot, offset ? *offset : s_cam.offset, distance, fov, frames);
        return;
    }
    Vec3 pos;
    tqMasuPosGet(space, &pos);
    move_start(pos, rot, offset ? *offset : Vec3{0.0f, 0.0f, 0.0f}, distance, fov, frames);
    focus_only(TQ_FOCUS_SPACE, space, {});
}

int32_t tqCameraMoveDone(void) {
    return moving() ? 0 : 1;
}

void tqCameraMoveWait(void) {
    while (moving())
        KyPrcYield();
    KyPrcYield();
}

void tqCameraMoveFinish(void) {
    if (!moving())
        return;
    KyFlagReset(TQ_FLAG_CAMERA_MOVE);
    const tqCameraMoveValues& e = s_cam.moveEnd;
    s_cam.fov = e.fov;
    s_cam.distance = e.distance;
    std::memcpy(s_cam.rot, e.rot, sizeof s_cam.rot);
    s_cam.target = e.target;
    s_cam.offset = e.offset;
    s_cam.moveCount = s_cam.moveLen;
}

int32_t tqCameraSave(void) {
    for (int32_t i = 0; i < TQ_CAMERA_SAVE_MAX; ++i)
        if (!(s_saved[i].flags & TQ_CAMERA_UPDATED)) {
            s_saved[i] = s_cam;
            s_lastSaved = i + 1;
            return i + 1;
        }
    return TQ_CAMERA_SAVE_MAX + 1;
}

void tqCameraRestore(int16_t slot, int16_t frames) {
    if (slot < 1 || slot > TQ_CAMERA_SAVE_MAX)
        return;
    tqCameraWork& v = s_saved[slot - 1];
    if (!(v.flags & TQ_CAMERA_UPDATED))
        return;
    v.flags &= static_cast<uint8_t>(~TQ_CAMERA_UPDATED);
    const Vec3 rot = {v.rot[0], v.rot[1], v.rot[2]};
    const int32_t n = std::clamp(v.focusNum, 0, static_cast<int32_t>(TQ_CAMERA_FOCUS_MAX));
    move_start(n == 0 ? v.target : s_cam.target, &rot, v.offset, v.distance, v.fov,
               std::max<int32_t>(1, frames));
    s_cam.focusNum = n;
    std::memcpy(s_cam.focus, v.focus, sizeof s_cam.focus);
}

void tqCameraRestoreLast(int16_t frames) {
    tqCameraRestore(static_cast<int16_t>(s_lastSaved), frames);
}

void tqCameraViewPlayerFrames(int16_t player, int32_t zoomClass, int16_t frames) {
    const Vec3 rot = {kTilt, 0.0f, 0.0f};
    tqCameraMovePlayer(player, &rot, nullptr, tqCameraZoomPresetDist(zoomClass), kFovDefault,
                       frames);
}
void tqCameraViewPlayer(int16_t player, int32_t zoomClass) {
    tqCameraViewPlayerFrames(player, zoomClass, 21);
}
void tqCameraViewPlayerNoFocus(int16_t player, int32_t zoomClass) {
    tqCameraViewPlayerFrames(player, zoomClass, -1);
}
void tqCameraZoomPresetGet(int32_t zoomClass, int16_t* out) {
    if (zoomClass < 0 || zoomClass > 2)
        return;
    std::memcpy(out, kZoomPresets[zoomClass], sizeof kZoomPresets[zoomClass]);
}
// A class outside 0..2 answers -1, which a move reads as "keep the distance".
float tqCameraZoomPresetDist(int32_t zoomClass) {
    if (zoomClass < 0 || zoomClass > 2)
        return -1.0f;
    return kZoomPresets[zoomClass][1];
}
int32_t tqCameraZoomClassGet(void) {
    const float d = s_cam.distance;
    if (d <= 1600.0f)
        return 0;
    if (d <= 2000.0f)
        return 1;
    if (d <= 2400.0f)
        return 2;
    return 0;
}
float tqCameraTiltDefault(void) {
    return kTilt;
}
void tqCameraClass3Hook(int32_t, int32_t, int32_t, int32_t) {}
}
