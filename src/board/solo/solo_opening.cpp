// The single-player opening: the camera flies back from the star to the start space, the
// host arrives on a curve trailing sparkles, explains the game and flies off. A human
// player skips it with START once it has become skippable.
#include "src/board/host/host_scripts.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/banner.h"
#include "src/board/screens/windows.h"
#include "src/board/solo/solo_opening.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/sprite.h"
#include "src/game/wipe.h"

#include <cmath>
#include <cstdio>
#include <cstring>

tqSoloOpening tqSoloOpen;

namespace {
constexpr uint16_t kPri = 0x200C;
constexpr uint32_t kStack = 0x4000;
constexpr uint8_t kHostMotions[] = {1, 4, 5, 6, 7, 10, 12, 15, 17, 19, 20, 0xFF};
constexpr int32_t kFlightSe = 1093;
constexpr float kStep = 20.0f; // units the camera target advances a frame
constexpr float kDeg = 3.14159265f / 180.0f;

void proc_end(void) {
    tqSoloOpen.proc = nullptr;
}

void yield_n(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        KyPrcYield();
}

bool human_start() {
    for (int32_t p = 0; p < 4; ++p) {
        if (GwPlayer[p].flag1 & 4)
            continue;
        int32_t port = GwPlayer[p].padPort & 3;
        if (KyPadState.error[port] == 0 && (KyPadState.pressed[port] & 0x1000))
            return true;
    }
    return false;
}

float speed_at(const tq_hermite_seg& s, float t) {
    float dx = tqHermiteD(s.p0.x, s.p1.x, s.m0.x, s.m1.x, t);
    float dy = tqHermiteD(s.p0.y, s.p1.y, s.m0.y, s.m1.y, t);
    float dz = tqHermiteD(s.p0.z, s.p1.z, s.m0.z, s.m1.z, t);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The distance along the segment to t: a 10-panel trapezoid sum of the speed.
float distance_to(const tq_hermite_seg& s, float t) {
    float h = t / 10.0f, sum = 0.5f * (speed_at(s, 0.0f) + speed_at(s, t));
    for (int k = 1; k < 10; ++k)
        sum += speed_at(s, h * static_cast<float>(k));
    return sum * h;
}

Vec3 point_of(const float* pts, int32_t i) {
    return {pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]};
}

void camera_fly(int32_t corners) {
    float travelled = 0.0f, guess = 0.0f;
    for (int32_t i = 0; i + 1 < corners;) {
        tq_hermite_seg s = tq_solo_segment(tqSoloOpen.corners, corners, i);
        float len = tqSoloOpen.lengths[i];
        float t = tq_solo_param_at(s, travelled, guess);
        Vec3 at;
        tqHermite(&s.p0, &s.p1, &s.m0, &s.m1, &at, t);
        tqCameraTargetSetV(&at);
        travelled += kStep;
        if (travelled >= len) {
            travelled -= len;
            guess = t - 1.0f;
            ++i;
        } else {
            guess = t;
        }
        KyPrcYield();
    }
}

Vec3 bezier4(const Vec3 (&c)[5], float t) {
    Vec3 p[5];
    memcpy(p, c, sizeof p);
    for (int n = 4; n > 0; --n)
        for (int k = 0; k < n; ++k)
            p[k] = {p[k].x + (p[k + 1].x - p[k].x) * t, p[k].y + (p[k + 1].y - p[k].y) * t,
                    p[k].z + (p[k + 1].z - p[k].z) * t};
    return p[0];
}

void host_at(const Vec3& at) {
    tqModelPosSetV(tqHostModelGet(tqSoloOpen.host), &at);
    tqSoloOpen.hostPos = at;
}

// One of the host's three lines, kept as the skip's window while it is shown.
void host_line(int32_t voice, int32_t mes) {
    tqVoicePlay(voice);
    int32_t w = tqWinOpen(2, mes, 6);
    float pos[2] = {0.0f, 0.0f};
    tqWinPosGet(w, pos);
    tqWinPosSet(w, static_cast<int16_t>(pos[0]), static_cast<int16_t>(pos[1] - 35.0f));
    tqSoloOpen.win = w;
    tqWinWait(w);
    tqSoloOpen.win = -1;
}

int32_t greeting() {
    int32_t board = GwSystem.board >> 3;
    return board >= 6 && board <= 8 ? 0x2C0000 + board : 0;
}

void arrival(const Vec3& s) {
    const Vec3 c[5] = {{s.x + 800.0f, s.y - 100.0f, s.z + 2000.0f},
                       {s.x - 700.0f, s.y - 100.0f, s.z},
                       {s.x - 700.0f, s.y + 600.0f, s.z},
                       {s.x - 400.0f, s.y + 600.0f, s.z},
                       {s.x - 200.0f, s.y, s.z}};
    Vec3 prev = c[0];
    int16_t m = tqHostModelGet(tqSoloOpen.host);
    for (int32_t i = 0; i <= 180; ++i) {
        Vec3 at = bezier4(c, static_cast<float>(i) / 180.0f);
        host_at(at);
        float yaw = std::atan2(at.x - prev.x, at.z - prev.z) / kDeg;
        if (i == 150)
            tqModelMotionShift(m, 4, 0.0f, 16.0f, 0x40000001);
        if (i > 150)
            yaw *= 1.0f - static_cast<float>(i - 150) / 30.0f;
        tqModelRotYSet(m, yaw);
        prev = at;
        KyPrcYield();
    }
}
} // namespace

