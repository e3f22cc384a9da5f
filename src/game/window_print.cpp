// The text process's printing: setting a message, laying it out glyph by glyph at the
// window's speed, the text codes, page ends and full pages, and the key wait after them.
#include "src/game/window.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/kyaud.h"
#include "src/game/window_internal.h"
#include "src/null/shims_manual.h"

#include <cstring>

namespace {
uint8_t s_empty[1];

const uint8_t* table() {
    if (!KyWinMesWidthTbl)
        KyWinMesWidthTbl = KyWinMesWidthTblGet(KyWinLang);
    return KyWinMesWidthTbl;
}

void icons_kill(KYWINDOW* w) {
    for (int16_t m = KYWIN_MEMBER_PART; m < KYWIN_MEMBERS; ++m)
        KyWinMemberKill(w, m);
    w->pageEndMember = -1;
    w->choiceCursor = -1;
}

void choice_flags_clear(KYWINDOW* w) {
    for (KYWINCHOICE& c : w->choice)
        c.flag = 0;
}

// Moves to the next line; true when the page is full (the layout starts over at the
// top and the caller waits).
bool line_break(KYWINDOW* w, int16_t win, const uint8_t* next) {
    bool full = w->bottom < w->lineY + 48;
    w->lineY = full ? 0 : static_cast<int16_t>(w->lineY + w->lineSpace + 24);
    w->cursorX = KyWinAlignStart(win, next);
    return full;
}

// The wait at a page end (full: the page is cleared when the key comes).
void page_wait(KYWINDOW* w, int16_t win, bool full) {
    if (w->attr & KYWIN_ATTR_NOWAIT) {
        w->stat = KYWIN_STAT_IDLE;
        return;
    }
    w->stat = KYWIN_STAT_WAIT;
    int16_t m = KyWinPartSprCreate(win, KYWIN_PART_PAGEEND, static_cast<int16_t>(w->right - 24),
                                   static_cast<int16_t>(w->bottom - 24));
    if (m < KYWIN_MEMBERS) {
        KySprAttrSet(w->grp, m, KYSPR_ATTR_NOPAUSE);
        w->pageEndMember = m;
    }
    if (full)
        w->attr |= KYWIN_ATTR_FULLWAIT;
}

void glyph_put(KYWINDOW* w, int16_t x, int16_t y, int16_t color, int16_t glyph) {
    if (!w->glyph || w->glyphMax < 1)
        return;
    w->glyph[w->glyphNum] = {static_cast<uint8_t>(color), 0, x, y, glyph};
    // A full array keeps overwriting its last element.
    if (w->glyphNum < w->glyphMax - 1)
        ++w->glyphNum;
}

void glyph_lay(KYWINDOW* w, uint8_t byte) {
    int16_t x0 = static_cast<int16_t>(w->cursorX + w->left - w->w / 2);
    int16_t y0 = static_cast<int16_t>(w->lineY + w->top - w->h / 2);
    int16_t g = static_cast<int16_t>(byte - KYMES_GLYPH_FIRST);
    if (w->attr & KYWIN_ATTR_OUTLINE) {
        glyph_put(w, static_cast<int16_t>(x0 + 2), y0, 0, g);
        glyph_put(w, static_cast<int16_t>(x0 - 2), y0, 0, g);
        glyph_put(w, x0, static_cast<int16_t>(y0 + 2), 0, g);
        glyph_put(w, x0, static_cast<int16_t>(y0 - 2), 0, g);
    } else {
        glyph_put(w, static_cast<int16_t>(x0 + 2), static_cast<int16_t>(y0 + 2), w->shadowColor,
                  g);
    }
    glyph_put(w, x0, y0, (w->attr & KYWIN_ATTR_GREY) ? 8 : w->color, g);
}

enum class Step { Next, End };

// A space-like advance: a space that does not fit breaks the line and is consumed.
Step space(KYWINDOW* w, int16_t win, const uint8_t* next, int32_t advance) {
    w->attr |= KYWIN_ATTR_CONTENT;
    w->textPos = const_cast<uint8_t*>(next);
    if (w->cursorX + advance <= w->right) {
        w->cursorX = static_cast<int16_t>(w->cursorX + advance);
        return Step::Next;
    }
    if (line_break(w, win, next)) {
        page_wait(w, win, true);
        return Step::End;
    }
    return Step::Next;
}

// One text code at the current position; End when the print step is over.
Step interpret(KYWINDOW* w, int16_t win) {
    uint8_t* p = w->textPos;
    uint8_t c = *p, arg = c ? p[1] : 0; // nothing is read past the terminator
    uint8_t* next = const_cast<uint8_t*>(KyMesNext(p));
    bool paced = w->speed > 0; // at speed 0 glyphs do not end the step
    switch (c) {
    case KYMES_END:
        if (w->stackDepth > 0) {
            w->textPos = w->stack[--w->stackDepth] + 1;
            return Step::Next;
        }
        memset(w->choiceDisable, 0, sizeof w->choiceDisable);
        w->stat = KYWIN_STAT_IDLE;
        w->attr &= ~KYWIN_ATTR_KEEPCOLOR;
        return Step::End;
    case KYMES_NARROW_SPACE:
    case KYMES_SPACE27:
    case KYMES_SPACE:
        return space(w, win, next, table()[c] + w->charSpace);
    case KYMES_NEWLINE:
        if (w->attr & KYWIN_ATTR_NOBREAK)
            return space(w, win, next, table()[KYMES_NARROW_SPACE] + w->charSpace);
        w->attr &= ~(KYWIN_ATTR_INSTANT | KYWIN_ATTR_GREY);
        w->textPos = next;
        if (!(w->attr & KYWIN_ATTR_CONTENT))
            return Step::Next;
        if (line_break(w, win, next)) {
            page_wait(w, win, true);
            return Step::End;
        }
        return Step::Next;
    case KYMES_TAB: {
        int32_t tab = w->tab > 0 ? w->tab : 24;
        int32_t target = w->cursorX + tab - (tab + w->cursorX) % tab;
        if (target > w->right)
            return space(w, win, next, target - w->cursorX);
        w->attr |= KYWIN_ATTR_CONTENT;
        w->cursorX = static_cast<int16_t>(target);
        w->textPos = next;
        return Step::Next;
    }
    case KYMES_ICON: {
        int16_t iw = KyWinIconWidth(arg);
        if (!iw) {
            w->textPos = next; // an icon outside the table is skipped
            return Step::Next;
        }
        w->attr |= KYWIN_ATTR_CONTENT;
        int32_t advance = iw + w->charSpace;
        if (w->cursorX + advance > w->right && line_break(w, win, p)) {
            page_wait(w, win, true); // the icon is read again after the wait
            return Step::End;
        }
        KyWinPartSprCreate(win, static_cast<int16_t>(arg - 1),
                           static_cast<int16_t>(w->cursorX + w->left),
                           static_cast<int16_t>(w->lineY + w->top));
        w->cursorX = static_cast<int16_t>(w->cursorX + advance);
        w->textPos = next;
        return paced ? Step::End : Step::Next;
    }
    case KYMES_CHOICE_CUR:
    case KYMES_CHOICE:
        w->textPos = next;
        if (w->choiceNum < KYWIN_CHOICE_MAX) {
            int16_t i = w->choiceNum++;
            if (w->choiceDisable[i]) {
                w->attr |= KYWIN_ATTR_INSTANT | KYWIN_ATTR_GREY;
                w->choice[i].flag = 1;
            } else {
                w->choice[i].flag = 0;
            }
            w->choice[i].x = static_cast<int16_t>(w->left + w->cursorX);
            w->choice[i].y = static_cast<int16_t>(w->top + w->lineY);
            if (c == KYMES_CHOICE_CUR)
                w->choiceNow = i;
        }
        return Step::Next;
    case KYMES_INSERT_PLURAL:
    case KYMES_INSERT:
        w->textPos = next;
        if (arg >= 1 && arg <= KYMES_INSERT_MAX && w->stackDepth < KYWIN_STACK_MAX &&
            w->insert[arg - 1]) {
            w->stack[w->stackDepth++] = p + 1;
            uint8_t* s = w->insert[arg - 1];
            w->textPos = *s == KYMES_CLEAR ? s + 1 : s;
        }
        return Step::Next;
    case KYMES_CLEAR:
        KyWinTextClear(w);
        w->attr &= ~(KYWIN_ATTR_INSTANT | KYWIN_ATTR_CONTENT);
        w->textPos = next;
        w->cursorX = KyWinAlignStart(win, next);
        return Step::Next;
    case KYMES_CHOICE_FUNC:
        w->textPos = next;
        if (arg && w->choiceFunc) {
            w->choiceFunc(win, w->mes, arg);
            // The function may have set another message or killed the window.
            if (!KyWinGet(win) || w->stat != KYWIN_STAT_PRINT)
                return Step::End;
        }
        return Step::Next;
    case KYMES_SOUND:
        w->textPos = next;
        KyAudSePlay(0);
        return Step::Next;
    case KYMES_OUTLINE:
        w->textPos = next;
        w->attr ^= KYWIN_ATTR_OUTLINE;
        return Step::Next;
    case KYMES_COLOR:
        w->textPos = next;
        if (arg >= 1 && arg <= KYMES_COLOR_MAX && !(w->attr & KYWIN_ATTR_KEEPCOLOR))
            w->color = static_cast<int16_t>(arg - 1);
        return Step::Next;
    case KYMES_PAGE:
        w->textPos = next;
        page_wait(w, win, false);
        w->attr &= ~(KYWIN_ATTR_CONTENT | KYWIN_ATTR_PAGECLEAR);
        w->attr |= KYWIN_ATTR_PAGECLEAR;
        return Step::End;
    default:
        break;
    }
    if (c == KYMES_GLYPH_BYTE || c >= KYMES_GLYPH_FIRST) {
        if (c == KYMES_GLYPH_BYTE && !arg) {
            w->textPos = next; // the code lost its glyph to the end of the text
            return Step::Next;
        }
        uint8_t glyph = c == KYMES_GLYPH_BYTE ? arg : c;
        int32_t advance = (c == KYMES_GLYPH_BYTE ? 20 : table()[glyph]) + w->charSpace;
        if (w->cursorX + advance > w->right && line_break(w, win, p)) {
            page_wait(w, win, true); // the glyph waits for the next page
            return Step::End;
        }
        w->attr |= KYWIN_ATTR_CONTENT;
        glyph_lay(w, glyph);
        w->cursorX = static_cast<int16_t>(w->cursorX + advance);
        w->textPos = next;
        return paced ? Step::End : Step::Next;
    }
    w->textPos = next; // a code of no meaning
    return Step::Next;
}
} // namespace

