// Choices: the entries a message laid out, the cursor moved between them by direction,
// confirm and cancel; and the waits game code makes on a window.
#include "src/game/window.h"

#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/pad.h"
#include "src/game/window_internal.h"

#include <climits>

namespace {
bool candidate(const KYWINDOW* w, int16_t i, int16_t cur) {
    return i != cur && !(w->choice[i].flag & 1);
}

// On the row at y, the candidate horizontally nearest cx by the squared distance, which
// wraps as a signed 16-bit value; the first of equals. -1 when the row has none.
int16_t nearest_on_row(const KYWINDOW* w, int16_t cur, int32_t y, int32_t cx) {
    int16_t best = -1, best_d = 0;
    for (int16_t i = 0; i < w->choiceNum; ++i) {
        if (!candidate(w, i, cur) || w->choice[i].y != y)
            continue;
        int32_t dx = cx - w->choice[i].x;
        auto d = static_cast<int16_t>(dx * dx);
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// The entry a direction (0 left, 1 up, 2 right, 3 down) moves to from cur; cur when none.
int16_t move(const KYWINDOW* w, int16_t cur, int dir) {
    int32_t cx = w->choice[cur].x, cy = w->choice[cur].y;
    if (dir == 0 || dir == 2) {
        int16_t best = -1;
        int32_t best_d = INT_MAX;
        for (int16_t i = 0; i < w->choiceNum; ++i) {
            if (!candidate(w, i, cur) || w->choice[i].y != cy)
                continue;
            int32_t d = dir == 0 ? cx - w->choice[i].x : w->choice[i].x - cx;
            if (d > 0 && d < best_d) {
                best = i;
                best_d = d;
            }
        }
        return best < 0 ? cur : best;
    }
    bool up = dir == 1;
    int32_t row = 0, best_dy = INT_MAX;
    for (int16_t i = 0; i < w->choiceNum; ++i) {
        if (!candidate(w, i, cur))
            continue;
        int32_t dy = up ? cy - w->choice[i].y : w->choice[i].y - cy;
        if (dy > 0 && dy < best_dy) {
            best_dy = dy;
            row = w->choice[i].y;
        }
    }
    if (best_dy == INT_MAX) {
        // Nothing that way: wrap to the far row.
        int32_t far = up ? -1000 : 1000;
        for (int16_t i = 0; i < w->choiceNum; ++i)
            if (candidate(w, i, cur) && (up ? w->choice[i].y > far : w->choice[i].y < far))
                far = w->choice[i].y;
        if (far == cy)
            return cur;
        row = far;
    }
    int16_t best = nearest_on_row(w, cur, row, cx);
    return best < 0 ? cur : best;
}

// True while a human player who may drive the window holds a button or direction.
bool human_holds(const KYWINDOW* w) {
    for (const GWPLAYERCONF& c : GwPlayerConf) {
        int32_t port = c.padPort;
        if (c.computer || port < 0 || port > 3)
            continue;
        if (!(w->keyPlayer & (1 << port)) || (w->dispFlag & (1 << port)))
            continue;
        if (KyPadState.held[port] | KyPadState.dir[port])
            return true;
    }
    return false;
}

void cursor_place(KYWINDOW* w, int16_t entry) {
    if (w->choiceCursor < 0 || entry < 0 || entry >= w->choiceNum)
        return;
    KySprPosSet(w->grp, w->choiceCursor,
                static_cast<float>(w->choice[entry].x - 15 - w->w / 2),
                static_cast<float>(w->choice[entry].y + 18 - w->h / 2));
}

void wait_idle(int16_t window) {
    while (KYWINDOW* w = KyWinGet(window)) {
        if (w->stat == KYWIN_STAT_IDLE)
            return;
        KyPrcYield();
    }
}
} // namespace

extern "C" void KyWinWait(int16_t window) {
    wait_idle(window);
}

extern "C" int16_t KyWinChoiceStart(int16_t window, int16_t start) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return -1;
    w->attr |= KYWIN_ATTR_CHOICEHOLD;
    wait_idle(window);
    if (!KyWinGet(window))
        return -1;
    int16_t entry = -1;
    if (start == -1) {
        if (w->choiceNow >= 0 && w->choiceNow < w->choiceNum)
            entry = w->choiceNow;
    } else {
        for (int16_t i = start < 0 ? w->choiceNum : start; i < w->choiceNum && entry < 0; ++i)
            if (!(w->choice[i].flag & 1))
                entry = i;
        for (int16_t i = 0; i < w->choiceNum && entry < 0; ++i)
            if (!(w->choice[i].flag & 1))
                entry = i;
    }
    if (entry < 0)
        return -1;
    w->choiceNow = entry;
    if (w->choiceCursor >= 0)
        KyWinMemberKill(w, w->choiceCursor);
    int16_t m = KyWinPartSprCreate(window, KYWIN_PART_CURSOR, w->choice[entry].x,
                                   w->choice[entry].y);
    w->choiceCursor = m < KYWIN_MEMBERS ? m : -1;
    w->stat = KYWIN_STAT_CHOICE;
    return 0;
}

extern "C" int16_t KyWinChoiceWait(int16_t window, int16_t start) {
    if (KyWinChoiceStart(window, start) < 0)
        return -1;
    wait_idle(window);
    KYWINDOW* w = KyWinGet(window);
    return w ? w->choiceNow : -1;
}

extern "C" int16_t KyWinChoiceNowGet(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    return w && w->stat == KYWIN_STAT_CHOICE ? w->choiceNow : -1;
}

extern "C" void KyWinChoiceStep(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    if (w->attr & KYWIN_ATTR_CHOICEHOLD) {
        if (human_holds(w))
            return;
        w->attr &= ~KYWIN_ATTR_CHOICEHOLD;
    }
    int32_t k = KyWinKeyGet(window);
    int dir = (k & KYWIN_KEY_DOWN)    ? 3
              : (k & KYWIN_KEY_UP)    ? 1
              : (k & KYWIN_KEY_RIGHT) ? 2
              : (k & KYWIN_KEY_LEFT)  ? 0
                                      : -1;
    int16_t cur = w->choiceNow, shown = cur;
    bool valid = cur >= 0 && cur < w->choiceNum;
    int16_t next = dir >= 0 && valid ? move(w, cur, dir) : cur;
    if (next != cur) {
        w->choiceNow = shown = next;
        KyAudSePlay(0);
    } else if (k & KYWIN_KEY_A) {
        if (w->choiceSe >= 0)
            KyAudSePlay(w->choiceSe);
        w->lastKey = static_cast<int16_t>(k);
        w->stat = KYWIN_STAT_IDLE;
    } else if ((k & KYWIN_KEY_B) && !(w->attr & KYWIN_ATTR_NOCANCEL)) {
        KyAudSePlay(3);
        w->choiceNow = -1;
        w->stat = KYWIN_STAT_IDLE;
    }
    cursor_place(w, shown);
}
