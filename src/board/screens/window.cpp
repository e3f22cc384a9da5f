// Board message windows: the slot table, the stack of open windows, the open variants,
// the settings (kept in the slot, applied at once to a live engine window) and results.
#include "src/board/screens/windows.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/window.h"

#include <cstdio>

namespace {
struct Layout {
    int32_t x, y, cols, rows;
};
constexpr Layout kLayout[TQ_WIN_LAYOUTS] = {
    {96, 328, 16, 2}, {72, 128, 18, 6}, {36, 344, 21, 3}, {72, 328, 18, 3},
    {128, 312, 18, 4}, {128, 312, 18, 3}, {36, 352, 21, 3}, {0, 304, 0, 0},
    {96, 328, 17, 3}, {36, 344, 21, 3},
};
constexpr int8_t kSpeed[3] = {0, 1, 4};
constexpr int32_t kLayoutMeasured = 7;

tqWinSlot* s_slots; // TQ_WIN_SLOTS records, slot 0 unused
int32_t s_inUse[TQ_WIN_SLOTS];
int32_t s_openCount;
uint8_t s_stack[TQ_WIN_SLOTS];
uint8_t s_depth;
int8_t s_choice[TQ_WIN_SLOTS];
int8_t s_lastChoice;

int32_t top_slot() {
    return s_depth ? s_stack[s_depth - 1] : -1;
}

// The slot's live engine window, or null.
KYWINDOW* live(const tqWinSlot* s) {
    return s && s->winId >= 0 ? KyWinGet(static_cast<int16_t>(s->winId)) : nullptr;
}

bool refuse(const char* op, const char* what, int32_t v) {
    printf("[BOARD] %s: %s %d refused\n", op, what, static_cast<int>(v));
    fflush(stdout);
    return false;
}
} // namespace

namespace tqwin {
tqWinSlot* slot_get(int32_t slot) {
    return s_slots && slot >= 1 && slot < TQ_WIN_SLOTS ? &s_slots[slot] : nullptr;
}

void stack_remove(int32_t slot) {
    for (uint8_t i = 0; i < s_depth; i++) {
        if (s_stack[i] != slot)
            continue;
        for (uint8_t j = i; j + 1 < s_depth; j++)
            s_stack[j] = s_stack[j + 1];
        s_depth--;
        return;
    }
}

void in_use_clear(int32_t slot) {
    if (slot >= 1 && slot < TQ_WIN_SLOTS && s_inUse[slot]) {
        s_inUse[slot] = 0;
        stack_remove(slot);
    }
}

void open_count_drop() {
    s_openCount--;
}

void last_choice_set(int8_t v, int32_t slot) {
    s_lastChoice = v;
    if (slot >= 1 && slot < TQ_WIN_SLOTS)
        s_choice[slot] = v;
}
} // namespace tqwin

using tqwin::slot_get;