extern "C" int16_t KyWinAlignStart(int16_t window, const uint8_t* pos) {
    KYWINDOW* w = KyWinGet(window);
    if (!w || !pos || !(w->attr & (KYWIN_ATTR_CENTER | KYWIN_ATTR_RIGHT)))
        return 0;
    if (*pos == KYMES_NEWLINE)
        ++pos;
    int16_t lw = KyWinMesLineWidthGet(window, pos);
    if (w->attr & KYWIN_ATTR_CENTER)
        return static_cast<int16_t>((w->right - lw) / 2);
    return static_cast<int16_t>(w->right - lw);
}

extern "C" void KyWinTextClear(KYWINDOW* w) {
    w->glyphNum = 0;
    w->cursorX = 0;
    w->lineY = 0;
    w->choiceNum = 0;
    icons_kill(w);
    w->attr &= ~(KYWIN_ATTR_INSTANT | KYWIN_ATTR_GREY);
    choice_flags_clear(w);
}

extern "C" void KyWinMesSet(int16_t window, uint32_t mes) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    if (mes < KYMES_ADDR_MIN && !KyWinMesData) {
        sdk_report_printf("Error: No Message\n");
        return;
    }
    const uint8_t* text = KyWinMesTextGet(mes);
    if (!text)
        text = s_empty;
    w->stat = KYWIN_STAT_PRINT;
    if (uint8_t* copy = KyWinMesPluralCopy(text, w->insert)) {
        if (w->pluralCopy)
            KyMemDirectFree(w->pluralCopy);
        w->pluralCopy = copy;
        text = copy;
    }
    w->glyphNum = 0;
    w->cursorX = 0;
    w->lineY = 0;
    w->choiceNum = 0;
    icons_kill(w);
    w->attr &= ~(KYWIN_ATTR_INSTANT | KYWIN_ATTR_GREY);
    choice_flags_clear(w);
    w->mes = mes;
    w->textPos = const_cast<uint8_t*>(text);
    w->stackDepth = 0;
    w->cursorX = KyWinAlignStart(window, text);
    if (!(w->attr & KYWIN_ATTR_KEEPCOLOR))
        w->color = 7;
}

