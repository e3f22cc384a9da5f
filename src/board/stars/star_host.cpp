// The star host's state: placement beside a space, the space it takes, its motion rows
// and their sound cues, its standing point, and the small calls the board makes of it.
#include "src/board/stars/star_host.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/board/stars/stars.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/motion.h"

#include <cmath>

namespace {
struct MotionRow {
    uint32_t data;
    float speed;
    uint8_t loop;
    uint8_t unused;
    uint8_t start;
    uint8_t end;
};

const MotionRow kRows[2][TQ_STAR_HOST_ROWS] = {
    {{0xE000F, 1.0f, 1, 0, 0, 0},
     {0xE0010, 1.0f, 1, 0, 0, 0},
     {0xE0010, 1.0f, 1, 0, 0, 0},
     {0xE0011, 1.0f, 0, 0, 0, 5},
     {0xE0011, 1.0f, 0, 0, 6, 0},
     {0xE0012, 1.0f, 0, 0, 0, 0},
     {0xE0017, 1.0f, 0, 0, 0, 0},
     {0xE001A, 1.0f, 0, 0, 0, 0},
     {0xE0013, 1.0f, 0, 0, 0, 0},
     {0xE0019, 1.0f, 0, 0, 0, 0},
     {0xE001C, 1.0f, 0, 0, 0, 0}},
    {{0xE0001, 1.0f, 1, 0, 0, 0},
     {0xE0006, 1.2f, 1, 0, 0, 0},
     {0xE0006, 1.2f, 1, 0, 0, 0},
     {0xE0005, 1.0f, 0, 0, 0, 20},
     {0xE0005, 1.0f, 0, 0, 21, 40},
     {0xE0005, 1.0f, 0, 0, 50, 0},
     {0xE0007, 1.0f, 0, 0, 0, 0},
     {0xE0004, 1.0f, 0, 0, 0, 0},
     {0xE0003, 1.0f, 0, 0, 0, 0},
     {0xE000A, 1.0f, 0, 0, 0, 0},
     {0xE000B, 1.0f, 0, 0, 0, 0}},
};

// Sound pairs 0..7, day and night.
const int32_t kSePairs[8][2] = {{0, 0},     {935, 971}, {937, 972}, {1135, 974},
                                {933, 969}, {934, 970}, {993, 993}, {995, 1119}};

struct Cue {
    int32_t pair, a, b, c;
};
const Cue kCues[2][TQ_STAR_HOST_ROWS] = {
    {{0, -1, -1, -1},
     {4, 2, 17, -1},
     {5, 2, 17, -1},
     {0, -1, -1, -1},
     {6, 0, -1, -1},
     {7, 2, -1, -1},
     {0, -1, -1, -1},
     {0, -1, -1, -1},
     {1, 0, -1, -1},
     {2, 0, -1, -1},
     {0, -1, -1, -1}},
    {{0, -1, -1, -1},
     {4, 6, 30, -1},
     {5, 6, 30, -1},
     {0, -1, -1, -1},
     {6, 0, -1, -1},
     {7, 2, -1, -1},
     {0, -1, -1, -1},
     {0, -1, -1, -1},
     {1, 0, -1, -1},
     {2, 0, -1, -1},
     {0, -1, -1, -1}},
};

const int32_t kHostType[2] = {7, 10};
const uint32_t kHostModel[2] = {0xE001F, 0xE0000};
const int32_t kArrivalSe[2] = {1527, 1528};
constexpr uint32_t kMarkerModel = 0x5005C;

int32_t s_active;
uint8_t* s_block;
StarHostWork* s_work;

bool on() {
    return s_active && s_work;
}

int32_t space_count() {
    return tqMasuNumGet();
}

// A space byte that names no space of the layer puts the host on the start space.
int32_t checked_space(int32_t space) {
    if (space >= 1 && space < space_count())
        return space;
    const int32_t start = tqMasuSearchFlag(-1, 0x8000);
    return start >= 1 && start < space_count() ? start : 1;
}

void take_space(int32_t space) {
    const int32_t v = tqStarHostPhase();
    s_block[1] = static_cast<uint8_t>(space);
    s_work->savedType = tqMasuTypeGet(space);
    tqMasuTypeSet(space, kHostType[v]);
    tqMasuCapsuleSet(space, -1);
}

void place_model() {
    tqStarHostModelPlace();
}
} // namespace

