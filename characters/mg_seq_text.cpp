// The text builders of the sequence shows: a message text or a plain ASCII word turned
// into a centred group of letter sprites from the letter directory (0x24).
#include "characters/minigame.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/mes.h"
#include "src/game/sprite.h"
#include "src/game/window.h"

#include <array>
#include <cstring>

namespace {
constexpr uint32_t kDigit0 = 0x240012;
constexpr uint32_t kLetterA = 0x24001C;
constexpr uint32_t kMark = 0x240079; // "!?." in a word
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char kDigits[] = "0123456789";
constexpr char kMarks[] = "!?.";
constexpr int kCodes = 0xC6;
constexpr int16_t kWide = 56, kNarrow = 42, kSpace = 28;
constexpr uint8_t kNarrowSpace = 0x10;

// The letter sprite of each message byte code; 0 shows nothing.
constexpr std::array<uint32_t, kCodes> make_char_table() {
    std::array<uint32_t, kCodes> t{};
    for (int c = 0x3A; c < kCodes; ++c)
        t[c] = kDigit0;
    for (int d = 0; d < 10; ++d)
        t['0' + d] = kDigit0 + d;
    for (int i = 0; i < 52; ++i)
        t[static_cast<uint8_t>(kLetters[i])] = kLetterA + i;
    t['='] = t[0x84] = 0x240078;
    t[0x5C] = 0x240051;
    t['~'] = 0x24007C;
    t[0x85] = 0x24007B;
    t[0xC2] = 0x240079;
    t[0xC3] = 0x24007A;
    for (uint8_t c : {'[', ']', '^', '_', '`'})
        t[c] = 0x24002A;
    return t;
}
constexpr std::array<uint32_t, kCodes> kCharTable = make_char_table();
static_assert(kCharTable['A'] == 0x24001C && kCharTable['b'] == 0x240037 &&
              kCharTable['1'] == 0x240013 && kCharTable[' '] == 0 && kCharTable[0x3B] == kDigit0);

// One letter of a text: its sprite data (0 for none), pen position and vertical offset.
struct Letter {
    uint32_t num;
    int16_t x;
    int16_t y;
};

// Where a word's character comes from: its position in a word string plus the base.
uint32_t word_num(uint8_t c) {
    struct {
        const char* set;
        uint32_t base;
    } const sets[] = {{kLetters, kLetterA}, {kDigits, kDigit0}, {kMarks, kMark}};
    for (const auto& s : sets)
        if (c != 0)
            if (const char* at = strchr(s.set, c))
                return s.base + static_cast<uint32_t>(at - s.set);
    return 0;
}

uint16_t free_group(const MgSeqWork* w) {
    for (uint16_t i = 0; i < MGSEQ_GRP_MAX; ++i)
        if (w->grp[i] == -1)
            return i;
    return MGSEQ_NONE;
}

// Makes the group of n letters centred on its origin and records it as group index.
// The scratch list is the caller's; false when no group can be had.
bool build(MgSeqWork* w, uint16_t index, const Letter* letters, int n, int32_t total, int16_t pri) {
    int16_t grp = KySprGrpCreate(static_cast<int16_t>(n));
    if (grp < 0)
        return false;
    const int32_t shift = total / 2 - 28;
    for (int i = 0; i < n; ++i) {
        const Letter& l = letters[i];
        if (l.num == 0)
            continue;
        int16_t spr = MgSeqSprCreate(l.num, pri);
        if (spr < 0)
            continue;
        KySprGrpMemberSet(grp, static_cast<int16_t>(i), spr);
        KySprPosSet(grp, static_cast<int16_t>(i), static_cast<float>(l.x - shift),
                    static_cast<float>(l.y));
    }
    w->grp[index] = grp;
    return true;
}

Letter* scratch() {
    return static_cast<Letter*>(KyMemDirectMalloc(HEAP_HEAP, MGSEQ_TEXT_MAX * sizeof(Letter)));
}
} // namespace

extern "C" uint16_t MgSeqMesCreate(MgSeqWork* w, uint32_t mes) {
    if (!w)
        return MGSEQ_NONE;
    uint16_t index = free_group(w);
    if (index == MGSEQ_NONE)
        return MGSEQ_NONE;
    KyWinSysInit(0);
    // The message layer ends every text it hands out with a zero byte.
    const auto* text = reinterpret_cast<const uint8_t*>(KyWinMesPtrGet(mes));
    Letter* letters = text ? scratch() : nullptr;
    if (!letters)
        return MGSEQ_NONE;
    int n = 0;
    int32_t pen = 0;
    for (const uint8_t* p = text; *p && n < MGSEQ_TEXT_MAX; ++p) {
        uint8_t c = *p;
        if (c < 0x30 && c != KYMES_SPACE && c != kNarrowSpace)
            continue;
        Letter& l = letters[n++];
        l.num = c < kCodes ? kCharTable[c] : 0;
        l.x = static_cast<int16_t>(pen);
        l.y = 0;
        if (c == KYMES_SPACE || c == kNarrowSpace) {
            pen += kSpace;
        } else if (c >= 'a' && c <= 'z') {
            pen += kNarrow;
            l.y = 4;
        } else {
            pen += kWide;
        }
    }
    bool made = n > 0 && build(w, index, letters, n, pen, 0);
    KyMemDirectFree(letters);
    if (!made)
        return MGSEQ_NONE;
    w->memberNum = static_cast<int16_t>(n);
    return index;
}

extern "C" uint16_t MgSeqWordCreate(MgSeqWork* w, const char* text) {
    if (!w || !text)
        return MGSEQ_NONE;
    uint16_t index = free_group(w);
    Letter* letters = index != MGSEQ_NONE ? scratch() : nullptr;
    if (!letters)
        return MGSEQ_NONE;
    int n = 0, sprites = 0;
    int32_t pen = 0;
    for (const char* p = text; *p && n < MGSEQ_TEXT_MAX; ++p) {
        uint8_t c = static_cast<uint8_t>(*p);
        uint32_t num = word_num(c);
        // A space keeps an empty member; any byte outside the word strings is dropped.
        if (c != ' ' && num == 0)
            continue;
        letters[n++] = {num, static_cast<int16_t>(pen), 0};
        pen += kWide;
        sprites += num != 0;
    }
    bool made = n > 0 && build(w, index, letters, n, pen, 5);
    KyMemDirectFree(letters);
    if (!made)
        return MGSEQ_NONE;
    w->memberNum = static_cast<int16_t>(sprites);
    return index;
}

extern "C" uint16_t MgSeqGrpCopy(MgSeqWork* w, uint16_t index) {
    if (!w || index >= MGSEQ_GRP_MAX || w->grp[index] < 0)
        return MGSEQ_NONE;
    uint16_t to = free_group(w);
    if (to == MGSEQ_NONE)
        return MGSEQ_NONE;
    int16_t grp = KySprGrpCopy(w->grp[index]);
    if (grp < 0)
        return MGSEQ_NONE;
    w->grp[to] = grp;
    return to;
}
