// The game-wide records: their boot defaults and the accessors other code uses.
#include "src/game/gamework.h"

#include "src/game/sysobj.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstring>
#include <iterator>

GWCOMMON GwCommon;
GWSYSTEM GwSystem;
GWPLAYER GwPlayer[4];
GWPLAYERCONF GwPlayerConf[4];
int32_t GwBootSeen;
GWGAMEWORK GwGameWork;

namespace {
constexpr uint8_t kLanguage = 1;
constexpr int kMgFirst = 601;
constexpr int kMgCount = 96;
constexpr uint32_t kSiGamepad = 0x40000;

void build_default_common(GWCOMMON* c) {
    memset(c, 0, sizeof *c);
    c->settings = (kLanguage & 7) | 0x68;
    c->mgPlayed[2] = 55;
    const int32_t a[4] = {3600, 1080, 7200, 3600};
    memcpy(c->unk034, a, sizeof a);
    c->unk044[0] = c->unk044[1] = 3600;
    c->unk04C = 3600;
    const uint8_t b[4] = {0x23, 0x0C, 0x01, 0x94};
    memcpy(c->unk429, b, sizeof b);
    c->unk42D = 2;
    c->unk42E = 0xFF;
    for (auto& rec : c->unk430)
        rec[0] = 0xFF;
    const uint16_t w[8] = {10, 100, 3600, 1080, 10, 15, 10, 3600};
    memcpy(c->unk520, w, sizeof w);
    c->unk530[0] = 500;
    c->unk530[1] = 10;
    for (auto& r : c->mgRecord)
        r = 18000;
}

// Bytes the boot clears after the defaults are in place.
void clear_common_work(void) {
    uint8_t* base = reinterpret_cast<uint8_t*>(&GwCommon);
    memset(base + 0x406, 0, 4);
    memset(base + 0x409, 0, 4);
    memset(base + 0x410, 0, 0x428 - 0x410);
}

// Minigame n's word and bit, or false outside 601..696.
bool mg_bit(int32_t mg, int* word, uint32_t* bit) {
    int idx = mg - kMgFirst;
    if (idx < 0 || idx >= kMgCount)
        return false;
    *word = idx / 32;
    *bit = 1u << (idx % 32);
    return true;
}

int16_t clamp_count(int32_t n) {
    int16_t v = static_cast<int16_t>(n);
    if (v < 0)
        return 0;
    return v > 999 ? 999 : v;
}

// Player p's record, or null (reported) outside the four players.
GWPLAYER* player_of(int32_t player, const char* who) {
    if (player >= 0 && player < 4)
        return &GwPlayer[player];
    sdk_report_printf("%s: player %d out of range\n", who, player);
    return nullptr;
}

uint16_t add_capped(uint16_t v, uint16_t n) {
    uint32_t sum = static_cast<uint32_t>(v) + n;
    return sum >= 9999 ? 9999 : static_cast<uint16_t>(sum);
}
} // namespace

GWCOMMON GwCommonDefault;

extern "C" void GwInit(void) {
    GWCOMMON defaults;
    build_default_common(&defaults);
    GwCommon = defaults;
    GwCommon.settings |= 0x20;
    clear_common_work();
    KyFlagTempClear();
    memset(GwPlayerConf, 0, sizeof GwPlayerConf);
    memset(GwPlayer, 0, sizeof GwPlayer);
    memset(&GwSystem, 0, sizeof GwSystem);
    for (int16_t i = 0; i < 4; ++i) {
        bool computer = omPadErrGet(i) != 0 && SIProbe(i) != kSiGamepad;
        GwPlayerConf[i] = {i, i, 0, i, static_cast<int16_t>(computer ? 1 : 0)};
    }
    GwCommon.settings = (GwCommon.settings & 0xD8) | (kLanguage & 7) | 0x20;
    GwSystem.mesWait = 32;
    GwSystem.settings = (GwSystem.settings & 0xFC39) | 0x46;
    GwSystem.mode |= 1;
    clear_common_work();
    GwCommonDefault = GwCommon;
}

extern "C" uint8_t GwMesWaitGet(void) {
    if (GwSystem.mesWait > 48) {
        GwSystem.mesWait = 32;
        GwSystem.settings = (GwSystem.settings & ~0xC0) | 0x40;
    }
    return GwSystem.mesWait;
}