extern "C" {
StarHostWork* tqStarHostWorkGet(void) {
    return on() ? s_work : nullptr;
}

uint8_t* tqStarHostBlockGet(void) {
    return on() ? s_block : nullptr;
}

int32_t tqStarHostActive(void) {
    return on() ? 1 : 0;
}

void tqStarHostModelPlace(void) {
    if (!on())
        return;
    tqModelPosSetV(s_work->model, &s_work->pos);
    tqModelRotSetV(s_work->model, &s_work->rot);
}

int32_t tqStarHostMotionDone(void) {
    if (!on())
        return 1;
    return tqModelMotionShiftIdGet(s_work->model) < 0 && tqModelMotionEndCheck(s_work->model);
}

void tqStarHostMotionWait(void) {
    while (!tqStarHostMotionDone() && !tqBoardClosing())
        KyPrcYield();
}

int32_t tqStarHostPhase(void) {
    return (GwSystem.phase & TQ_PHASE_NIGHT) ? 1 : 0;
}

void tqStarHostInit(void) {
    s_active = 0;
    s_block = nullptr;
    s_work = nullptr;
}

void tqStarHostNop(void) {}

void tqStarHostSpaceHook(void) {}

void tqStarHostPlace(uint8_t* block, uint32_t mask) {
    if (!block)
        return;
    s_block = block;
    s_work = static_cast<StarHostWork*>(tqMemAllocZero(sizeof(StarHostWork)));
    s_work->mask = mask;
    if (tqBoardNewGameGet()) {
        const int32_t start = checked_space(tqMasuSearchFlag(-1, 0x8000));
        block[1] = start;
        static const int32_t kTypes[] = {1, 2, -1};
        block[1] = tqStarHostSpacePick(start, 4, kTypes, mask);
        block[2] = 0;
    }
    const int32_t space = checked_space(block[1]);
    const int32_t v = tqStarHostPhase();
    block[0] = static_cast<uint8_t>((block[0] & ~1) | v);
    take_space(space);
    s_work->model = tqModelCreate(kHostModel[v], nullptr, 1);
    tqModelLayerSet(s_work->model, 3);
    for (int32_t r = 0; r < TQ_STAR_HOST_ROWS; ++r)
        s_work->motions[r] = tqModelMotionAdd(s_work->model, kRows[v][r].data, 0, 0);
    s_work->motion = -1;
    s_active = 1;
    tqStarHostMotionSet(TQ_SH_IDLE);
    tqMasuPosGet(space, &s_work->pos);
    s_work->rot = {0.0f, 0.0f, 0.0f};
    place_model();
    s_work->marker = tqModelCreate(tqDataNumMap(kMarkerModel), nullptr, 0);
    tqModelDispSet(s_work->marker, 0);
    tqModelLayerSet(s_work->marker, 2);
    for (int32_t p = 0; p < 4; ++p)
        tqPlayerFuncSet(p, tqStarHostTurn);
    tqStarSpaceHookSet(tqStarHostSpaceHook);
}

void tqStarHostKill(void) {
    if (!on()) {
        s_active = 0;
        return;
    }
    tqPlayerFuncSet(3, nullptr);
    int16_t* models[] = {&s_work->model, &s_work->model2, &s_work->marker,
                         &s_work->models[0], &s_work->models[1], &s_work->models[2],
                         &s_work->models[3], &s_work->models[4]};
    for (int16_t* m : models)
        if (*m > 0)
            tqModelKill(*m);
    KyMemDirectFree(s_work);
    s_work = nullptr;
    s_block = nullptr;
    s_active = 0;
}

int32_t tqStarHostSpaceGet(void) {
    return on() ? s_block[1] : 0;
}

void tqStarHostMove(int32_t space, int32_t show) {
    if (!on() || !tqMasuGet(space) || space < 1)
        return;
    take_space(space);
    if (show) {
        tqSePlay(kArrivalSe[tqStarHostPhase()]);
        Vec3 at;
        tqMasuPosGet(space, &at);
        tqModelPosSet(s_work->marker, at.x, at.y + 5.0f, at.z);
        tqModelDispSet(s_work->marker, 1);
        tqModelMotionTimeSet(s_work->marker, 0.0f);
    }
}

void tqStarHostDisp(int32_t show) {
    if (on())
        tqModelDispSet(s_work->model, show);
}

void tqStarHostIdle(void) {
    if (on())
        tqStarHostMotionShift(TQ_SH_IDLE);
}

void tqStarHostReact(void) {
    if (!on())
        return;
    tqStarHostSePlay(1);
    tqStarHostMotionShift(TQ_SH_SPEAK);
}

void tqStarHostReset(void) {
    if (!on())
        return;
    tqStarHostFace();
    tqStarHostMotionSet(TQ_SH_IDLE);
}

void tqStarHostSePlay(int32_t pair) {
    if (pair > 0 && pair < 8)
        tqSePlay(kSePairs[pair][tqStarHostPhase()]);
}

void tqStarHostMotionShift(int32_t row) {
    if (!on() || row < 0 || row >= TQ_STAR_HOST_ROWS || row == s_work->motion)
        return;
    const MotionRow& r = kRows[tqStarHostPhase()][row];
    tqModelMotionShift(s_work->model, s_work->motions[row], r.start, 8.0f,
                       r.loop ? 0x40000001u : 0u);
    tqModelWork* m = tqModelWorkGet(s_work->model);
    if (m && m->model >= 0) {
        Ky3DMotionShiftSpeedSet(m->model, r.speed);
        if (r.start || r.end) {
            const float end = r.end ? r.end : Ky3DMotionShiftMaxTimeGet(m->model);
            Ky3DMotionShiftStartEndSet(m->model, r.start, end);
        }
    }
    s_work->motion = row;
    s_work->lastFrame = -1;
}

void tqStarHostMotionSet(int32_t row) {
    if (!on() || row < 0 || row >= TQ_STAR_HOST_ROWS)
        return;
    const MotionRow& r = kRows[tqStarHostPhase()][row];
    tqModelMotionSet(s_work->model, s_work->motions[row], r.loop ? 0x40000001u : 0u);
    tqModelMotionSpeedSet(s_work->model, r.speed);
    tqModelMotionRangeSet(s_work->model, r.start ? static_cast<float>(r.start) : -1.0f,
                          r.end ? r.end : -1);
    if (r.start)
        tqModelMotionTimeSet(s_work->model, r.start);
    s_work->motion = row;
    s_work->lastFrame = -1;
}

void tqStarHostSeCue(void) {
    if (!on() || s_work->motion < 0)
        return;
    const Cue& c = kCues[tqStarHostPhase()][s_work->motion];
    if (!c.pair)
        return;
    const float t = tqModelMotionShiftIdGet(s_work->model) >= 0
                        ? Ky3DMotionShiftTimeGet(tqModelWorkGet(s_work->model)->model)
                        : tqModelMotionTimeGet(s_work->model);
    const int32_t f = static_cast<int32_t>(t);
    const int32_t last = s_work->lastFrame;
    int32_t next = -1;
    if (last < 0 || last < c.a)
        next = c.a;
    else if (last < c.b)
        next = c.b;
    else if (last >= c.b && last < c.c)
        next = c.c;
    if (next >= 0 && next <= f)
        tqStarHostSePlay(c.pair);
    s_work->lastFrame = f;
}

void tqStarHostFace(void) {
    if (!on())
        return;
    const int32_t space = s_block[1];
    if (!tqMasuGet(space) || space < 1)
        return;
    Vec3 at;
    tqMasuPosGet(space, &at);
    Vec3 dir = {0.0f, 0.0f, 0.0f};
    const uint32_t junction = tqJunctionAttrMaskGet();
    for (int32_t n = 0; n < tqMasuLinkNumGet(space); ++n) {
        const int32_t d = tqMasuLinkGet(space, n);
        if (d < 1 || d >= space_count() || (tqMasuAttrGet(d) & junction))
            continue;
        Vec3 to;
        tqMasuPosGet(d, &to);
        dir = {to.x - at.x, 0.0f, to.z - at.z};
        break;
    }
    const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (len > 0.0f)
        dir = {dir.x / len * 130.0f, 0.0f, dir.z / len * 130.0f};
    Mtx34 m;
    tqMasuMtxGet(space, m);
    Vec3 world;
    PSMTXMultVec(m, &dir, &world);
    s_work->pos = world;
    s_work->rot = {0.0f, 0.0f, 0.0f};
    place_model();
}
}