tq_hermite_seg tq_solo_segment(const float* corners, int32_t count, int32_t i) {
    auto at = [&](int32_t k) { return point_of(corners, k < 0 ? 0 : k >= count ? count - 1 : k); };
    tq_hermite_seg s;
    s.p0 = at(i);
    s.p1 = at(i + 1);
    Vec3 a = at(i - 1), b = at(i + 2);
    s.m0 = {(s.p1.x - a.x) / 2, (s.p1.y - a.y) / 2, (s.p1.z - a.z) / 2};
    s.m1 = {(b.x - s.p0.x) / 2, (b.y - s.p0.y) / 2, (b.z - s.p0.z) / 2};
    return s;
}

float tq_solo_segment_length(const tq_hermite_seg& s) {
    // Simpson's rule over 16 intervals: the trapezoid and midpoint sums at step 1/8.
    const float h = 1.0f / 8.0f;
    float trap = 0.5f * (speed_at(s, 0.0f) + speed_at(s, 1.0f)), mid = 0.0f;
    for (int k = 1; k < 8; ++k)
        trap += speed_at(s, h * static_cast<float>(k));
    for (int k = 0; k < 8; ++k)
        mid += speed_at(s, h * (static_cast<float>(k) + 0.5f));
    return (2.0f * mid * h + trap * h) / 3.0f;
}

float tq_solo_param_at(const tq_hermite_seg& s, float travelled, float guess) {
    float t = guess;
    for (int n = 0; n < 10; ++n) {
        float v = speed_at(s, t);
        if (std::fabs(v) < 0.1f)
            v = 1.0f;
        float next = t - (distance_to(s, t) - travelled) / v;
        if (next == t)
            break;
        t = next;
    }
    return t;
}

int32_t tq_solo_corners(const float* points, int32_t n, float* out) {
    if (n <= 0)
        return 0;
    if (n == 1) {
        memcpy(out, points, 3 * sizeof(float));
        memcpy(out + 3, points, 3 * sizeof(float));
        return 2;
    }
    int32_t k = 0;
    memcpy(out, points, 3 * sizeof(float));
    ++k;
    for (int32_t i = 1; i + 1 < n; ++i) {
        Vec3 a = point_of(points, i - 1), b = point_of(points, i), c = point_of(points, i + 1);
        Vec3 u = {b.x - a.x, b.y - a.y, b.z - a.z}, v = {c.x - b.x, c.y - b.y, c.z - b.z};
        float lu = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        float lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (lu <= 0.0f || lv <= 0.0f)
            continue;
        float dot = (u.x * v.x + u.y * v.y + u.z * v.z) / (lu * lv);
        if (dot < 0.7f) {
            memcpy(out + 3 * k, points + 3 * i, 3 * sizeof(float));
            ++k;
        }
    }
    memcpy(out + 3 * k, points + 3 * (n - 1), 3 * sizeof(float));
    return k + 1;
}

