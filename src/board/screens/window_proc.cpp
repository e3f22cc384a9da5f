// The board window process: it builds the engine window from the slot, answers for a
// computer player through the engine's key queue, waits for the text and the choice and
// frees the slot at its end. Also fitting, resizing and the answering player's pad mask.
#include "src/board/screens/windows.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/game/gamework.h"
#include "src/game/window.h"

namespace {
constexpr uint16_t kComputer = 0x4; // the player's flags: a computer player

bool is_computer(int32_t player) {
    return player >= 0 && player < 4 && (GwPlayer[player].flag1 & kComputer);
}

bool all_computers() {
    for (int32_t p = 0; p < 4; p++)
        if (!is_computer(p))
            return false;
    return true;
}

uint8_t pad_bit(int32_t player) {
    return static_cast<uint8_t>(1u << (GwPlayer[player].padPort & 7));
}

tqWinSlot* self_slot() {
    return static_cast<tqWinSlot*>(KyPrcSelf()->user);
}

int16_t create_engine_window(tqWinSlot* s) {
    float x = s->x + s->offX, y = s->y + s->offY;
    auto w = static_cast<int16_t>(s->w), h = static_cast<int16_t>(s->h);
    int16_t id;
    switch (s->layout) {
    case 6:
    case 8:
        id = KyWinCreate(x, y, w, h, static_cast<int16_t>(s->variant));
        KyWinSpeedSet(id, 0);
        return id;
    case 7:
        id = KyWinCreate(x, y, w, h, 0);
        KyWinBGTPLvlSet(id, 0.0f);
        KyWinSpeedSet(id, 0);
        return id;
    case 9:
        return KyWinCreate(x, y, w, h, 0);
    default:
        break;
    }
    int16_t type = s->frameType, variant = static_cast<int16_t>(s->variant);
    if (s->frameType == 6)
        variant = 4;
    else if (s->frameType == 7)
        variant = 3;
    else if (s->frameType == 255)
        type = -1;
    id = KyWinCreateEx(x, y, w, h, type, variant);
    if (id >= 0 && KyWinGet(id)) {
        s->winId = id; // the opening animation yields: the window is live from here
        KyWinOpen(id);
        KyWinSpeedSet(id, s->speed);
    }
    return id;
}
} // namespace

