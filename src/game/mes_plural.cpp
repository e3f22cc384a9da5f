// The plural rule of inserted numbers: after code 25 the first counted word ("coin",
// "star", ...) gets its plural letter unless the insert string reads as the number 1.
#include "src/game/mes.h"

#include "runtime/memory/game_heaps.h"

#include <cstring>

namespace {
struct Word {
    const char* word;
    uint8_t len;
};
constexpr Word kWords[] = {{"star", 4},  {"coin", 4},  {"Star", 4},  {"Coin", 4},
                           {"orb", 3},   {"Orb", 3},   {"point", 5}, {"Point", 5},
                           {"space", 5}, {"Space", 5}};

bool letter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool skips_arg_in_number(uint8_t c) {
    return c == KYMES_ICON || c == KYMES_INSERT_PLURAL || c == KYMES_CHOICE_FUNC ||
           c == KYMES_SOUND || c == KYMES_COLOR || c == KYMES_INSERT;
}

// The digits of an insert string read as one decimal number; false without digits.
bool number_of(const uint8_t* s, uint32_t* out) {
    bool any = false;
    uint32_t n = 0;
    for (const uint8_t* p = s; p && *p; ++p) {
        if (skips_arg_in_number(*p)) {
            if (!p[1])
                break;
            ++p;
            continue;
        }
        if (*p >= '0' && *p <= '9') {
            any = true;
            n = n > 100000000u ? n : n * 10 + (*p - '0'); // only "is it 1" matters
        }
    }
    *out = n;
    return any;
}

// Where the plural letter goes for a code 25 whose slot byte is at p: just after the
// first counted word of the text that follows, or null.
uint8_t* plural_at(uint8_t* p) {
    for (; *p; ++p) {
        uint8_t c = *p;
        if (c == KYMES_NEWLINE || c == KYMES_CLEAR || c == KYMES_PAGE)
            return nullptr;
        for (const Word& w : kWords)
            if (strncmp(reinterpret_cast<const char*>(p), w.word, w.len) == 0)
                return p + w.len;
        if (letter(c))
            return nullptr;
    }
    return nullptr;
}
} // namespace

extern "C" bool KyWinMesPluralNeeded(const uint8_t* text) {
    for (const uint8_t* p = text; p && *p; ++p) {
        uint8_t c = *p;
        if (c == KYMES_INSERT_PLURAL)
            return true;
        if (c == KYMES_ICON || c == KYMES_CHOICE_FUNC || c == KYMES_SOUND || c == KYMES_COLOR ||
            c == KYMES_INSERT) {
            if (!p[1])
                break;
            ++p;
        }
    }
    return false;
}

extern "C" uint8_t* KyWinMesPluralCopy(const uint8_t* text,
                                        uint8_t* const insert[KYMES_INSERT_MAX]) {
    if (!KyWinMesPluralNeeded(text))
        return nullptr;
    uint32_t len = static_cast<uint32_t>(strlen(reinterpret_cast<const char*>(text)));
    // Each code 25 takes two bytes and adds at most one, so twice the length holds the
    // copy with its terminator.
    uint32_t cap = 2 * len;
    auto* out = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, cap));
    if (!out)
        return nullptr;
    memcpy(out, text, len + 1);
    uint32_t used = len + 1;
    for (uint8_t* p = out; *p; p = const_cast<uint8_t*>(KyMesNext(p))) {
        if (*p != KYMES_INSERT_PLURAL || !p[1])
            continue;
        uint8_t slot = p[1];
        uint32_t n = 0;
        const uint8_t* s =
            slot >= 1 && slot <= KYMES_INSERT_MAX ? insert[slot - 1] : nullptr;
        if (s && number_of(s, &n) && n == 1)
            continue;
        uint8_t* at = plural_at(p + 1);
        if (!at || used >= cap)
            continue;
        memmove(at + 1, at, out + used - at);
        *at = 's';
        ++used;
    }
    return out;
}