extern "C" void GwCountAdd(int32_t index, int32_t n) {
    if (index < 0 || index >= static_cast<int32_t>(std::size(GwCommon.counters))) {
        sdk_report_printf("GwCountAdd: counter %d out of range\n", index);
        return;
    }
    uint16_t& c = GwCommon.counters[index];
    uint32_t v = ((c & 0xFF) + (n & 0xFF)) & 0xFF;
    c = v >= 99 ? 99 : static_cast<uint16_t>(v);
}

extern "C" void GwRecordInc(int32_t column, int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(std::size(GwCommon.records)) || column < 0 ||
        column >= static_cast<int32_t>(std::size(GwCommon.records[0]))) {
        sdk_report_printf("GwRecordInc: record %d,%d out of range\n", column, row);
        return;
    }
    uint16_t& r = GwCommon.records[row][column];
    r = (r < 98 ? r : 98) + 1;
}

extern "C" uint32_t GwMgPlayedCheck(int32_t mg) {
    int word;
    uint32_t bit;
    if (!mg_bit(mg, &word, &bit)) {
        sdk_report_printf("GwMgPlayedCheck: minigame %d out of range\n", mg);
        return 0;
    }
    return GwCommon.mgPlayed[word] & bit;
}

extern "C" void GwMgPlayedSet(int32_t mg) {
    int word;
    uint32_t bit;
    if (!mg_bit(mg, &word, &bit)) {
        sdk_report_printf("GwMgPlayedSet: minigame %d out of range\n", mg);
        return;
    }
    GwCommon.mgPlayed[word] |= bit;
}

extern "C" int16_t GwCoinGet(int32_t player) {
    const GWPLAYER* p = player_of(player, "GwCoinGet");
    return p ? p->coins : 0;
}

extern "C" void GwCoinSet(int32_t player, int32_t coins) {
    if (KyFlagCheck(KYFLAG_NO_COIN_CHANGE))
        return;
    GWPLAYER* p = player_of(player, "GwCoinSet");
    if (!p)
        return;
    p->coins = clamp_count(coins);
    if (p->coins > p->coinMax)
        p->coinMax = p->coins;
}

extern "C" int16_t GwStarGet(int32_t player) {
    const GWPLAYER* p = player_of(player, "GwStarGet");
    return p ? p->stars : 0;
}

extern "C" void GwStarSet(int32_t player, int32_t stars) {
    GWPLAYER* p = player_of(player, "GwStarSet");
    if (!p)
        return;
    p->stars = clamp_count(stars);
    if (p->stars > p->starMax)
        p->starMax = p->stars;
}

extern "C" void GwGameFlagSet(uint32_t bit) {
    if (bit < 64)
        GwGameWork.gameFlags[bit / 32] |= 1u << (bit % 32);
}

extern "C" uint32_t GwGameFlagCheck(uint32_t bit) {
    return bit < 64 ? GwGameWork.gameFlags[bit / 32] & (1u << (bit % 32)) : 0;
}

extern "C" void GwGameFlagClear(void) {
    memset(GwGameWork.gameFlags, 0, sizeof GwGameWork.gameFlags);
    memset(GwGameWork.mgFlags, 0, sizeof GwGameWork.mgFlags);
    GwGameWork.tempA = 0;
    GwGameWork.tempB = 0;
}

extern "C" void GwMgFlagSet(int32_t mg) {
    int word;
    uint32_t bit;
    if (mg_bit(mg, &word, &bit))
        GwGameWork.mgFlags[word] |= bit;
}

extern "C" void GwStarBankAdd(uint16_t n) {
    GwCommon.starBank = add_capped(GwCommon.starBank, n);
    GwCommon.starBankAdded = add_capped(GwCommon.starBankAdded, n);
}

extern "C" uint16_t GwStarBankGet(void) {
    return GwCommon.starBank;
}

extern "C" uint32_t GwCommonFlagCheck(uint32_t bit) {
    return bit < 64 ? GwCommon.flags[bit / 32] & (1u << (bit % 32)) : 0;
}

extern "C" int32_t GwMgRecordGet(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(std::size(GwCommon.mgRecord))) {
        sdk_report_printf("GwMgRecordGet: record %d out of range\n", index);
        return 0;
    }
    return GwCommon.mgRecord[index];
}

extern "C" uint16_t GwTempAGet(void) {
    return GwGameWork.tempA;
}
extern "C" void GwTempASet(uint16_t value) {
    GwGameWork.tempA = value;
}
extern "C" uint16_t GwTempBGet(void) {
    return GwGameWork.tempB;
}
extern "C" void GwTempBSet(uint16_t value) {
    GwGameWork.tempB = value;
}
