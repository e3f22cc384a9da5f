// The capsule table (code: no file holds it), its getters, the capsule on a space and the
// game's capsule statistics. Kinds come from spaces, slots and saves, so every getter
// checks its kind before it reads a row.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

struct CapsuleRow {
    bool model; // valid capsules have both models and both messages
    int8_t cls;
    int8_t price;
};

constexpr int32_t kDescMes = 0x360000, kNameMes = 0x380000;

constexpr CapsuleRow row_of(int32_t kind) {
    auto in = [kind](int32_t a, int32_t b) { return kind >= a && kind <= b; };
    const bool model = in(0, 7) || in(10, 25) || in(30, 32) || kind == 45 || kind == 47 ||
                       kind == 48 || in(50, 52);
    if (!model)
        return {false, 0, 0};
    int8_t cls = 0;
    if (in(10, 19))
        cls = 1;
    else if (in(20, 25))
        cls = 2;
    else if (kind == 47 || kind == 48 || in(50, 52))
        cls = 3;
    int8_t price = 10;
    if (cls == 3)
        price = 0;
    else if (in(0, 1) || kind == 7 || in(10, 14) || in(20, 22))
        price = 5;
    else if (kind == 5)
        price = 15;
    else if (kind == 6)
        price = 20;
    return {true, cls, price};
}

template <int32_t... K> constexpr auto make_table(std::integer_sequence<int32_t, K...>) {
    return std::array<CapsuleRow, sizeof...(K)>{row_of(K)...};
}
constexpr auto kTable = make_table(std::make_integer_sequence<int32_t, TQ_CAPSULE_KINDS>{});

// The row of a kind from anywhere, null outside the table or without a model.
const CapsuleRow* row(int32_t kind) {
    if (kind < 0 || kind >= TQ_CAPSULE_KINDS || !kTable[static_cast<size_t>(kind)].model)
        return nullptr;
    return &kTable[static_cast<size_t>(kind)];
}

uint16_t s_stats[TQ_CAPSULE_KINDS][TQ_CAPSULE_STAT_COLS];

// The word on a space, -1 none (or no such space).
int32_t space_word(int32_t space) {
    const tqMasuData* r = space > 0 ? tqMasuGet(space) : nullptr;
    return r ? r->capsule : -1;
}

} // namespace

extern "C" {
int32_t tqCapsuleKindGet(int32_t word) {
    return word & 0xFF;
}

int32_t tqCapsuleOwnerGet(int32_t word) {
    return (word >> 8) & 0xFF;
}

int32_t tqCapsuleKindValid(int32_t kind) {
    return kind <= 52 && row(kind) ? 1 : 0;
}

int32_t tqCapsuleClassGet(int32_t kind) {
    const CapsuleRow* r = row(kind);
    return r ? r->cls : 0;
}

int32_t tqCapsuleGroupGet(int32_t kind) {
    return tqCapsuleClassGet(kind);
}

int32_t tqCapsulePriceGet(int32_t kind, int32_t) {
    const CapsuleRow* r = row(kind);
    return r ? r->price : 0;
}

int32_t tqCapsuleDescMesGet(int32_t kind) {
    return row(kind) ? kDescMes + kind : -1;
}

int32_t tqCapsuleNameMesGet(int32_t kind) {
    return row(kind) ? kNameMes + kind : -1;
}

int32_t tqCapsuleModelNumGet(int32_t kind) {
    return row(kind) ? static_cast<int32_t>(TQ_CAPSULE_MODEL) : -1;
}

int32_t tqCapsuleDispModelNumGet(int32_t kind) {
    return row(kind) ? static_cast<int32_t>(TQ_CAPSULE_DISP_MODEL) : -1;
}

int32_t tqCapsuleNameWinOpen(int32_t kind) {
    const int32_t mes = tqCapsuleNameMesGet(kind);
    if (mes < 0)
        return -1;
    const int32_t slot = tqWinOpen(6, mes, -1);
    if (slot < 0)
        return -1;
    float at[2] = {};
    tqWinPosGet(slot, at);
    tqWinPosSet(slot, static_cast<int16_t>(at[0]), static_cast<int16_t>(at[1] - 8.0f));
    return slot;
}

int32_t tqCapsuleBonusCoinsGet(int32_t, int32_t kind) {
    if (!row(kind) || tqCapsuleClassGet(kind) == 3)
        return 0;
    return tqRand(4) == 0 ? 5 : 0;
}

void tqCapsuleStatCount(int32_t kind, int32_t column) {
    if (kind < 0 || kind >= TQ_CAPSULE_KINDS || column < 0 || column >= TQ_CAPSULE_STAT_COLS)
        return;
    uint16_t& n = s_stats[kind][column];
    if (n < 0xFFFF)
        ++n;
}

int32_t tqCapsuleStatGet(int32_t kind, int32_t column) {
    if (kind < 0 || kind >= TQ_CAPSULE_KINDS || column < 0 || column >= TQ_CAPSULE_STAT_COLS)
        return 0;
    return s_stats[kind][column];
}

void tqCapsuleStatClear(void) {
    memset(s_stats, 0, sizeof s_stats);
}

int32_t tqMasuCapsuleKindGet(int32_t space) {
    const int32_t word = space_word(space);
    return word < 0 ? -1 : tqCapsuleKindGet(word);
}

int32_t tqCapsulePlaceCheck(int32_t space) {
    const int32_t type = space > 0 && tqMasuGet(space) ? tqMasuTypeGet(space) : 0;
    return (type == 1 || type == 2) && tqMasuHiddenCheck(space) == 0 ? 1 : 0;
}
}