extern "C" {
void tqWinInit(void) {
    KyWinSysInit(1);
    s_slots = static_cast<tqWinSlot*>(tqMemAllocZero(sizeof(tqWinSlot) * TQ_WIN_SLOTS));
    for (int32_t i = 0; i < TQ_WIN_SLOTS; i++) {
        s_slots[i].winId = -1;
        s_inUse[i] = 0;
        s_choice[i] = 0;
    }
    s_openCount = 0;
    s_depth = 0;
    tqPauseHookAdd(tqWinPauseHook);
}

void tqWinCloseAll(void) {
    for (int32_t i = 1; i < TQ_WIN_SLOTS; i++) {
        if (!s_inUse[i])
            continue;
        if (s_slots && s_slots[i].proc)
            KyPrcTerminate(s_slots[i].proc);
        s_inUse[i] = 0;
    }
    s_depth = 0;
}

void tqWinKill(void) {
    for (int32_t i = 1; i < TQ_WIN_SLOTS; i++) {
        // The end routines run after the table is gone: they must not find their slot.
        if (s_slots && s_slots[i].proc) {
            if (s_inUse[i])
                KyPrcTerminate(s_slots[i].proc);
            s_slots[i].proc->user = nullptr;
        }
        s_inUse[i] = 0;
    }
    s_depth = 0;
    KyWinAllKill();
    if (s_slots)
        KyMemDirectFree(s_slots);
    s_slots = nullptr;
}

void tqWinPauseHook(int32_t flag) {
    for (int32_t i = 1; i < TQ_WIN_SLOTS; i++) {
        tqWinSlot* s = slot_get(i);
        if (!s || !s_inUse[i] || !s->proc || s->winId < 0)
            continue;
        if (flag == 0)
            KyWinDispOff(static_cast<int16_t>(s->winId));
        else
            KyWinDispOn(static_cast<int16_t>(s->winId));
    }
}

int32_t tqWinOpen(int32_t layout, int32_t mes, int32_t frameType) {
    if (layout < 0 || layout >= TQ_WIN_LAYOUTS)
        return refuse("tqWinOpen", "layout", layout), -1;
    if (!s_slots)
        return -1;
    int32_t n = -1;
    for (int32_t i = 1; i < TQ_WIN_SLOTS && n < 0; i++)
        if (!s_slots[i].proc)
            n = i;
    if (n < 0)
        return -1;
    tqWinSlot* s = &s_slots[n];
    *s = {};
    s->proc = KyPrcChildCreate(tqWinProc, 8207, 0x4000, 0, tqBoardMainProcGet());
    if (!s->proc)
        return -1;
    KyPrcSetDestructorOf(s->proc, tqWinProcEnd);
    s->proc->user = s;
    s->winId = -1;
    s->mes = mes;
    s->slotNo = static_cast<uint8_t>(n);
    s->layout = layout;
    s->frameType = static_cast<uint8_t>(frameType);
    s->pri = -1;
    s->choiceStart = -1;
    s->scaleX = s->scaleY = 1.0f;
    s->attr = KYWIN_ATTR_NOCANCEL;
    for (int32_t& v : s->insert)
        v = -1;
    if ((GwSystem.settings & 0xC0) == 0xC0)
        GwSystem.settings &= static_cast<uint16_t>(~0x80);
    s->speed = static_cast<int8_t>((GwSystem.settings >> 6) & 3);
    if (KyFlagCheck(TQ_FLAG_SCRIPTED))
        s->player = -1;
    else
        s->player = GwSystem.curPlayer == 255 ? -1 : GwSystem.curPlayer;
    if (layout == kLayoutMeasured) {
        float size[2] = {};
        KyWinMesMaxSizeGet(1, size, static_cast<uint32_t>(mes));
        s->w = size[0];
        s->h = size[1];
        s->x = 304.0f - s->w / 2.0f;
        s->y = 304.0f;
    } else {
        const Layout& l = kLayout[layout];
        s->x = static_cast<float>(l.x);
        s->y = static_cast<float>(l.y);
        s->w = static_cast<float>(l.cols * 24);
        s->h = static_cast<float>(l.rows * 32);
    }
    s_choice[n] = 0;
    s_stack[s_depth++] = static_cast<uint8_t>(n);
    s_inUse[n] = 1;
    s_openCount++;
    return n;
}

int32_t tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start) {
    int32_t n = tqWinOpen(layout, mes, frameType);
    if (tqWinSlot* s = slot_get(n)) {
        s->choiceMode = 1;
        s->choiceStart = start;
        s->attr &= ~KYWIN_ATTR_NOCANCEL;
    }
    tqMenuFirstRowEnable(0);
    return n;
}

int32_t tqWinOpenSub(int32_t mes) {
    int32_t n = tqWinOpen(7, mes, 255);
    if (tqWinSlot* s = slot_get(n))
        s->hold = 1;
    return n;
}

int32_t tqWinOpenVariant(int32_t layout, int32_t mes, int32_t frameType, int32_t variant) {
    int32_t n = tqWinOpen(layout, mes, frameType);
    if (tqWinSlot* s = slot_get(n))
        s->variant = variant;
    return n;
}

int32_t tqWinOpenFrame(int32_t layout, int32_t mes, int32_t frameType) {
    return tqWinOpenVariant(layout, mes, frameType, GwSystem.phase & TQ_PHASE_NIGHT ? 3 : 4);
}

int32_t tqWinOpenBlankVariant(int32_t variant) {
    int32_t n = tqWinOpenVariant(9, 0, 255, variant);
    if (tqWinSlot* s = slot_get(n))
        s->hold = 1;
    return n;
}

int32_t tqWinOpenBlank(void) {
    return tqWinOpenBlankVariant(0);
}