extern "C" void KyWinMesClear(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    w->glyphNum = 0;
    w->cursorX = 0;
    w->lineY = 0;
    w->choiceNum = 0;
    icons_kill(w);
    choice_flags_clear(w);
    memset(w->choiceDisable, 0, sizeof w->choiceDisable);
    w->stat = KYWIN_STAT_IDLE;
    w->attr &= ~(KYWIN_ATTR_INSTANT | KYWIN_ATTR_KEEPCOLOR | KYWIN_ATTR_GREY | KYWIN_ATTR_OUTLINE);
    w->stackDepth = 0;
}

extern "C" void KyWinPrintStep(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    if (!w->textPos) {
        w->stat = KYWIN_STAT_IDLE;
        return;
    }
    w->speedCnt = static_cast<int16_t>(w->speedCnt + 3);
    if (w->speedCnt < w->speed && !(w->attr & KYWIN_ATTR_INSTANT))
        return;
    w->speedCnt = 0;
    if (*w->textPos && (w->attr & KYWIN_ATTR_PAGECLEAR)) {
        w->attr &= ~KYWIN_ATTR_PAGECLEAR;
        KyWinTextClear(w);
        w->cursorX = KyWinAlignStart(window, w->textPos);
    }
    while (w->stat == KYWIN_STAT_PRINT && interpret(w, window) == Step::Next) {
    }
}

extern "C" void KyWinWaitStep(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    int32_t k = KyWinKeyGet(window);
    if (!(k & w->waitKey))
        return;
    w->lastKey = static_cast<int16_t>(k);
    w->stat = KYWIN_STAT_PRINT;
    KyAudSePlay(24);
    if (w->pageEndMember >= 0)
        KyWinMemberKill(w, w->pageEndMember);
    w->pageEndMember = -1;
    if (w->attr & KYWIN_ATTR_FULLWAIT) {
        KyWinTextClear(w);
        w->cursorX = KyWinAlignStart(window, w->textPos);
    }
    w->attr &= ~KYWIN_ATTR_FULLWAIT;
}