extern "C" {
void tqSoloTrailHook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    static constexpr uint32_t kColor[4] = {0x80FFFFFF, 0x8000FF80, 0x80FFFF80, 0x80FF80FF};
    if (frame == 0) {
        for (int32_t i = 0; i < w->count; ++i) {
            w->particles[i].age = -1;
            w->particles[i].size = 0.0f;
        }
        w->user1 = 1;
    }
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.age < 0) {
            if (tqRand(100) > 4)
                continue;
            float u = static_cast<float>(KyRand() & 0xFFFF) / 65536.0f;
            p.live = static_cast<int16_t>((u * 0.4f + 0.4f) * 60.0f);
            Vec3 d = {KyRandF() - KyRandF(), KyRandF() - KyRandF(), KyRandF() - KyRandF()};
            float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            float k = n > 1e-6f ? 40.0f / n : 0.0f;
            const Vec3& h = tqSoloOpen.hostPos;
            p.pos = {h.x + d.x * k, h.y + d.y * k, h.z + d.z * k};
            p.age = 0;
            p.v1 = 0.0f;
            p.v2 = 20.0f + 20.0f * KyRandF();
            uint32_t c = kColor[tqRand(4)];
            p.color[0] = static_cast<uint8_t>(c >> 16);
            p.color[1] = static_cast<uint8_t>(c >> 8);
            p.color[2] = static_cast<uint8_t>(c);
            p.color[3] = tqSoloOpen.emitting ? static_cast<uint8_t>(c >> 24) : 0;
            p.size = tqSoloOpen.emitting ? p.v2 : 0.0f;
            if (!tqSoloOpen.emitting)
                p.v2 = 0.0f;
            continue;
        }
        p.pos.y += p.v1 / 60.0f;
        p.v1 -= 16.333334f;
        p.size = (1.0f - static_cast<float>(p.age) / static_cast<float>(p.live)) * p.v2;
        if (++p.age >= p.live) {
            p.age = -1;
            p.size = 0.0f;
            p.color[3] = 0;
        }
    }
}

void tqSoloOpeningProc(void) {
    const Vec3 origin = {0.0f, 0.0f, 0.0f};
    tqSoloOpen.host = tqHostCreate(&origin, kHostMotions, 0, 0, 0);
    tqHostStateSet(tqSoloOpen.host, 1);
    int16_t hm = tqHostModelGet(tqSoloOpen.host);
    tqModelDispSet(hm, 0);
    tqModelMotionSet(hm, 5, 0);

    int32_t start = tqMasuSearchFlag(-1, 0x8000);
    int16_t path[TQ_MASU_MAX + 1];
    int32_t n = start > 0 ? tqMasuPathType(start, 7, path) : 0;
    if (n > 0) {
        tqSoloOpen.points = static_cast<float*>(tqMemAllocZero(static_cast<uint32_t>(12 * n)));
        tqSoloOpen.corners =
            static_cast<float*>(tqMemAllocZero(static_cast<uint32_t>(12 * (n + 1))));
        for (int32_t i = 0; i < n; ++i) {
            Vec3 at;
            tqMasuPosGet(path[n - 1 - i], &at);
            memcpy(tqSoloOpen.points + 3 * i, &at, sizeof at);
        }
        tqSoloOpen.cornerNum = tq_solo_corners(tqSoloOpen.points, n, tqSoloOpen.corners);
        tqSoloOpen.lengths =
            static_cast<float*>(tqMemAllocZero(static_cast<uint32_t>(4 * tqSoloOpen.cornerNum)));
        for (int32_t i = 0; i + 1 < tqSoloOpen.cornerNum; ++i)
            tqSoloOpen.lengths[i] =
                tq_solo_segment_length(tq_solo_segment(tqSoloOpen.corners, tqSoloOpen.cornerNum, i));
    }

    tqCameraNearFarSet(10.0f, 30000.0f);
    float rot[3];
    Vec3 target;
    tqOrderRotGet(rot);
    tqOrderTargetGet(&target);
    tqCameraZoomSet(tqOrderZoomGet());
    tqCameraRotSet(rot[0], rot[1]);
    tqCameraTargetSetV(&target);
    tqFadeIn();
    tqMusicPlayBoard();
    tqBannerShow(-1, (GwSystem.board >> 3) + 16, 0);
    yield_n(90);
    tqSoloOpen.skippable = 1;

    int32_t board = GwSystem.board >> 3;
    const Vec3 tilt = {-20.0f, 0.0f, 0.0f};
    Vec3 p0 = tqSoloOpen.corners ? point_of(tqSoloOpen.corners, 0) : target;
    if (board >= 8) {
        tqCameraMoveTo(&p0, &tilt, nullptr, 3700.0f, -1.0f, 180);
        tqCameraMoveWait();
        yield_n(12);
        tqCameraMoveSpace(static_cast<int16_t>(start), &tilt, nullptr, 2400.0f, -1.0f, 300);
        tqCameraMoveWait();
    } else {
        tqCameraMoveTo(&p0, &tilt, nullptr, 2400.0f, -1.0f, 180);
        tqCameraMoveWait();
        yield_n(12);
        // A start that reaches no star has no path to fly back along.
        if (tqSoloOpen.cornerNum >= 2)
            camera_fly(tqSoloOpen.cornerNum);
        else if (start > 0)
            tqCameraMoveSpace(static_cast<int16_t>(start), &tilt, nullptr, 2400.0f, -1.0f, 60);
    }
    yield_n(12);

    void* sheet = KyDataSelHeapReadNum(0x210001, TQ_MEM_TAG, HEAP_MODEL);
    KYANM* anim = sheet ? KySprAnimRead(sheet) : nullptr;
    tqSoloOpen.trail = tqEffCreate(anim, 128);
    if (tqSoloOpen.trail >= 0) {
        tqEffHookSet(tqSoloOpen.trail, tqSoloTrailHook);
        Ky3DModelLayerSet(tqSoloOpen.trail, 5);
    } else if (anim) {
        KySprAnimKill(anim);
    }
    tqSoloOpen.emitting = 1;
    tqCameraMovePlayer(0, nullptr, nullptr, 1800.0f, -1.0f, 60);
    tqModelDispSet(hm, 1);
    tqSoloOpen.flightSe = tqSePlay(kFlightSe);

    Vec3 s = {0.0f, 0.0f, 0.0f};
    if (start > 0)
        tqMasuPosGet(start, &s);
    arrival(s);
    tqSoloOpen.emitting = 0;
    tqCameraMoveWait();
    tqSeStop(tqSoloOpen.flightSe);
    tqSoloOpen.flightSe = -1;
    yield_n(60);

    tqHostMotionLoopSet(tqSoloOpen.host, 12, 1);
    host_line(950, greeting());
    host_line(952, 0x2C0011);
    host_line(950, 0x2C0012);

    tqModelMotionShift(hm, 5, 0.0f, 8.0f, 0);
    tqSoloOpen.flightSe = tqSePlay(kFlightSe);
    Vec3 at = tqSoloOpen.hostPos;
    float v = 0.0f;
    for (int32_t i = 1; i <= 120; ++i) {
        v -= 16.333334f;
        at.y -= v / 60.0f;
        host_at(at);
        if (i == 13)
            tqSoloOpen.emitting = 1;
        KyPrcYield();
    }
    tqSeStop(tqSoloOpen.flightSe);
    tqSoloOpen.flightSe = -1;
    yield_n(30);
    tqFadeOut();
    tqSoloOpen.skippable = 0;
    tqSoloOpen.done = 1;
    KyPrcEnd();
}