void tqWinClose(int32_t slot) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    if (s->proc)
        KyPrcTerminate(s->proc);
    tqwin::in_use_clear(slot);
}

int32_t tqWinTopGet(void) {
    return top_slot();
}

void tqWinCloseTop(void) {
    tqWinClose(top_slot());
}

void tqWinWait(int32_t slot) {
    while (slot >= 1 && slot < TQ_WIN_SLOTS && s_inUse[slot])
        KyPrcYield();
}

void tqWinWaitTop(void) {
    if (s_depth)
        tqWinWait(top_slot());
}

int32_t tqWinDone(int32_t slot) {
    return slot >= 1 && slot < TQ_WIN_SLOTS ? !s_inUse[slot] : 1;
}

int32_t tqWinDoneTop(void) {
    return !s_depth || tqWinDone(top_slot());
}

int8_t tqWinChoiceGet(void) {
    return s_lastChoice;
}

int8_t tqWinSlotChoiceGet(int32_t slot) {
    return slot >= 1 && slot < TQ_WIN_SLOTS ? s_choice[slot] : -1;
}

uint16_t tqWinCursorGet(int32_t slot) {
    const tqWinSlot* s = slot_get(slot);
    if (!live(s))
        return 0xFFFF;
    return static_cast<uint16_t>(KyWinChoiceNowGet(static_cast<int16_t>(s->winId)));
}

uint16_t tqWinCursorGetTop(void) {
    return tqWinCursorGet(top_slot());
}

uint16_t tqWinCursorPeek(int32_t slot) {
    return tqWinCursorGet(slot);
}

uint16_t tqWinCursorPeekTop(void) {
    return tqWinCursorGet(top_slot());
}

void tqWinPosSet(int32_t slot, int16_t x, int16_t y) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    s->x = x;
    s->y = y;
    if (live(s))
        KyWinPosSet(static_cast<int16_t>(s->winId), s->x, s->y);
}

void tqWinPosSetTop(int16_t x, int16_t y) {
    tqWinPosSet(top_slot(), x, y);
}

void tqWinPosGet(int32_t slot, float* out) {
    if (const tqWinSlot* s = slot_get(slot)) {
        out[0] = s->x;
        out[1] = s->y;
    }
}

void tqWinPosGetTop(float* out) {
    tqWinPosGet(top_slot(), out);
}

void tqWinSizeSetTop(float w, float h) {
    tqWinSizeSet(top_slot(), w, h);
}

void tqWinScaleSet(int32_t slot, float sx, float sy) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    s->scaleX = sx;
    s->scaleY = sy;
    if (live(s))
        KyWinScaleSet(static_cast<int16_t>(s->winId), sx, sy);
}

void tqWinScaleSetTop(float sx, float sy) {
    tqWinScaleSet(top_slot(), sx, sy);
}

void tqWinScaleGet(int32_t slot, float* out) {
    if (const tqWinSlot* s = slot_get(slot)) {
        out[0] = s->scaleX;
        out[1] = s->scaleY;
    }
}

void tqWinScaleGetTop(float* out) {
    tqWinScaleGet(top_slot(), out);
}

void tqWinMesSizeGet(int32_t slot, float* out) {
    if (const tqWinSlot* s = slot_get(slot))
        KyWinMesMaxSizeGet(1, out, static_cast<uint32_t>(s->mes));
}

void tqWinMesSizeGetTop(float* out) {
    tqWinMesSizeGet(top_slot(), out);
}

void tqWinInsertSet(int32_t slot, int32_t mes, int32_t n) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    if (n < 0 || n >= TQ_WIN_INSERTS) {
        refuse("tqWinInsertSet", "insert slot", n);
        return;
    }
    s->insert[n] = mes;
    if (live(s) && mes != -1)
        KyWinInsertMesSet(static_cast<int16_t>(s->winId), static_cast<uint32_t>(mes),
                          static_cast<int16_t>(n));
}

void tqWinInsertSetTop(int32_t mes, int32_t n) {
    tqWinInsertSet(top_slot(), mes, n);
}

void tqWinAttrSet(int32_t slot, uint32_t bits) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    s->attr |= bits;
    if (live(s))
        KyWinAttrSet(static_cast<int16_t>(s->winId), s->attr);
}

