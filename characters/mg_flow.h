// The minigame flow: intro, start banner, play with an optional time limit, finish banner,
// record, winner announcement and the way back, run by one process for the minigame that
// describes itself with callbacks; a watcher leaves when the quit request is raised.
#pragma once

#include <cstdint>

struct KYPROCESS;
struct MgTimerWork;

// Called with (phase, frame) once a frame of the phase.
typedef void (*MgFlowFunc)(int16_t phase, int16_t frame);

struct MgFlowDesc {
    int16_t timeLimit; // seconds, 0 none; 300: a 30-second countdown for the last half minute
    uint8_t timerPlace; // 1 (288, 420), 2 (525, 64), else the timer kind's own place
    MgFlowFunc intro, start, startMes, play, finishMes, afterFinish, result, exit, end;
};

enum : int16_t {
    MGFLOW_INTRO = 1,
    MGFLOW_START = 2,
    MGFLOW_START_MES = 3,
    MGFLOW_PLAY_START = 4, // an event only
    MGFLOW_PLAY = 5,
    MGFLOW_FINISH_MES = 6,
    MGFLOW_AFTER_FINISH = 7,
    MGFLOW_RESULT = 8,
    MGFLOW_EXIT = 9,
    MGFLOW_END = 10,
    MGFLOW_QUIT = 11,
};

enum : uint16_t {
    MGFLOW_ADVANCE = 0x01,
    MGFLOW_HOLD = 0x02,
    MGFLOW_RECORD = 0x04,
    MGFLOW_RESULT_SET = 0x08,
    MGFLOW_MARK = 0x10,
    MGFLOW_NO_WIPE_IN = 0x20,
    MGFLOW_NO_WIPE_OUT = 0x40,
};

enum { MGFLOW_LENGTHS = 12, MGFLOW_EVENTS = 64 };

extern "C" {
// Returns the watcher.
KYPROCESS* MgFlowCreate(const MgFlowDesc* desc);
KYPROCESS* MgFlowCreateEx(const MgFlowDesc* desc, uint16_t priority);
void MgFlowKill(void);
uint16_t MgFlowPhaseGet(void);
uint16_t MgFlowFlagsGet(void);
int32_t MgFlowFrameGet(void);
void MgFlowFrameSet(int32_t frame);
int16_t MgFlowSeqGet(void);
MgTimerWork* MgFlowTimerGet(void);
uint16_t MgFlowAdvance(void);
void MgFlowJump(uint16_t phase);
void MgFlowHold(void);
void MgFlowRelease(void);
void MgFlowFlagSet(uint16_t bits);
void MgFlowFlagReset(uint16_t bits);
void MgFlowMarkSet(void);
int32_t MgFlowTimeGet(void);
void MgFlowTimeLimitSet(int16_t seconds);
void MgFlowRecordSet(int32_t value);
void MgFlowResultSet(int16_t c0, int16_t c1, int16_t c2, int16_t c3);
void MgFlowDrawSet(void);
void MgFlowPhaseLenSet(uint16_t index, int16_t frames);
int16_t MgFlowPhaseLenGet(uint16_t index);
// The entry's index, or 0xFFFF.
uint16_t MgFlowEventAdd(int16_t kind, MgFlowFunc func);
void MgFlowEventDel(uint16_t index);
}
