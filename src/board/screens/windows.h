// Board sound and music, board message windows, banners, language data directories and
// the turn counter, as the rest of the board calls them.
#pragma once

#include "runtime/memory/process.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/banner.h"

#include <cstdint>

enum { TQ_WIN_SLOTS = 16, TQ_WIN_INSERTS = 16, TQ_WIN_LAYOUTS = 10 };

typedef void (*tqWinHook)(void);

// One board window: what the window process builds its engine window from.
struct tqWinSlot {
    KYPROCESS* proc; // null: the slot is free
    int32_t winId;   // engine window, -1 none
    int32_t mes;
    uint8_t slotNo;
    int8_t speed;
    uint32_t attr;
    int32_t layout;
    uint8_t frameType; // 255: engine default, no closing animation
    int16_t pri;       // -1: engine default
    int32_t player;    // answering player, -1 any human
    float x, y;
    float w, h;
    float scaleX, scaleY;
    float offX, offY;
    int32_t hold;
    int32_t choiceMode;
    int32_t choiceStart; // -1: no choice
    int32_t disabled[TQ_WIN_INSERTS];
    int32_t insert[TQ_WIN_INSERTS];
    tqWinHook hook;
    int32_t variant;
};

extern "C" {
// Keeps the language's banner directory in ARAM (board creation).
void tqLangDataLoad(void);
void tqWinInit(void);
void tqWinKill(void);

void tqWinCloseAll(void);
void tqWinPauseHook(int32_t flag);
int32_t tqWinOpen(int32_t layout, int32_t mes, int32_t frameType);
int32_t tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start);
int32_t tqWinOpenSub(int32_t mes);
int32_t tqWinOpenVariant(int32_t layout, int32_t mes, int32_t frameType, int32_t variant);
int32_t tqWinOpenFrame(int32_t layout, int32_t mes, int32_t frameType);
int32_t tqWinOpenBlank(void);
int32_t tqWinOpenBlankVariant(int32_t variant);
void tqWinClose(int32_t slot);
void tqWinCloseTop(void);
void tqWinWait(int32_t slot);
void tqWinWaitTop(void);
int32_t tqWinDone(int32_t slot);
int32_t tqWinDoneTop(void);
int32_t tqWinTopGet(void); // the most recent window's slot, -1 none
int8_t tqWinChoiceGet(void);
int8_t tqWinSlotChoiceGet(int32_t slot);
uint16_t tqWinCursorGet(int32_t slot);
uint16_t tqWinCursorGetTop(void);
uint16_t tqWinCursorPeek(int32_t slot);
uint16_t tqWinCursorPeekTop(void);
void tqWinPosSet(int32_t slot, int16_t x, int16_t y);
void tqWinPosSetTop(int16_t x, int16_t y);
void tqWinPosGet(int32_t slot, float* out);
void tqWinPosGetTop(float* out);
void tqWinSizeSet(int32_t slot, float w, float h);
void tqWinSizeSetTop(float w, float h);
void tqWinScaleSet(int32_t slot, float sx, float sy);
void tqWinScaleSetTop(float sx, float sy);
void tqWinScaleGet(int32_t slot, float* out);
void tqWinScaleGetTop(float* out);
void tqWinMesSizeGet(int32_t slot, float* out);
void tqWinMesSizeGetTop(float* out);
void tqWinInsertSet(int32_t slot, int32_t mes, int32_t n);
void tqWinInsertSetTop(int32_t mes, int32_t n);
void tqWinAttrSet(int32_t slot, uint32_t bits);
void tqWinAttrSetTop(uint32_t bits);
void tqWinAttrReset(int32_t slot, uint32_t bits);
void tqWinAttrResetTop(uint32_t bits);
void tqWinChoiceDisable(int32_t slot, int32_t n);
void tqWinChoiceDisableTop(int32_t n);
void tqWinHoldSet(int32_t slot);
void tqWinHoldSetTop(void);
void tqWinSpeedSet(int32_t slot, int32_t n);
void tqWinSpeedSetTop(int32_t n);
void tqWinPriSet(int32_t slot, int16_t pri);
void tqWinPriSetTop(int16_t pri);
void tqWinColorSet(int32_t slot, int16_t color);
void tqWinColorSetTop(int16_t color);
void tqWinPlayerSet(int32_t slot, int32_t player);
void tqWinPlayerSetTop(int32_t player);
void tqWinHookSetTop(tqWinHook hook);
void tqWinMesSet(int32_t slot, int32_t mes);
void tqWinMesSetTop(int32_t mes);
void tqWinDispSet(int32_t slot, int32_t on);
void tqWinDispSetTop(int32_t on);
tqWinSlot* tqWinGet(int32_t slot);
uint16_t tqWinEngineIdGet(int32_t slot);
uint16_t tqWinEngineIdGetTop(void);
void tqWinCenterPosGet(int32_t slot, float* out);
void tqWinFit(int32_t slot);
void tqWinComPageKeys(int32_t slot, int32_t count);
// The window process and its end routine.
void tqWinProc(void);
void tqWinProcEnd(void);
}

// Shared by the window files: the slot table and the open-window stack.
namespace tqwin {
tqWinSlot* slot_get(int32_t slot); // null for a slot outside 1-15 or without a table
void stack_remove(int32_t slot);
void in_use_clear(int32_t slot);
void open_count_drop();
void last_choice_set(int8_t v, int32_t slot);
} // namespace tqwin
