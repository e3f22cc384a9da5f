// The single-player board mode's life: the game set-up, the create with the space layout
// of a new game, the kill, the end of the game and its results, and the set of collected
// minigames.
#include "src/board/solo/solo.h"

#include "characters/minigame.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/events/events.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/camera.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/mic.h"

#include <algorithm>
#include <bit>
#include <cstring>

tqSoloWork tqSolo;

namespace {
int32_t s_second = -1; // the second character lives across boards

// Spaces a new game retypes to types 1, 2 and 4, by board row.
constexpr int32_t kLayout[TQ_SOLO_ROWS][3] = {{1, 1, 5}, {3, 9, 3}, {11, 4, 4}};
constexpr int32_t kLayoutTypes[3] = {1, 2, 4};
constexpr uint32_t kAnimNums[4] = {0xA0000, 0x50063, 0x5005E, 0x50066};
constexpr uint32_t kNoResults = 0x1000F;

GWPLAYER& cur_record(void) {
    return GwPlayer[tq_solo_player()];
}

void result_word_set(int16_t value) {
    if (!KyFlagCheck(kNoResults))
        cur_record().screen2A = static_cast<uint16_t>(value);
}

void record_restore(void) {
    memcpy(reinterpret_cast<uint8_t*>(&GwCommon) + 0x34, tqSolo.saved, sizeof tqSolo.saved);
}

void layout_build(void) {
    tqSolo.layoutNum = 0;
    if (tqSolo.row < 0 || tqSolo.row >= TQ_SOLO_ROWS)
        return;
    int16_t list[TQ_MASU_MAX + 1];
    int32_t n = 0;
    for (int32_t type : kLayoutTypes) {
        int16_t ids[TQ_MASU_MAX + 1];
        int32_t k = tqMasuListByType(type, ids);
        for (int32_t i = 0; i < k && n <= TQ_MASU_MAX; ++i)
            list[n++] = ids[i];
    }
    if (n == 0)
        return;
    for (int32_t i = 0; i < 100; ++i) {
        uint32_t a = tqRand(static_cast<uint32_t>(n)), b = tqRand(static_cast<uint32_t>(n));
        std::swap(list[a], list[b]);
    }
    // A board with fewer such spaces than the row asks for retypes what it has.
    int32_t at = 0;
    for (int32_t t = 0; t < 3; ++t)
        for (int32_t c = 0; c < kLayout[tqSolo.row][t] && at < n && at < TQ_SOLO_LAYOUT_MAX;
             ++c, ++at) {
            tqSolo.layout[at][0] = static_cast<uint8_t>(list[at]);
            tqSolo.layout[at][1] = static_cast<uint8_t>(kLayoutTypes[t]);
        }
    tqSolo.layoutNum = at;
}

void anims_read(void) {
    for (int32_t i = 0; i < 4; ++i) {
        void* data = KyDataSelHeapReadNum(tqDataNumMap(kAnimNums[i]), TQ_MEM_TAG, HEAP_MODEL);
        tqSolo.anim[i] = data ? KySprAnimRead(data) : nullptr;
        if (tqSolo.anim[i])
            KySprAnimLock(tqSolo.anim[i]);
    }
}

void anims_release(void) {
    for (KYANM*& a : tqSolo.anim) {
        if (a)
            KySprAnimKill(a);
        a = nullptr;
    }
}

void voice_close(void) {
    if (!tqSolo.engineOpen)
        return;
    if (tqSolo.recogOn)
        KyMCRecogStop();
    tqSolo.recogOn = 0;
    if (tqSolo.context >= 0)
        KyMCContextFree(static_cast<uint16_t>(tqSolo.context));
    tqSolo.context = -1;
    KyMCEngineClose();
    tqSolo.engineOpen = 0;
}

int32_t pct(int32_t count, int32_t total) {
    return count * 100 / total;
}

void results_ratio(void) {
    const tqSoloStats& s = tqSolo.stats;
    const int32_t r = s.rolls;
    if (r < 3)
        return;
    if (s.mgReturns == 0)
        GwGameFlagSet(10);
    if (pct(s.even, r) >= 75)
        GwGameFlagSet(13);
    if (pct(s.odd, r) >= 75)
        GwGameFlagSet(14);
    const float mean = static_cast<float>(s.total) / static_cast<float>(r);
    if (mean >= 5.0f)
        GwGameFlagSet(15);
    if (mean <= 2.0f)
        GwGameFlagSet(16);
    if (s.hints && s.matches == r)
        GwGameFlagSet(19);
    if (!s.kind5Val[0] && !s.kind5Val[1] && !s.kind5Val[2])
        GwGameFlagSet(21);
    if (tqPlayerCapsuleNum(tq_solo_player()) == 3)
        GwGameFlagSet(22);
    if (!s.kind4 && s.kind5)
        GwGameFlagSet(27);
    const uint32_t byType[][2] = {{1, 33}, {2, 34}, {4, 35}, {3, 37}, {6, 38}};
    for (const auto& t : byType)
        if (pct(s.land[t[0]], r) >= 50)
            GwGameFlagSet(t[1]);
    if (pct(s.land[9] + s.land[10] + s.land[11], r) >= 50)
        GwGameFlagSet(36);
}

void results_always(void) {
    const tqSoloStats& s = tqSolo.stats;
    if (s.type6Bits == 7)
        GwGameFlagSet(7);
    if (s.mgReturns >= 10)
        GwGameFlagSet(9);
    if (s.matches)
        GwGameFlagSet(17);
    if (s.hints && !s.rolledUnheard)
        GwGameFlagSet(18);
    if (s.rolls >= 10)
        GwGameFlagSet(20);
    if (s.kind6) {
        GwGameFlagSet(23);
        if (!s.kind4 && s.kind6 >= 3)
            GwGameFlagSet(24);
    }
    if (s.kind4 >= 5)
        GwGameFlagSet(28);
    if (s.kind4 >= 3) {
        if (!s.kind4Two)
            GwGameFlagSet(29);
        else if (!s.kind4Other)
            GwGameFlagSet(30);
    }
}

// Boards of rows 3 and 4 keep no clear count.
void results_clears(void) {
    const int32_t row = tqSolo.row;
    if (row < 0 || row >= TQ_SOLO_ROWS)
        return;
    uint8_t* c = &GwCommon.soloCounts[4];
    const bool allBefore = c[0] && c[1] && c[2];
    if (c[row] >= 100)
        return;
    ++c[row];
    if (!allBefore && c[0] && c[1] && c[2])
        GwGameFlagSet(48);
    const int32_t sum = c[0] + c[1] + c[2];
    if (sum == 10)
        GwGameFlagSet(49);
    if (sum == 100)
        GwGameFlagSet(50);
}

void results_visited(void) {
    uint32_t words[2 * TQ_SOLO_ROWS];
    memcpy(words, GwCommon.soloVisited, sizeof words);
    bool changed = false;
    int32_t bits = 0;
    for (int32_t i = 0; i < 2 * TQ_SOLO_ROWS; ++i) {
        const uint32_t w = words[i] | tqSolo.visited[i];
        changed |= w != words[i];
        words[i] = w;
        bits += std::popcount(w);
    }
    if (changed && bits >= 71)
        GwGameFlagSet(40);
    memcpy(GwCommon.soloVisited, words, sizeof words);
}

bool mg_number_ok(int32_t number) {
    return number >= TQ_SOLO_MG_FIRST && number <= TQ_SOLO_MG_LAST;
}
} // namespace

