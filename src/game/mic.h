// The microphone and voice-recognition library: the microphone setting, the probe, the
// recognition engine opened over a language file, word contexts and push-to-talk
// recognition in a game process. The device and the engine are console services that
// the port answers with fixed results: no microphone is ever found.
#pragma once

#include "runtime/memory/process.h"

#include <cstdint>

enum {
    KYMC_FLAG_NONE = 0,
    KYMC_FLAG_USE = 1,  // a microphone was found and is used
    KYMC_FLAG_BOOT = 2, // the boot probe failed or timed out
    KYMC_CONTEXT_MAX = 8,
    KYMC_RING_MAX = 256,
    KYMC_WORD_MAX = 64,
    KYMC_CANDIDATE_MAX = 10,
};

enum : uint16_t { KYMC_CONTEXT_NONE = 0xFFFF };

enum : int16_t {
    KYMC_STAT_RECOG = 0,
    KYMC_STAT_STOP = -1,
    KYMC_STAT_NONE = -2,
    KYMC_STAT_OVERLOAD = -4,
};

struct KYMCCONTEXT {
    char name[64];
    void* ctx;
    void* gcd;
    void* wrd;
    void* words;  // the ".bin" table: a 16-bit count, then 16-bit word lengths
    void* handle; // the engine's context; null for a free slot
};
static_assert(sizeof(KYMCCONTEXT) == 104);

struct KYMCCANDIDATE {
    int32_t score;
    int16_t count;
    int16_t wordPos; // position of its word indices in the word list
};

// A result: status first; byte 4 nonzero when a candidate exists; the 32-bit value at
// byte 12 the first candidate's word index.
struct KYMCRESULT {
    int16_t stat;
    int16_t pad;
    int16_t candidate;
    int16_t candidateNum;
    int32_t pad2;
    int32_t word;
    KYMCCANDIDATE cand[KYMC_CANDIDATE_MAX]; // the engine's candidates; 80 bytes
};
static_assert(sizeof(KYMCRESULT) == 96);

typedef void (*KyMCCallback)(KYMCRESULT* result, int32_t readIndex);

struct KYMCWORK {
    KYMCCONTEXT* context; // 8 slots, or null
    KYMCRESULT* ring;     // 256 records, or null: non-null means open
    uint8_t engineRun, notMounted, mismatch;
    KYPROCESS* proc;
    KYPROCESS* recogProc;
    void* threadStack;
    void* threadQueue[2];
    int16_t contextNow;
    int16_t mode; // 0 idle, 2 recognising
    KyMCCallback resultCB;
    KyMCCallback userCB;
    int32_t readIndex, writeCount;
    int16_t* wordList; // 64 word indices
    int16_t wordNum;
    uint8_t buttonHeld, buttonNew;
    uint8_t resultPending;
    int16_t engineState; // 0 start, 1 listening, 2 stop, 3 idle, 4 error
    int32_t engineError;
    int32_t settingOverride; // -1 none
    int16_t speaker, speakerPrev;
    void* speakerProfile[4];
    int16_t speakerFail[4];
    void* speakerBase;
    int32_t param9;
    // Engine buffers.
    void* m2sBuffer;
    void* sampleBuffer;
    void* language;
    int32_t engine; // an engine was opened
};

extern "C" {
extern KYMCWORK KyMCWork;

void KyMCInit(void);
int32_t KyMCProbeWait(int32_t channel);
void KyMCSettingSet(int32_t value);
int32_t KyMCSettingGet(void);
int32_t KyMCEngineOpen(void);
int32_t KyMCMount(int32_t channel);
int32_t KyMCDeviceMount(void);
void KyMCEngineClose(void);
uint16_t KyMCContextLoad(const char* name);
void KyMCContextFree(uint16_t slot);
void KyMCRecogStart(uint16_t context, KyMCCallback callback, int16_t port);
void KyMCRecogStop(void);
int32_t KyMCRecogBegin(uint16_t context, KyMCCallback callback);
int32_t KyMCRecogEnd(void);
void KyMCProc(void);
void KyMCRecogProc(void);
// Called by the driver when the microphone is pulled.
void KyMCDetachCB(int32_t channel, int32_t result);
// The microphone's per-retrace step, run by the pad read callback after the sound's.
void KyMCAlarmSet(void);
}
