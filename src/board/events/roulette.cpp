// The roulette object: set-up, zoom in, spin until the stop, slow down to rest, blink
// the winning label and zoom out. A computer spinner stops from an aim (or so that the
// wheel rests on a forced entry); a human presses A; the frame limit stops everyone.
#include "src/board/events/roulette.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/objman.h"
#include "src/game/pad.h"
#include "src/game/random.h"
#include "src/game/sprite.h"

#include <cmath>
#include <cstring>
#include <limits>

static_assert(sizeof(tqRouletteWork) <= sizeof(OMOBJECT::work));

namespace {
enum State : uint32_t { SETUP = 0, ZOOM_IN = 1, SPIN = 2, RESULT = 3, ZOOM_OUT = 4, DONE = 15 };

constexpr int32_t kSeSpin = 1013, kSeRest = 1015;
constexpr float kTopDefault = 18.0f, kFullSpeed = 18.0f, kCenterX = 288.0f, kCenterY = 240.0f;
constexpr float kStep = 0.0625f;
constexpr uint16_t kPadA = 0x100;

struct Member {
    uint32_t num;
    int16_t pri;
};
constexpr Member kWheel[5] = {
    {0x50075, 60}, {0x50078, 80}, {0x50077, 80}, {0x50078, 80}, {0x50076, 20},
};
constexpr int16_t kLabelPri[3] = {30, 70, 70};
constexpr float kLabelPos[3][2] = {{50.0f, -35.0f}, {0.0f, 57.0f}, {-50.0f, -35.0f}};
constexpr int16_t kPointer = 4, kLabel = 5;

tqRouletteState s_rl = {nullptr, {-1, -1, -1, -1}, 0.92f, 0, kTopDefault, 0, 0, 0, 0,
                        0.0f,    0,  -1, -1};

tqRouletteWork load(const OMOBJECT* o) {
    tqRouletteWork w;
    std::memcpy(&w, o->work, sizeof w);
    return w;
}
void store(OMOBJECT* o, const tqRouletteWork& w) {
    std::memcpy(o->work, &w, sizeof w);
}

uint32_t state_of(const tqRouletteWork& w) {
    return (w.flags & TQ_ROULETTE_STATE_MASK) >> TQ_ROULETTE_STATE_SHIFT;
}
void state_set(tqRouletteWork& w, uint32_t s) {
    w.flags = (w.flags & ~TQ_ROULETTE_STATE_MASK) | (s << TQ_ROULETTE_STATE_SHIFT);
}

bool computer(int32_t player) {
    return (GwPlayer[player & 3].flag1 & 4) != 0;
}

int16_t to_s16(float v) {
    if (!(v == v))
        return 0;
    if (v >= 32767.0f)
        return std::numeric_limits<int16_t>::max();
    if (v <= -32768.0f)
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(v);
}

uint32_t rand15(void) {
    return KyRand() & 0x7FFF;
}

// The label picture of an entry, 0 for none.
uint32_t label_of(int32_t value) {
    if (value < 0)
        return 0;
    if (s_rl.valueWheel)
        return 0x50079u + static_cast<uint32_t>(value);
    const int32_t c = (GwPlayer[value & 3].flag1 >> 3) & 15;
    if (c <= 10)
        return 0x50079u + static_cast<uint32_t>(c);
    return c <= 13 ? 0x50082u : 0;
}

void member_make(int16_t m, uint32_t num, int16_t pri) {
    int16_t spr = -1;
    tqSprAnimRead(tqDataNumMap(num), pri, nullptr, &spr);
    if (spr < 0)
        return;
    KySprGrpMemberSet(s_rl.group, m, spr);
    KySprAttrSet(s_rl.group, m, KYSPR_ATTR_BILINEAR);
}

void group_scale(float s) {
    if (s_rl.group >= 0)
        KySprGrpScaleSet(s_rl.group, s, s);
}

float zoom_curve(int32_t degrees) {
    return static_cast<float>(std::sin(degrees * (M_PI / 180.0)));
}

int16_t com_aim(const tqRouletteWork& w) {
    if (!computer(w.spinner))
        return 0;
    int32_t target = -1;
    if (tq_party()) {
        target = tqPlayerNearStar();
        if (target == w.spinner)
            target = -1;
    }
    if (target == -1) {
        do
            target = static_cast<int32_t>(tqRand(4));
        while (target == w.spinner);
    }
    int32_t aim = 0;
    for (int32_t i = 0; i < w.count; ++i) {
        if (s_rl.entries[i] != target)
            continue;
        aim = 120 * i + 45 - 180;
        if (aim < 0)
            aim += 360;
        else if (aim >= 360)
            aim -= 360;
        break;
    }
    static const int32_t kSpread[4] = {90, 60, 30, 10};
    const int32_t spread = kSpread[GwPlayer[w.spinner & 3].flag1 & 3];
    const int32_t plus = static_cast<int32_t>(tqRand(static_cast<uint32_t>(spread)));
    const int32_t minus = static_cast<int32_t>(tqRand(20));
    aim += plus - minus;
    if (aim >= 361)
        aim -= 360;
    else if (aim < 0)
        aim += 360;
    return static_cast<int16_t>(aim);
}

void setup(tqRouletteWork& w) {
    s_rl.se = -1;
    s_rl.frame = 0;
    s_rl.group = KySprGrpCreate(TQ_ROULETTE_MEMBERS);
    for (int k = 0; k < 255; ++k) {
        const uint32_t i = rand15() % 3, j = rand15() % 3;
        if (i != j) {
            const int8_t t = s_rl.entries[i];
            s_rl.entries[i] = s_rl.entries[j];
            s_rl.entries[j] = t;
        }
    }
    s_rl.comAim = com_aim(w);
    if (s_rl.group >= 0) {
        for (int16_t m = 0; m < 5; ++m)
            member_make(m, kWheel[m].num, kWheel[m].pri);
        for (int16_t m = 1; m <= 3; ++m)
            KySprAttrSet(s_rl.group, m, KYSPR_ATTR_DISPOFF);
        KySprAttrReset(s_rl.group, static_cast<int16_t>(w.count - 1), KYSPR_ATTR_DISPOFF);
        KySprZRotSet(s_rl.group, kPointer, 180.0f);
        for (int16_t e = 0; e < 3; ++e) {
            const uint32_t num = label_of(s_rl.entries[e]);
            if (num == 0)
                continue;
            member_make(static_cast<int16_t>(kLabel + e), num, kLabelPri[e]);
            KySprPosSet(s_rl.group, static_cast<int16_t>(kLabel + e), kLabelPos[e][0],
                        kLabelPos[e][1]);
        }
        KySprGrpPosSet(s_rl.group, kCenterX, kCenterY);
    }
    group_scale(0.01f);
    tqPauseHookAdd(tqRoulettePauseHook);
    float aim = 360.0f;
    for (int i = 0; i < 3; ++i)
        if (s_rl.forcedValue == s_rl.entries[i]) {
            aim = 120.0f * static_cast<float>(i);
            break;
        }
    if (aim > 180.0f)
        aim -= 360.0f;
    s_rl.forcedAim = aim;
    state_set(w, ZOOM_IN);
}

bool stop_wanted(const tqRouletteWork& w, float a, float v) {
    if (s_rl.frame >= w.limit)
        return true;
    if (!computer(w.spinner)) {
        const int32_t port = GwPlayer[w.spinner & 3].padPort;
        return port < 4 && KyPadState.error[port] == 0 && (KyPadState.pressed[port] & kPadA);
    }
    if (!s_rl.forced) {
        const int32_t deg = static_cast<int32_t>(a);
        return deg >= s_rl.comAim && deg < s_rl.comAim + 120;
    }
    double p = std::fmod(static_cast<double>(a) + 46.0 * static_cast<double>(v), 360.0);
    if (p > 180.0)
        p -= 360.0;
    double d = static_cast<double>(s_rl.forcedAim) - p;
    if (d < 0.0)
        d += 360.0;
    return d >= 0.0 && d < 120.0 - 2.0 * static_cast<double>(v);
}

void spin(tqRouletteWork& w) {
    float a = static_cast<float>(w.angle) * kStep;
    float v = static_cast<float>(w.speed) * kStep;
    if (w.flags & TQ_ROULETTE_STOP) {
        const int32_t deg = static_cast<int32_t>(a) % 120;
        if (v < 0.5f && (deg < 2 || deg >= 118))
            v = v + 0.5f * v;
        v *= s_rl.slow;
    } else if (v < kFullSpeed && v < s_rl.top) {
        // A top speed below full speed ends the climb there, so the stop is still tested.
        v = std::fmin(v + 0.7f, s_rl.top);
    } else if (stop_wanted(w, a, v)) {
        w.flags |= TQ_ROULETTE_STOP;
    }
    if (s_rl.se >= 0) {
        const int16_t t = to_s16(v / s_rl.top * -8191.0f + 8191.0f);
        KyAudSePitchSet(s_rl.se, static_cast<int16_t>(-t));
    }
    if (std::fabs(v) < 1e-7f) {
        state_set(w, RESULT);
        if (s_rl.se >= 0)
            tqSeStop(s_rl.se);
        s_rl.se = -1;
        tqSePlay(kSeRest);
    }
    a += v;
    // Wrapped at 360 as well: a pointer resting there is on entry 0.
    if (a >= 360.0f)
        a -= 360.0f;
    if (s_rl.group >= 0)
        KySprZRotSet(s_rl.group, kPointer, std::fmod(180.0f + a, 360.0f));
    w.angle = to_s16(a / kStep);
    w.speed = to_s16(v / kStep);
}

void result(tqRouletteWork& w) {
    if (w.blink == 0) {
        int32_t deg = w.angle / 16;
        if (deg >= 360)
            deg -= 360;
        if (deg < 0)
            deg = 0;
        w.angle = static_cast<int16_t>(deg * 16);
        s_rl.result = static_cast<int8_t>(deg / 120);
    }
    const int16_t label = static_cast<int16_t>(kLabel + s_rl.result);
    if (w.blink <= 89) {
        if (s_rl.group >= 0) {
            if (w.blink % 6 < 3)
                KySprAttrSet(s_rl.group, label, KYSPR_ATTR_DISPOFF);
            else
                KySprAttrReset(s_rl.group, label, KYSPR_ATTR_DISPOFF);
        }
        ++w.blink;
        return;
    }
    if (s_rl.group >= 0)
        KySprAttrReset(s_rl.group, label, KYSPR_ATTR_DISPOFF);
    state_set(w, ZOOM_OUT);
}

void remove(OMOBJECT* o) {
    tqPauseHookDel(tqRoulettePauseHook);
    if (s_rl.se >= 0)
        tqSeStop(s_rl.se); // the loop would outlive a wheel removed mid-spin
    s_rl.se = -1;
    if (s_rl.group >= 0)
        KySprGrpKill(s_rl.group);
    s_rl.group = -1;
    if (s_rl.object == o)
        s_rl.object = nullptr;
    if (KYPROCESS* man = tqBoardObjManGet())
        omDelObj(man, o);
}

int32_t start(int32_t player, bool valueWheel) {
    KYPROCESS* man = tqBoardObjManGet();
    if (s_rl.object || !man)
        return 0; // one roulette at a time
    s_rl.valueWheel = valueWheel;
    if (valueWheel) {
        for (int8_t i = 0; i < 3; ++i)
            s_rl.entries[i] = i;
        s_rl.slow = 0.92f + 0.05f * (static_cast<float>(KyRand() & 127) / 127.0f);
    } else {
        int8_t n = 0;
        for (int8_t p = 0; p < 4; ++p)
            if (p != (player & 3))
                s_rl.entries[n++] = p;
        s_rl.slow = 0.92f;
    }
    s_rl.entries[3] = -1;
    s_rl.top = kTopDefault;
    OMOBJECT* o = omAddObj(man, TQ_ROULETTE_PRIO, 0, 0, -1, tqRouletteObj);
    if (!o)
        return 0;
    tqRouletteWork w = {};
    w.count = 3;
    w.spinner = static_cast<int8_t>(player & 3);
    w.limit = static_cast<int16_t>(computer(player) ? 180 : 3600);
    store(o, w);
    s_rl.object = o;
    return 1;
}
} // namespace

