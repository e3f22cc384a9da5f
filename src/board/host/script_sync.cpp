// Scripted play's hand-overs: the game reports numbered events and waits while the script
// acts on them; the script waits for the event it wants and answers it.
#include "src/board/host/script_internal.h"

#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/sprite.h"

#include <cstring>

extern "C" {
int32_t tqScriptAwaited = -1;
int32_t tqScriptRepeat = 0;
int32_t tqScriptAnswer = -1;
int32_t tqScriptTurn = 0;
}

tqScriptWork tqScript;

namespace {
constexpr uint16_t kPri = 8209;
constexpr uint32_t kStack = 0x2000;
constexpr uint32_t kClearedFlags[5] = {0x20000, 0x20001, 0x20003, 0x20007, 0x20008};

void script_body(void) {
    if (tqScript.entry)
        tqScript.entry();
    tqScriptRelease();
    tqScript.script = nullptr;
    KyPrcEnd();
}

// Waits until the game has handed over the awaited event.
void wait_handover(int32_t event, int32_t n) {
    if (tqScript.skipped)
        tq_sleep_forever();
    tqScriptAwaited = event;
    tqScriptRepeat = n;
    tqScriptTurn = 1;
    while (tqScriptTurn != 0)
        tq_script_frame();
}
} // namespace

void tq_script_frame(void) {
    if (tqScript.skipped)
        tq_sleep_forever();
    KyPrcYield();
    if (tqScript.skipped)
        tq_sleep_forever();
}

extern "C" {
void tqScriptInit(void) {
    tqScript.host = nullptr;
    memset(tqScript.spr, 0xFF, sizeof tqScript.spr);
    memset(tqScript.grp, 0xFF, sizeof tqScript.grp);
    memset(tqScript.model, 0xFF, sizeof tqScript.model);
    tqScript.entry = nullptr;
    tqScriptPickerClear();
    tqScript.skipped = 0;
    tqScript.hintShown = 0;
}

void tqScriptProcSet(tqScriptFunc func) {
    tqScript.entry = func;
}

void tqScriptStart(void) {
    tqScriptAwaited = -1;
    tqScriptRepeat = 0;
    tqScriptAnswer = -1;
    tqScriptTurn = 0;
    if (tqBoardNewGameGet())
        tqScript.value = 0;
    for (uint32_t f : kClearedFlags)
        KyFlagReset(f);
    KYPROCESS* main = tqBoardMainProcGet();
    tqScript.watcher = KyPrcChildCreate(tqScriptSkipProc, kPri, kStack, 0, main);
    tqScript.script =
        tqScript.entry ? KyPrcChildCreate(script_body, kPri, kStack, 0, main) : nullptr;
    KyPrcYield();
}

int32_t tqScriptSync(int32_t event) {
    if (!tq_scripted() || !tqScript.script)
        return -1;
    while (tqScriptTurn == 0) {
        KyPrcYield();
        if (!tqScript.script)
            return -1;
    }
    if (tqScriptTurn == -1)
        return -1;
    if (tqScriptAwaited != -1) {
        if (event != tqScriptAwaited)
            return -1;
        if (--tqScriptRepeat > 0)
            return -1;
    }
    tqScriptRepeat = event;
    tqScriptAnswer = -1;
    tqScriptTurn = 0;
    while (tqScriptTurn == 0) {
        KyPrcYield();
        if (!tqScript.script)
            break;
    }
    return tqScriptAnswer;
}

int32_t tqScriptSkipped(void) {
    return tqScript.skipped;
}

void tqScriptWaitEvent(int32_t event) {
    wait_handover(event, 0);
}
void tqScriptWaitEventN(int32_t event, int32_t n) {
    wait_handover(event, n);
}
void tqScriptWaitAnswer(int32_t event, int32_t value) {
    wait_handover(event, 0);
    tqScriptAnswer = value;
}
void tqScriptAnswerSet(int32_t value) {
    tqScriptAnswer = value;
}
void tqScriptAnswerDice(int32_t n) {
    tqScriptWaitAnswer(5, n - 1);
}
void tqScriptAnswerPath(int32_t n) {
    tqScriptWaitAnswer(13, n);
}
void tqScriptAnswerCapsule(int32_t kind) {
    wait_handover(15, 0);
    tqScriptAnswer = tqPlayerCapsuleFind(GwSystem.curPlayer, kind);
}
void tqScriptRelease(void) {
    tqScriptTurn = -1;
}
void tqScriptYield(void) {
    tq_script_frame();
}
int32_t tqScriptEventGet(void) {
    return tqScriptAwaited;
}
void tqScriptValueSet(int32_t value) {
    tqScript.value = value;
}
int32_t tqScriptValueGet(void) {
    return tqScript.value;
}
void tqScriptSkipForce(void) {
    tqScript.skipped = 1;
}
void tqScriptHintShow(int32_t flag) {
    tqScript.hintShown = flag;
}
}