int32_t tq_solo_player(void) {
    return GwSystem.curPlayer < 4 ? GwSystem.curPlayer : 0;
}

void tq_solo_wait(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i)
        KyPrcYield();
}

int32_t tq_solo_score(int32_t player) {
    const GWPLAYER& p = GwPlayer[player & 3];
    return static_cast<int16_t>(p.screen28) + static_cast<int16_t>(p.screen2A);
}

const MgTableRow* tq_solo_mg_row(int32_t row) {
    if (row < 0 || row >= tqSoloMgRowNum())
        return nullptr;
    return &MgTableRowTbl[static_cast<size_t>(row)];
}

extern "C" {
int32_t tqSoloRowOf(int32_t board) {
    switch (board) {
    case 6:
        return 0;
    case 7:
        return 1;
    case 8:
        return 2;
    case 9:
        return 4;
    case 10:
        return 3;
    default:
        return 4;
    }
}

int32_t tqSoloMgRowNum(void) {
    int32_t n = 0;
    while (n < static_cast<int32_t>(MgTableRowTbl.size()) &&
           MgTableRowTbl[static_cast<size_t>(n)].ovl != MGTABLE_END)
        ++n;
    return n;
}

void tqSoloSetup(int32_t second, int32_t setting, int32_t value) {
    GwSystem.mode &= static_cast<uint8_t>(~(TQ_MODE_PARTY | TQ_MODE_TEAM));
    GwSystem.unk001 = static_cast<uint8_t>(value);
    GwSystem.settings =
        static_cast<uint16_t>((GwSystem.settings & ~0x39u) | ((setting & 7) << 3));
    GwSystem.lastTurn = 50;
    memset(GwPlayer, 0, sizeof GwPlayer);
    s_second = second;
    KyFlagReset(0);
    KyFlagReset(1);
    KyFlagReset(2);
    KyFlagSet(0x10014);
    KyFlagReset(TQ_FLAG_SCRIPTED);
    KyFlagSet(TQ_FLAG_SETTING_1);
    KyFlagReset(0x30002);
    KyFlagSet(0x1000D);
}

void tqSoloCharSet(int32_t character) {
    s_second = character;
}

int32_t tqSoloCharGet(void) {
    return s_second;
}

void tqSoloCreate(void) {
    const bool fresh = tqBoardNewGameGet() != 0;
    tqSolo.engineOpen = 0;
    tqSolo.recogOn = 0;
    tqSolo.recogWanted = 0;
    tqSolo.context = -1;
    if (KyMCSettingGet() == 1 && KyMCProbeWait(1) == 0 && !tqSolo.engineOpen) {
        KyMCEngineOpen();
        tqSolo.engineOpen = 1;
        tqSolo.context = static_cast<int16_t>(KyMCContextLoad("/mic/ctx/030_single_voice"));
    }
    tqSolo.row = tqSoloRowOf(GwSystem.board >> 3);

    const int32_t own = (GwPlayer[tq_solo_player()].flag1 >> 3) & 0xF;
    if (s_second < 0)
        s_second = 7;
    if (s_second == own)
        s_second = own == 7 ? 10 : 7;

    int16_t shops[TQ_MASU_MAX + 1];
    const int32_t shopNum = tqMasuListByType(9, shops);
    if (fresh) {
        for (int32_t i = 0; i < 4; ++i)
            tqPlayerCoinSet(i, 0);
        tqSoloMgClear();
        tqSoloMarkerRingClear();
        memcpy(tqSolo.saved, reinterpret_cast<uint8_t*>(&GwCommon) + 0x34, sizeof tqSolo.saved);
        for (int32_t i = 0; i < shopNum; ++i)
            tqMasuCapsuleSet(shops[i], i);
    }
    // A capsule value from a save that names no rival leaves its space a plain shop.
    for (int32_t i = 0; i < shopNum; ++i) {
        const int32_t v = tqMasuCapsuleGet(shops[i]);
        if (v >= 0 && v <= 2)
            tqMasuTypeSet(shops[i], 9 + v);
    }

    if (!tq_scripted()) {
        if (fresh)
            layout_build();
        for (int32_t i = 0; i < tqSolo.layoutNum; ++i)
            tqMasuTypeSet(tqSolo.layout[i][0], tqSolo.layout[i][1]);
    }

    anims_read();
    tqSoloMarkerInit();

    if (fresh && !tq_scripted()) {
        GwGameFlagClear();
        GwTempASet(0);
        GwTempBSet(0);
        memset(tqSolo.visited, 0, sizeof tqSolo.visited);
        memset(static_cast<void*>(&tqSolo.stats), 0, sizeof tqSolo.stats);
        // Nothing is heard yet: a zero would be the number 0.
        tqSolo.stats.heard = -1;
    }
    tqSolo.endFlag = 0;
    tqSolo.abandonFlag = 0;
    KyDataClose(0xA0000);
}

void tqSoloKill(void) {
    tqSoloMarkerKill();
    anims_release();
    if (GwSystem.turn > GwSystem.lastTurn)
        tqSolo.endFlag = 1;
    if (tqSolo.endFlag) {
        if (tqSolo.abandonFlag) {
            record_restore();
            result_word_set(-1);
        } else {
            tqSoloResult(1);
        }
    }
    voice_close();
}

void tqSoloResult(int32_t kind) {
    if (kind == 1) {
        tqSoloMgPlayedMark();
        if (!tq_scripted()) {
            results_ratio();
            results_always();
            results_clears();
            results_visited();
        }
        result_word_set(1);
    } else if (kind == 0) {
        result_word_set(0);
    } else if (kind == -1) {
        record_restore();
        result_word_set(-1);
    }
}

void tqSoloEnd(void) {
    tqSolo.endFlag = 1;
    tqBoardEndRequest();
    tq_sleep_forever();
}

void tqSoloAbandon(void) {
    tqSolo.abandonFlag = 1;
    tqSoloEnd();
}

void tqSoloGameOver(void) {
    const int32_t p = tq_solo_player();
    tqPauseLockSet(1);
    tqPlayerMotionSet(p, 1, 0x40000001);
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 0);
    tqPlayerPosInit(p);
    if (tqBoardWipeHeld())
        tqFadeIn();
    const uint16_t seq = MgSeqCreate(6, 1);
    while (seq != MGSEQ_NONE && MgSeqStatGet(seq))
        KyPrcYield();
    tqBoardWipeStart(1, 6, 90);
    tqMusicFadeOut(0, 1000);
    tqBoardWipeWait();
    tqFadeOutN(1);
    tqBoardWipeReset();
    tqSoloEnd();
}

