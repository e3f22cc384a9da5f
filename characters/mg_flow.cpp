// The minigame flow process and its quit watcher. One flow runs at a time: its state is
// one set of globals that create resets.
#include "characters/mg_flow.h"

#include "characters/mg_display.h"
#include "characters/minigame.h"
#include "runtime/memory/process.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/overlay.h"
#include "src/game/wipe.h"

#include <algorithm>
#include <cstring>

namespace {
struct Event {
    int16_t kind; // -1 removed
    MgFlowFunc func;
};

struct Flow {
    MgFlowDesc desc;
    MgTimerWork* timer;
    uint16_t flags;
    uint16_t phase;
    int32_t record;
    int16_t winners[4];
    int16_t len[MGFLOW_LENGTHS];
    uint16_t eventNum;
    Event event[MGFLOW_EVENTS];
    KYPROCESS* main;
    int16_t seq;
    int32_t frame;
};
Flow s_flow;

constexpr int16_t kDefaultLen[MGFLOW_LENGTHS] = {-1, -1, 240, -1, -1, -1, -1, 240, 210, 60, -1, -1};
constexpr int16_t kPlayLastSeconds = 300;
constexpr int32_t kLastHalfMinute = 16200;
constexpr int32_t kRecordFrame = 90;

MgFlowFunc callback_of(int16_t phase) {
    const MgFlowDesc& d = s_flow.desc;
    switch (phase) {
    case MGFLOW_INTRO:
        return d.intro;
    case MGFLOW_START:
        return d.start;
    case MGFLOW_START_MES:
        return d.startMes;
    case MGFLOW_PLAY:
        return d.play;
    case MGFLOW_FINISH_MES:
        return d.finishMes;
    case MGFLOW_AFTER_FINISH:
        return d.afterFinish;
    case MGFLOW_RESULT:
        return d.result;
    case MGFLOW_EXIT:
        return d.exit;
    case MGFLOW_END:
    case MGFLOW_QUIT:
        return d.end;
    default:
        return nullptr;
    }
}

void events(int16_t kind, int16_t phase, int16_t frame) {
    for (uint16_t i = 0; i < s_flow.eventNum; ++i)
        if (s_flow.event[i].kind == kind && s_flow.event[i].func)
            s_flow.event[i].func(phase, frame);
}

// Once a frame of the phase: the descriptor's callback, then the phase's events.
void frame_calls(int16_t phase) {
    const int16_t f = static_cast<int16_t>(s_flow.frame);
    if (MgFlowFunc cb = callback_of(phase))
        cb(phase, f);
    events(phase, phase, f);
}

bool take_advance() {
    if (!(s_flow.flags & MGFLOW_ADVANCE))
        return false;
    s_flow.flags &= static_cast<uint16_t>(~MGFLOW_ADVANCE);
    return true;
}

constexpr int kHeld = -1; // a phase that runs until advanced or done

// Runs the current phase for length `len` of the table (read every frame, so a phase may
// lengthen itself), held, until advanced or until `done` says so. `each` runs after the
// calls of every frame.
void run_phase(int len, bool (*done)() = nullptr, void (*each)() = nullptr) {
    if (len == kHeld || s_flow.len[len] == -1)
        s_flow.flags |= MGFLOW_HOLD;
    const int16_t phase = static_cast<int16_t>(s_flow.phase);
    for (;;) {
        frame_calls(phase);
        if (each)
            each();
        if (take_advance() || (done && done()))
            break;
        KyPrcYield();
        ++s_flow.frame;
        if (take_advance())
            break;
        const int32_t frames = len == kHeld ? 0 : std::max<int32_t>(s_flow.len[len], 0);
        if (!(s_flow.flags & MGFLOW_HOLD) && s_flow.frame >= frames)
            break;
    }
    s_flow.flags &= static_cast<uint16_t>(~MGFLOW_HOLD);
}

bool banner_over() {
    return MgSeqStatGet(static_cast<uint16_t>(s_flow.seq)) == 0;
}

bool timer_over() {
    return s_flow.timer && MgTimerDoneCheck(s_flow.timer);
}

void timer_place(MgTimerWork* t) {
    if (s_flow.desc.timerPlace == 1)
        MgTimerPosSet(t, 288.0f, 420.0f);
    else if (s_flow.desc.timerPlace == 2)
        MgTimerPosSet(t, 525.0f, 64.0f);
}

MgTimerWork* countdown(int32_t frames) {
    MgTimerWork* t = MgTimerCreate(0);
    if (t) {
        MgTimerSet(t, frames, 0, 0);
        timer_place(t);
    }
    return t;
}

void play_each() {
    if (s_flow.desc.timeLimit == kPlayLastSeconds && !s_flow.timer &&
        s_flow.frame == kLastHalfMinute) {
        s_flow.timer = countdown(1800);
        if (s_flow.timer)
            MgTimerStart(s_flow.timer, 1);
    }
}

void after_finish_each() {
    if (!(s_flow.flags & MGFLOW_RECORD) || s_flow.frame != kRecordFrame)
        return;
    MgSeqCreate(14, int64_t{s_flow.record});
    KyAudStreamPlay(66, 2);
    if (s_flow.len[7] == 240)
        s_flow.len[7] = 270;
}

bool phase_is(uint16_t a, uint16_t b) {
    return s_flow.phase == a || s_flow.phase == b;
}

void banner(int64_t arg) {
    uint16_t s = MgSeqCreate(2, arg);
    s_flow.seq = s == MGSEQ_NONE ? -1 : static_cast<int16_t>(s);
}

void flow_proc() {
    while (s_flow.phase != MGFLOW_EXIT && s_flow.phase != MGFLOW_END) {
        if (s_flow.phase == 0) {
            s_flow.phase = MGFLOW_INTRO;
            s_flow.frame = 0;
            run_phase(1);
        }
        if (phase_is(MGFLOW_INTRO, MGFLOW_START)) {
            s_flow.phase = MGFLOW_START;
            s_flow.frame = 0;
            if (!(s_flow.flags & MGFLOW_NO_WIPE_IN))
                KyWipeCreate(1, 5, 60);
            run_phase(2);
        }
        if (phase_is(MGFLOW_START, MGFLOW_START_MES)) {
            s_flow.phase = MGFLOW_START_MES;
            s_flow.frame = 0;
            banner(0);
            const int16_t limit = s_flow.desc.timeLimit;
            if (limit != 0 && limit != kPlayLastSeconds)
                s_flow.timer = countdown(limit * 60);
            run_phase(kHeld, banner_over);
            if (s_flow.timer)
                MgTimerStart(s_flow.timer, 1);
            s_flow.frame = 0;
            events(MGFLOW_PLAY_START, MGFLOW_PLAY_START, 0);
        }
        if (phase_is(MGFLOW_START_MES, MGFLOW_PLAY)) {
            s_flow.phase = MGFLOW_PLAY;
            s_flow.frame = 0;
            run_phase(5, timer_over, play_each);
            KyPrcYield();
        }
        if (s_flow.timer) {
            if (!MgTimerDoneCheck(s_flow.timer))
                MgTimerFinish(s_flow.timer);
            s_flow.timer = nullptr;
        }
        int32_t finish_frame = -1;
        if (phase_is(MGFLOW_PLAY, MGFLOW_FINISH_MES)) {
            s_flow.phase = MGFLOW_FINISH_MES;
            s_flow.frame = 0;
            banner(1);
            run_phase(kHeld, banner_over);
            finish_frame = s_flow.frame;
        }
        if (phase_is(MGFLOW_FINISH_MES, MGFLOW_AFTER_FINISH)) {
            s_flow.phase = MGFLOW_AFTER_FINISH;
            if (finish_frame < 0 || finish_frame > 89)
                s_flow.frame = 0;
            run_phase(7, nullptr, after_finish_each);
        }
        if (phase_is(MGFLOW_AFTER_FINISH, MGFLOW_RESULT)) {
            s_flow.phase = MGFLOW_RESULT;
            s_flow.frame = 0;
            if (s_flow.flags & MGFLOW_RESULT_SET) {
                const int16_t* w = s_flow.winners;
                if (w[0] == -1 && w[1] == -1 && w[2] == -1 && w[3] == -1) {
                    banner(2);
                    KyAudStreamPlay(69, 2);
                } else {
                    MgSeqCreate(4, int64_t{3}, int64_t{w[0]}, int64_t{w[1]}, int64_t{w[2]},
                                int64_t{w[3]});
                    KyAudStreamPlay(67, 2);
                }
            }
            run_phase(8);
        }
        if (phase_is(MGFLOW_RESULT, MGFLOW_EXIT)) {
            s_flow.phase = MGFLOW_EXIT;
            s_flow.frame = 0;
            if (!(s_flow.flags & MGFLOW_NO_WIPE_OUT)) {
                KyWipeCreate(2, 0, s_flow.len[9]);
                KyAudAllStop(1000);
            }
            if (s_flow.len[9] != 0 || (s_flow.flags & MGFLOW_HOLD))
                run_phase(9);
        }
    }
    s_flow.phase = MGFLOW_END;
    if (MgFlowFunc end = callback_of(MGFLOW_END))
        end(MGFLOW_END, 0);
    events(MGFLOW_END, MGFLOW_END, 0);
    omOvlReturnEx(1, 1);
    s_flow.main = nullptr;
    KyPrcEnd();
}

void watch_proc() {
    while (!omSysExitReq)
        KyPrcYield();
    KyWipeCreate(2, 0, 60);
    KyAudAllStop(1000);
    while (KyWipeStatGet())
        KyPrcYield();
    if (MgFlowFunc end = callback_of(MGFLOW_QUIT))
        end(MGFLOW_QUIT, 0);
    events(MGFLOW_QUIT, MGFLOW_QUIT, 0);
    omOvlReturnEx(1, 1);
    KYPROCESS* main = s_flow.main;
    s_flow.main = nullptr;
    if (main)
        KyPrcTerminate(main); // and this watcher with it
    KyPrcEnd();
}
} // namespace

