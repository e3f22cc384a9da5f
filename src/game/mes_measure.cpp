// Measuring texts for window sizes and line alignment: one running measure (widest
// line, tallest page, single-line mode) and the insert widths, shared by every caller.
#include "src/game/mes.h"
#include "src/game/window.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>

int16_t KyWinInsertWidth[KYMES_INSERT_MAX];

namespace {
struct Measure {
    int32_t widest, tallest;
    int32_t lineW, pageH;
    bool mark; // something was laid out on the page
    bool single;
};
Measure s_m;

constexpr int32_t kLineH = 26;
constexpr uint8_t kPluralLetter = 's';

const uint8_t* table() {
    if (!KyWinMesWidthTbl)
        KyWinMesWidthTbl = KyWinMesWidthTblGet(KyWinLang);
    return KyWinMesWidthTbl;
}

bool slot_ok(uint8_t s) {
    return s >= 1 && s <= KYMES_INSERT_MAX;
}

void ordinary(uint8_t b) {
    s_m.lineW += table()[b] + 1;
    if (b == KYMES_NARROW_SPACE || (b >= KYMES_SPACE && b <= 254))
        s_m.mark = true;
}

void page_end() {
    if (s_m.single)
        return;
    s_m.widest = std::max(s_m.widest, s_m.lineW);
    s_m.tallest = std::max(s_m.tallest, s_m.pageH);
    s_m.pageH = kLineH;
    s_m.lineW = 0;
    s_m.mark = false;
}

void measure(const uint8_t* p) {
    s_m.pageH = kLineH;
    s_m.lineW = 0;
    s_m.mark = false;
    while (p && *p) {
        uint8_t c = *p, arg = p[1];
        switch (c) {
        case KYMES_NEWLINE:
            if (s_m.mark) {
                s_m.widest = std::max(s_m.widest, s_m.lineW);
                if (p[1])
                    s_m.pageH += kLineH;
                s_m.lineW = 0;
            } else {
                ordinary(c);
            }
            break;
        case KYMES_CLEAR:
            page_end();
            break;
        case KYMES_TAB:
            s_m.lineW = (s_m.lineW / 24 + 1) * 24;
            break;
        case KYMES_ICON:
            if (int16_t w = KyWinIconWidth(arg)) {
                s_m.lineW += w + 1;
                s_m.mark = true;
            }
            break;
        case KYMES_INSERT_PLURAL:
        case KYMES_INSERT:
            if (slot_ok(arg)) {
                s_m.lineW += KyWinInsertWidth[arg - 1];
                if (c == KYMES_INSERT_PLURAL)
                    s_m.lineW += table()[kPluralLetter];
                s_m.mark = true;
            }
            break;
        case KYMES_PAGE:
            ordinary(c);
            page_end();
            break;
        case KYMES_GLYPH_BYTE:
            ordinary(c);
            if (arg)
                ordinary(arg);
            break;
        case KYMES_CHOICE:
        case KYMES_OUTLINE:
        case KYMES_CHOICE_FUNC:
        case KYMES_SOUND:
        case KYMES_COLOR:
            break;
        default:
            ordinary(c);
            break;
        }
        p = KyMesNext(p);
    }
    s_m.widest = std::max(s_m.widest, s_m.lineW);
    s_m.tallest = std::max(s_m.tallest, s_m.pageH);
}

const uint8_t* text_of(uint32_t mes) {
    return KyWinMesTextGet(mes); // null (after its error line) reads as empty
}
} // namespace

extern "C" int16_t KyWinIconWidth(int32_t icon) {
    if (icon < 1 || icon > KYMES_ICON_MAX)
        return 0;
    return icon - 1 == 11 ? 30 : icon - 1 == KYWIN_PART_PAGEEND ? 24 : 20;
}

extern "C" void KyWinMesSizeCalc(uint32_t mes) {
    measure(text_of(mes));
}

extern "C" void KyWinMesMaxSizeGetV(int32_t n, float* size, const uint32_t* mes) {
    s_m.widest = s_m.tallest = 0;
    s_m.single = false;
    for (int32_t i = 0; i < n; ++i)
        measure(text_of(mes[i]));
    if (n < 1) {
        size[0] = size[1] = 16.0f;
    } else {
        size[0] = static_cast<float>((s_m.widest + 31) & ~15);
        size[1] = static_cast<float>(s_m.tallest + 16);
    }
    std::fill(std::begin(KyWinInsertWidth), std::end(KyWinInsertWidth), 0);
}

extern "C" void KyWinMesMaxSizeGet(int32_t n, float* size, ...) {
    enum { kMax = 64 };
    uint32_t mes[kMax];
    va_list ap;
    va_start(ap, size);
    int32_t count = std::min<int32_t>(n, kMax);
    for (int32_t i = 0; i < count; ++i)
        mes[i] = va_arg(ap, uint32_t);
    va_end(ap);
    KyWinMesMaxSizeGetV(count, size, mes);
}

namespace {
int16_t single_line_width(const uint8_t* text) {
    Measure saved = s_m;
    s_m.widest = s_m.tallest = 0;
    s_m.single = true;
    measure(text);
    int32_t w = s_m.widest;
    s_m = saved;
    return static_cast<int16_t>(w);
}
} // namespace

extern "C" int16_t KyWinInsertMesSizeSet(uint32_t mes, int16_t slot) {
    if (slot < 0 || slot >= KYMES_INSERT_MAX)
        return 0;
    int16_t w = single_line_width(text_of(mes));
    KyWinInsertWidth[slot] = w;
    return w;
}

extern "C" int16_t KyWinMesLineWidthGet(int16_t window, const uint8_t* pos) {
    KYWINDOW* w = KyWinGet(window);
    if (!w || !pos)
        return 0;
    for (int i = 0; i < KYMES_INSERT_MAX; ++i)
        KyWinInsertWidth[i] = w->insert[i] ? single_line_width(w->insert[i]) : 0;
    int32_t sum = 0;
    for (const uint8_t* p = pos; *p; p = KyMesNext(p)) {
        uint8_t c = *p, arg = p[1];
        switch (c) {
        case KYMES_PAGE:
            return static_cast<int16_t>(sum);
        case KYMES_NEWLINE:
            if (!(w->attr & KYWIN_ATTR_NOBREAK))
                return static_cast<int16_t>(sum);
            sum += table()[c] + 1;
            break;
        case KYMES_CLEAR:
            sum = 0;
            break;
        case KYMES_TAB:
            sum = (sum / 24 + 1) * 24;
            break;
        case KYMES_ICON:
            if (int16_t iw = KyWinIconWidth(arg))
                sum += iw + 1;
            break;
        case KYMES_INSERT_PLURAL:
        case KYMES_INSERT:
            if (slot_ok(arg))
                sum += KyWinInsertWidth[arg - 1];
            break;
        case KYMES_GLYPH_BYTE:
            sum += table()[c] + 1;
            if (arg)
                sum += table()[arg] + 1;
            break;
        case KYMES_CHOICE:
        case KYMES_OUTLINE:
        case KYMES_CHOICE_FUNC:
        case KYMES_SOUND:
        case KYMES_COLOR:
            break;
        default:
            sum += table()[c] + 1;
            break;
        }
    }
    return static_cast<int16_t>(sum);
}

extern "C" int32_t KyWinMesPageCount(uint32_t mes) {
    int32_t n = 0;
    for (const uint8_t* p = text_of(mes); p && *p; p = KyMesNext(p))
        n += *p == KYMES_PAGE;
    return n;
}