void tqWinAttrSetTop(uint32_t bits) {
    tqWinAttrSet(top_slot(), bits);
}

void tqWinAttrReset(int32_t slot, uint32_t bits) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    s->attr &= ~bits;
    if (live(s))
        KyWinAttrSet(static_cast<int16_t>(s->winId), s->attr);
}

void tqWinAttrResetTop(uint32_t bits) {
    tqWinAttrReset(top_slot(), bits);
}

void tqWinChoiceDisable(int32_t slot, int32_t n) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    if (n < 0 || n >= TQ_WIN_INSERTS) {
        refuse("tqWinChoiceDisable", "choice entry", n);
        return;
    }
    s->disabled[n] = 1;
}

void tqWinChoiceDisableTop(int32_t n) {
    tqWinChoiceDisable(top_slot(), n);
}

void tqWinHoldSet(int32_t slot) {
    if (tqWinSlot* s = slot_get(slot))
        s->hold = 1;
}

void tqWinHoldSetTop(void) {
    tqWinHoldSet(top_slot());
}

void tqWinSpeedSet(int32_t slot, int32_t n) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    if (n < 0 || n > 2) {
        refuse("tqWinSpeedSet", "speed", n);
        return;
    }
    s->speed = kSpeed[n];
    if (live(s))
        KyWinSpeedSet(static_cast<int16_t>(s->winId), s->speed);
}

void tqWinSpeedSetTop(int32_t n) {
    tqWinSpeedSet(top_slot(), n);
}

void tqWinPriSet(int32_t slot, int16_t pri) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    s->pri = pri;
    if (live(s))
        KyWinPriSet(static_cast<int16_t>(s->winId), pri);
}

void tqWinPriSetTop(int16_t pri) {
    tqWinPriSet(top_slot(), pri);
}

void tqWinColorSet(int32_t slot, int16_t color) {
    const tqWinSlot* s = slot_get(slot);
    if (live(s))
        KyWinColorSet(static_cast<int16_t>(s->winId), color);
}

void tqWinColorSetTop(int16_t color) {
    tqWinColorSet(top_slot(), color);
}

void tqWinPlayerSetTop(int32_t player) {
    tqWinPlayerSet(top_slot(), player);
}

void tqWinHookSetTop(tqWinHook hook) {
    if (tqWinSlot* s = slot_get(top_slot()))
        s->hook = hook;
}

void tqWinMesSet(int32_t slot, int32_t mes) {
    tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    s->mes = mes;
    if (live(s)) {
        int16_t id = static_cast<int16_t>(s->winId);
        for (int32_t n = 0; n < TQ_WIN_INSERTS; n++)
            if (s->insert[n] != -1)
                KyWinInsertMesSet(id, static_cast<uint32_t>(s->insert[n]),
                                  static_cast<int16_t>(n));
        KyWinMesSet(id, static_cast<uint32_t>(mes));
    }
    tqWinFit(slot);
}

void tqWinMesSetTop(int32_t mes) {
    tqWinMesSet(top_slot(), mes);
}

void tqWinDispSet(int32_t slot, int32_t on) {
    const tqWinSlot* s = slot_get(slot);
    if (!s || !s->proc || !live(s))
        return;
    if (on)
        KyWinDispOn(static_cast<int16_t>(s->winId));
    else
        KyWinDispOff(static_cast<int16_t>(s->winId));
}

void tqWinDispSetTop(int32_t on) {
    tqWinDispSet(top_slot(), on);
}

tqWinSlot* tqWinGet(int32_t slot) {
    return slot_get(slot);
}

uint16_t tqWinEngineIdGet(int32_t slot) {
    const tqWinSlot* s = slot_get(slot);
    return static_cast<uint16_t>(s ? s->winId : -1);
}

uint16_t tqWinEngineIdGetTop(void) {
    return tqWinEngineIdGet(top_slot());
}

void tqWinCenterPosGet(int32_t slot, float* out) {
    const tqWinSlot* s = slot_get(slot);
    if (!s)
        return;
    float size[2] = {};
    KyWinMesMaxSizeGet(1, size, static_cast<uint32_t>(s->mes));
    float w = s->w > size[0] ? s->w : size[0];
    float h = s->h > size[1] ? s->h : size[1];
    out[0] = w * -0.5f + 288.0f;
    out[1] = h * -0.5f + 240.0f;
}
}