extern "C" {
int32_t tqRouletteStart(int32_t player) {
    return start(player, false);
}

int32_t tqRouletteStartRandom(int32_t player) {
    return start(player, true);
}

int32_t tqRouletteDone(void) {
    return s_rl.object == nullptr;
}

void tqRouletteWait(void) {
    while (s_rl.object)
        KyPrcYield();
}

int32_t tqRouletteResultGet(void) {
    return s_rl.entries[s_rl.result & 3];
}

void tqRouletteSpeedSet(float speed) {
    s_rl.top = speed <= 0.0f ? kTopDefault : speed;
}

void tqRouletteForce(int16_t value) {
    s_rl.forced = 1;
    s_rl.forcedValue = value;
}

void tqRouletteObj(OMOBJECT* o) {
    tqRouletteWork w = load(o);
    if ((w.flags & TQ_ROULETTE_KILL) || tqBoardClosing()) {
        remove(o);
        return;
    }
    if (s_rl.frame < w.limit)
        ++s_rl.frame;
    switch (state_of(w)) {
    case SETUP:
        setup(w);
        break;
    case ZOOM_IN:
        if (w.zoom <= 89) {
            w.zoom = static_cast<uint8_t>(w.zoom + 3);
            group_scale(zoom_curve(w.zoom));
        } else {
            w.zoom = 90;
            state_set(w, SPIN);
            s_rl.se = tqSePlay(kSeSpin);
            group_scale(zoom_curve(90));
        }
        break;
    case SPIN:
        spin(w);
        break;
    case RESULT:
        result(w);
        break;
    case ZOOM_OUT:
        if (w.zoom > 0) {
            w.zoom = static_cast<uint8_t>(w.zoom - 3);
            group_scale(zoom_curve(w.zoom));
        }
        if (w.zoom == 0) {
            w.flags |= TQ_ROULETTE_KILL;
            state_set(w, DONE);
            s_rl.forced = 0;
            group_scale(0.0f);
        }
        break;
    default:
        break;
    }
    store(o, w);
}

void tqRoulettePauseHook(int32_t closed) {
    if (s_rl.group < 0)
        return;
    if (closed)
        KySprGrpPosSet(s_rl.group, kCenterX, kCenterY);
    else
        KySprGrpPosSet(s_rl.group, 1024.0f, 1024.0f);
}

tqRouletteState* tqRouletteStateGet(void) {
    return &s_rl;
}

bool tq_roulette_work(tqRouletteWork* out) {
    if (!s_rl.object)
        return false;
    *out = load(s_rl.object);
    return true;
}
}