extern "C" {
void tqWinFit(int32_t slot) {
    tqWinSlot* s = tqwin::slot_get(slot);
    if (!s)
        return;
    for (int32_t n = 0; n < TQ_WIN_INSERTS; n++)
        if (s->insert[n] != -1)
            KyWinInsertMesSizeSet(static_cast<uint32_t>(s->insert[n]), static_cast<int16_t>(n));
    float size[2] = {};
    KyWinMesMaxSizeGet(1, size, static_cast<uint32_t>(s->mes));
    if (s->w < size[0]) {
        s->offX = (size[0] - s->w) * -0.5f;
        s->w = size[0];
    }
    if (s->h < size[1]) {
        s->offY = (size[1] - s->h) * -0.5f;
        s->h = size[1];
    }
    if (s->winId >= 0)
        KyWinPosSet(static_cast<int16_t>(s->winId), s->x + s->offX, s->y + s->offY);
}

void tqWinSizeSet(int32_t slot, float w, float h) {
    tqWinSlot* s = tqwin::slot_get(slot);
    if (!s)
        return;
    s->w = w;
    s->h = h;
    KYWINDOW* win = s->winId >= 0 ? KyWinGet(static_cast<int16_t>(s->winId)) : nullptr;
    if (!win)
        return;
    tqWinFit(slot);
    auto ww = static_cast<int16_t>((static_cast<int32_t>(s->w) + 15) & ~15);
    auto wh = static_cast<int16_t>((static_cast<int32_t>(s->h) + 15) & ~15);
    win->w = ww;
    win->h = wh;
    win->left = 8;
    win->top = 8;
    win->right = static_cast<int16_t>(ww - 8);
    win->bottom = static_cast<int16_t>(wh - 8);
    KySprGrpCenterSet(win->grp, ww / 2, wh / 2);
    if (win->glyph) {
        int32_t cells = (ww / 8) * (wh / 24) * 5;
        if (cells < 1)
            cells = 1; // below 24 high the formula gives none: keep one cell
        if (cells > INT16_MAX)
            cells = INT16_MAX;
        KyMemDirectFree(win->glyph);
        win->glyphNum = 0;
        win->glyph = static_cast<KYWINGLYPH*>(
            KyMemDirectMalloc(HEAP_HEAP, static_cast<uint32_t>(cells) * sizeof(KYWINGLYPH)));
        win->glyphMax = static_cast<int16_t>(win->glyph ? cells : 0);
    }
    float tp[2] = {255.0f, 255.0f};
    for (int m = 0; m < 2; m++)
        if (win->spr[m] >= 0)
            tp[m] = KySprWork[win->spr[m]].tpLvl;
    int16_t id = static_cast<int16_t>(s->winId);
    KyWinFrameChange(id, static_cast<int16_t>(s->variant));
    for (int m = 0; m < 2; m++)
        if (win->spr[m] >= 0)
            KySprTPLvlSet(win->grp, static_cast<int16_t>(m), tp[m] / 255.0f);
}

void tqWinPlayerSet(int32_t slot, int32_t player) {
    tqWinSlot* s = tqwin::slot_get(slot);
    if (!s)
        return;
    uint8_t mask;
    if (KyFlagCheck(TQ_FLAG_SCRIPTED)) {
        s->player = 0;
        mask = 0xFE;
    } else if (player >= 0 && player < 4) {
        s->player = player;
        mask = is_computer(player) ? 0x0F : static_cast<uint8_t>(~pad_bit(player));
    } else if (player == -1) {
        s->player = -1;
        mask = 0x0F;
        for (int32_t p = 0; p < 4; p++)
            if (!is_computer(p))
                mask = static_cast<uint8_t>(mask & ~pad_bit(p));
    } else {
        return;
    }
    if (s->winId >= 0 && KyWinGet(static_cast<int16_t>(s->winId))) {
        KyWinDispFlagReset(static_cast<int16_t>(s->winId), 0xFF);
        KyWinDispFlagSet(static_cast<int16_t>(s->winId), mask);
    }
}

void tqWinComPageKeys(int32_t slot, int32_t count) {
    const tqWinSlot* s = tqwin::slot_get(slot);
    if (!s || count <= 0)
        return;
    int32_t key[4] = {};
    if (all_computers()) {
        for (int32_t& k : key)
            k = KYWIN_KEY_A;
    } else if (is_computer(s->player)) {
        key[GwPlayer[s->player].padPort & 3] = KYWIN_KEY_A;
    } else {
        return;
    }
    auto wait = static_cast<int16_t>(GwMesWaitGet() * 1.5);
    for (int32_t i = 0; i < count; i++)
        KyWinComKeySet(key[0], key[1], key[2], key[3], wait);
}

void tqWinProc(void) {
    tqWinSlot* s = self_slot();
    int32_t slot = s->slotNo;
    tqWinFit(slot);
    int16_t id = create_engine_window(s);
    if (id < 0 || !KyWinGet(id))
        KyPrcEnd(); // no engine window to be had: the slot frees itself
    s->winId = id;
    if (s->pri != -1)
        KyWinPriSet(id, s->pri);
    KyWinAttrSet(id, s->attr);
    for (int32_t n = 0; n < TQ_WIN_INSERTS; n++)
        if (s->insert[n] != -1)
            KyWinInsertMesSet(id, static_cast<uint32_t>(s->insert[n]), static_cast<int16_t>(n));
    if (s->layout != 9)
        KyWinMesSet(id, static_cast<uint32_t>(s->mes));
    KyWinWaitKeySet(id, KYWIN_KEY_A);
    for (int32_t n = 0; n < TQ_WIN_INSERTS; n++)
        if (s->disabled[n])
            KyWinChoiceDisable(id, static_cast<int16_t>(n));
    tqWinPlayerSet(slot, s->player);
    if (s->player == -1 || is_computer(s->player)) {
        if (!KyFlagCheck(TQ_FLAG_SCRIPTED)) {
            int32_t pages = KyWinMesPageCount(static_cast<uint32_t>(s->mes));
            if (pages > 0) {
                KyWinComKeyReset();
                tqWinComPageKeys(slot, pages);
            }
        }
        if (s->choiceMode && s->hook)
            s->hook();
    }
    for (;;) {
        KYWINDOW* w = KyWinGet(id);
        if (!w || w->stat == KYWIN_STAT_IDLE)
            break;
        if ((w->attr & KYWIN_ATTR_FULLWAIT) && !(s->attr & KYWIN_ATTR_FULLWAIT)) {
            tqWinComPageKeys(slot, 1);
            s->attr |= KYWIN_ATTR_FULLWAIT;
        }
        KyPrcYield();
    }
    if (s->hold)
        KyPrcSleepTicks(-1);
    if (s->choiceStart != -1) {
        auto r = static_cast<int8_t>(KyWinChoiceWait(id, static_cast<int16_t>(s->choiceStart)));
        tqwin::last_choice_set(r, slot);
    }
    if (s->frameType != 255)
        KyWinClose(id);
    KyPrcEnd();
}

void tqWinProcEnd(void) {
    tqWinSlot* s = self_slot();
    if (!s) { // the table went with tqWinKill
        tqwin::open_count_drop();
        return;
    }
    if (s->winId >= 0) {
        KyWinKill(static_cast<int16_t>(s->winId));
        s->frameType = 255;
        s->winId = -1;
    }
    if (s->choiceMode)
        tqMenuFirstRowEnable(1);
    s->mes = 0;
    s->proc = nullptr;
    tqwin::in_use_clear(s->slotNo);
    tqwin::open_count_drop();
}
}