void tqSoloMgAdd(int32_t number) {
    if (mg_number_ok(number))
        tqSolo.collected[(number - TQ_SOLO_MG_FIRST) / 32] |= 1u << ((number - TQ_SOLO_MG_FIRST) % 32);
}

void tqSoloMgDel(int32_t number) {
    if (mg_number_ok(number))
        tqSolo.collected[(number - TQ_SOLO_MG_FIRST) / 32] &=
            ~(1u << ((number - TQ_SOLO_MG_FIRST) % 32));
}

int32_t tqSoloMgCheck(int32_t number) {
    if (!mg_number_ok(number))
        return 0;
    const int32_t n = number - TQ_SOLO_MG_FIRST;
    return (tqSolo.collected[n / 32] >> (n % 32)) & 1;
}

int32_t tqSoloMgAny(void) {
    return (tqSolo.collected[0] | tqSolo.collected[1] | tqSolo.collected[2] |
            tqSolo.collected[3]) != 0;
}

int32_t tqSoloMgCount(void) {
    int32_t n = 0;
    for (uint32_t w : tqSolo.collected)
        n += std::popcount(w);
    return n;
}

void tqSoloMgClear(void) {
    memset(tqSolo.collected, 0, sizeof tqSolo.collected);
}

void tqSoloMgPlayedMark(void) {
    for (int32_t n = 0; n < 128; ++n)
        if ((tqSolo.collected[n / 32] >> (n % 32)) & 1)
            GwMgPlayedSet(TQ_SOLO_MG_FIRST + n);
}

void tqSoloRecordCheck(void) {
    if (memcmp(reinterpret_cast<uint8_t*>(&GwCommon) + 0x34, tqSolo.recordCopy,
               sizeof tqSolo.recordCopy) != 0) {
        GwGameFlagSet(5);
        GwTempBSet(static_cast<uint16_t>(GwTempBGet() + 1));
    }
}

int32_t tqSoloCounterGet(void) {
    return tqSolo.eventCounter + 11;
}

int32_t tqSoloMgAllCollected(void) {
    return tqSoloMgUncollectedList(-1, nullptr) == 0 ? 1 : 0;
}
}