extern "C" KYPROCESS* MgFlowCreateEx(const MgFlowDesc* desc, uint16_t priority) {
    std::memset(&s_flow, 0, sizeof s_flow);
    if (desc)
        s_flow.desc = *desc;
    std::memcpy(s_flow.len, kDefaultLen, sizeof s_flow.len);
    s_flow.seq = -1;
    s_flow.main = KyPrcChildCreate(flow_proc, priority, 20480, 0, KyPrcSelf());
    if (!s_flow.main)
        return nullptr;
    return KyPrcChildCreate(watch_proc, priority, 0x3000, 0, s_flow.main);
}

extern "C" KYPROCESS* MgFlowCreate(const MgFlowDesc* desc) {
    return MgFlowCreateEx(desc, 100);
}

extern "C" void MgFlowKill(void) {
    s_flow.phase = 0;
    if (s_flow.main)
        KyPrcTerminate(s_flow.main);
    s_flow.main = nullptr;
}

extern "C" uint16_t MgFlowPhaseGet(void) {
    return s_flow.phase;
}
extern "C" uint16_t MgFlowFlagsGet(void) {
    return s_flow.flags;
}
extern "C" int32_t MgFlowFrameGet(void) {
    return s_flow.frame;
}
extern "C" void MgFlowFrameSet(int32_t frame) {
    s_flow.frame = frame;
}
extern "C" int16_t MgFlowSeqGet(void) {
    return s_flow.seq;
}
extern "C" MgTimerWork* MgFlowTimerGet(void) {
    return s_flow.timer;
}
extern "C" uint16_t MgFlowAdvance(void) {
    s_flow.flags |= MGFLOW_ADVANCE;
    return s_flow.phase;
}
extern "C" void MgFlowJump(uint16_t phase) {
    s_flow.phase = phase > MGFLOW_END ? static_cast<uint16_t>(MGFLOW_END) : phase;
    s_flow.flags |= MGFLOW_ADVANCE;
}
extern "C" void MgFlowHold(void) {
    s_flow.flags |= MGFLOW_HOLD;
}
extern "C" void MgFlowRelease(void) {
    s_flow.flags &= static_cast<uint16_t>(~MGFLOW_HOLD);
}
extern "C" void MgFlowFlagSet(uint16_t bits) {
    s_flow.flags |= bits;
}
extern "C" void MgFlowFlagReset(uint16_t bits) {
    s_flow.flags &= static_cast<uint16_t>(~bits);
}
extern "C" void MgFlowMarkSet(void) {
    s_flow.flags |= MGFLOW_MARK;
}
extern "C" int32_t MgFlowTimeGet(void) {
    return s_flow.timer ? MgTimerValueGet(s_flow.timer) : s_flow.desc.timeLimit * 60;
}
extern "C" void MgFlowTimeLimitSet(int16_t seconds) {
    if (s_flow.timer) {
        MgTimerKill(s_flow.timer);
        s_flow.timer = nullptr;
    }
    s_flow.desc.timeLimit = seconds;
}
extern "C" void MgFlowRecordSet(int32_t value) {
    if (KyFlagCheck(KYFLAG_NO_COIN_CHANGE))
        return;
    s_flow.flags |= MGFLOW_RECORD;
    s_flow.record = value;
}
extern "C" void MgFlowResultSet(int16_t c0, int16_t c1, int16_t c2, int16_t c3) {
    s_flow.winners[0] = c0, s_flow.winners[1] = c1, s_flow.winners[2] = c2, s_flow.winners[3] = c3;
    s_flow.flags |= MGFLOW_RESULT_SET;
}
extern "C" void MgFlowDrawSet(void) {
    MgFlowResultSet(-1, -1, -1, -1);
}
extern "C" void MgFlowPhaseLenSet(uint16_t index, int16_t frames) {
    if (index < MGFLOW_LENGTHS)
        s_flow.len[index] = frames;
}
extern "C" int16_t MgFlowPhaseLenGet(uint16_t index) {
    return index < MGFLOW_LENGTHS ? s_flow.len[index] : 0;
}
extern "C" uint16_t MgFlowEventAdd(int16_t kind, MgFlowFunc func) {
    if (kind < 0 || kind > 11 || s_flow.eventNum >= MGFLOW_EVENTS)
        return 0xFFFF;
    s_flow.event[s_flow.eventNum] = {kind, func};
    return s_flow.eventNum++;
}
extern "C" void MgFlowEventDel(uint16_t index) {
    if (index < s_flow.eventNum)
        s_flow.event[index].kind = -1;
}