void tqSoloStart(void) {
    tqBoardDataCloseAll();
    tqSoloOpen = {};
    tqSoloOpen.win = -1;
    tqSoloOpen.skipWin = -1;
    tqSoloOpen.trail = -1;
    tqSoloOpen.flightSe = -1;
    if (!tq_scripted()) {
        tqSoloOpen.proc =
            KyPrcChildCreate(tqSoloOpeningProc, kPri, kStack, 0, tqBoardMainProcGet());
        if (tqSoloOpen.proc)
            KyPrcSetDestructorOf(tqSoloOpen.proc, proc_end);
    }
    while (!tqSoloOpen.done && tqSoloOpen.proc) {
        if (tqSoloOpen.skippable && tqBannerDoneCheck()) {
            if (tqSoloOpen.skipWin < 0) {
                tqSoloOpen.skipWin = tqWinOpenSub(0x26000C);
                tqWinPosSet(tqSoloOpen.skipWin, 228, 408);
            }
            if (human_start()) {
                if (tqSoloOpen.win >= 0)
                    tqWinClose(tqSoloOpen.win);
                tqSoloOpen.win = -1;
                KyPrcTerminate(tqSoloOpen.proc);
                tqSoloOpen.done = 1;
                break;
            }
        }
        KyPrcYield();
    }
    while (KyWipeStatGet())
        KyPrcYield();
    tqFadeOut();
    if (tqSoloOpen.skipWin >= 0)
        tqWinClose(tqSoloOpen.skipWin);
    tqSoloOpen.skipWin = -1;
    printf("/-------------------------SINGLE_DATA_KILL-------------------------/\n");
    fflush(stdout);
    tqHostHide(tqSoloOpen.host);
    for (float** block : {&tqSoloOpen.points, &tqSoloOpen.corners, &tqSoloOpen.lengths}) {
        if (*block)
            KyMemDirectFree(*block);
        *block = nullptr;
    }
    if (tqSoloOpen.trail >= 0) {
        tqEffKill(tqSoloOpen.trail);
        KyDataClose(0x210000);
    }
    tqSoloOpen.trail = -1;
    if (tqSoloOpen.flightSe >= 0)
        tqSeStop(tqSoloOpen.flightSe);
    tqSoloOpen.flightSe = -1;
}
}
