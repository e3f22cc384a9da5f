// What the board tells the single-player mode while a game runs: the voice hints, the
// rolls, the capsule uses, the landings and passes, the returns from minigames and the
// host's visit. Each keeps the game's statistics and sets the achievements it earns.
#include "src/board/solo/solo.h"

#include "characters/minigame.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/mic.h"
#include "src/game/sysobj.h"

namespace {

void add_capped(uint8_t& v) {
    if (v < TQ_SOLO_STAT_CAP)
        ++v;
}

void add_byte(uint8_t& v) {
    if (v < 0xFF)
        ++v;
}

void voice_callback(KYMCRESULT* result, int32_t) {
    tqSoloVoiceResult(result);
}

void recog_stop(void) {
    if (tqSolo.engineOpen && tqSolo.recogOn) {
        KyMCRecogStop();
        tqSolo.recogOn = 0;
    }
}

// Two and three equal values in a row earn the pair's flags until the triple is earned.
void ring_push(uint8_t* ring, uint8_t& pos, int32_t value, uint32_t twice, uint32_t thrice) {
    pos = pos % 3;
    ring[pos] = static_cast<uint8_t>(value);
    if (!GwGameFlagCheck(thrice)) {
        const uint8_t prev = ring[(pos + 2) % 3], before = ring[(pos + 1) % 3];
        if (ring[pos] == prev) {
            if (ring[pos] == before) {
                GwGameFlagSet(thrice);
                tqSoloGameFlagClear(twice);
            } else {
                GwGameFlagSet(twice);
            }
        }
    }
}

int32_t hint(void) {
    recog_stop();
    tqSolo.recogWanted = 0;
    const int32_t h = tqSolo.stats.heard;
    if (h < 0 || GwPlayer[tq_solo_player()].flag1 > 0x3FF)
        return -1;
    add_byte(tqSolo.stats.hints);
    if (tqRand(100) >= 50)
        return h;
    int32_t v = static_cast<int32_t>(tqRand(5));
    return v >= h ? v + 1 : v;
}

void roll(int32_t value) {
    tqSoloStats& s = tqSolo.stats;
    add_capped(s.rolls);
    ring_push(s.roll, s.rollPos, value, 11, 12);
    add_byte(value & 1 ? s.odd : s.even);
    if (value > 0)
        s.total = static_cast<uint16_t>(s.total + value > 0xFFFF ? 0xFFFF : s.total + value);
    s.rollPos = static_cast<uint8_t>((s.rollPos + 1) % 3);
    if (s.heard < 0)
        s.rolledUnheard = 1;
    else if (value == s.heard + 1)
        add_byte(s.matches);
}

void landing(int32_t space) {
    if (space <= 0 || !tqMasuGet(space))
        return;
    const int32_t type = tqMasuTypeGet(space);
    // Only rows 0..2 keep words, and two words hold spaces 1..64.
    if (tqMasuTypeFlagsGet(space) && tqSolo.row >= 0 && tqSolo.row < TQ_SOLO_ROWS &&
        space <= 64) {
        uint32_t* w = &tqSolo.visited[2 * tqSolo.row];
        if (space >= 33)
            w[0] |= 1u << (space - 33);
        else
            w[1] |= 1u << (space - 1);
    }
    if (type == 7)
        GwGameFlagSet(39);
    if (type >= 0 && type < 13)
        add_capped(tqSolo.stats.land[type]);
}

void mg_returned(int32_t row) {
    GwGameFlagSet(6);
    GwTempASet(static_cast<uint16_t>(GwTempAGet() + 1));
    if (const MgTableRow* r = tq_solo_mg_row(row)) {
        const int32_t g = r->category;
        const int32_t flag = g <= 3 ? 41 + g : g == 6 ? 45 : -1;
        if (flag >= 0 && tqSoloMgUncollectedList(g, nullptr) == 0)
            GwGameFlagSet(static_cast<uint32_t>(flag));
    }
    if (tqSoloMgUncollectedList(-1, nullptr) == 0)
        GwGameFlagSet(47);
}

void event_count(int32_t value) {
    // The byte index comes from the game state: it stays inside its ten bytes.
    if (GwSystem.unk001 < sizeof GwCommon.soloCounts)
        add_capped(GwCommon.soloCounts[GwSystem.unk001]);
    if (value == 6 && tqSolo.eventCounter >= 0 && tqSolo.eventCounter < 8)
        tqSolo.stats.type6Bits |= static_cast<uint8_t>(1u << tqSolo.eventCounter);
}
} // namespace

extern "C" {
int32_t tqSoloEventNotify(int32_t kind, int32_t value) {
    if (tq_party() || tq_scripted() || kind < 0 || kind > 12)
        return 0;
    tqSoloStats& s = tqSolo.stats;
    switch (kind) {
    case 0:
        s.heard = -1;
        tqSolo.recogWanted = 1;
        if (tqSolo.engineOpen && !tqSolo.recogOn) {
            KyMCRecogStart(static_cast<uint16_t>(tqSolo.context), voice_callback,
                           static_cast<int16_t>(GwPlayer[tq_solo_player()].padPort & 3));
            tqSolo.recogOn = 1;
        }
        return -1;
    case 1:
        recog_stop();
        s.heard = -1;
        tqSolo.recogWanted = 0;
        return -1;
    case 2:
        return hint();
    case 3:
        roll(value);
        break;
    case 4:
        add_capped(s.kind4);
        (value == 2 ? s.kind4Two : s.kind4Other) = 1;
        break;
    case 5:
        add_capped(s.kind5);
        ring_push(s.kind5Val, s.kind5Pos, value, 25, 26);
        s.kind5Pos = static_cast<uint8_t>((s.kind5Pos + 1) % 3);
        break;
    case 6:
        add_capped(s.kind6);
        break;
    case 7:
        landing(value);
        break;
    case 8:
        add_capped(s.mgReturns);
        break;
    case 9:
        mg_returned(value);
        break;
    case 10:
        event_count(value);
        break;
    case 11:
        if (tqSoloStarDist() <= 5 && value > 0 && tqMasuGet(value) && tqMasuTypeFlagsGet(value))
            omPlayerRumble(tq_solo_player(), 20, 4, 4);
        break;
    case 12:
        tqSoloHostAppear();
        break;
    }
    return 0;
}

int32_t tqSoloVoiceResult(const KYMCRESULT* result) {
    int8_t heard = -1;
    if (result && result->stat >= 0 && result->candidate && result->word >= 0 &&
        result->word < 6)
        heard = static_cast<int8_t>(result->word);
    tqSolo.stats.heard = heard;
    return heard;
}

int32_t tqSoloMgUncollectedList(int32_t category, uint8_t* out) {
    int32_t n = 0;
    const int32_t rows = tqSoloMgRowNum();
    for (int32_t k = 0; k < rows; ++k) {
        const MgTableRow& r = MgTableRowTbl[static_cast<size_t>(k)];
        if (category >= 0 && r.category != category)
            continue;
        if (r.category == 4 || r.category == 7 || r.dataNum == 0x5004C)
            continue;
        if (!(r.flags & 0x80) && !jbx_minigame_result_solo())
            continue;
        if (GwMgPlayedCheck(TQ_SOLO_MG_FIRST + k) || tqSoloMgCheck(TQ_SOLO_MG_FIRST + k))
            continue;
        if (out)
            out[n] = static_cast<uint8_t>(k);
        ++n;
    }
    return n;
}

int32_t tqSoloStarDist(void) {
    return tqMasuDistType(GwPlayer[tq_solo_player()].space, 7);
}

void tqSoloGameFlagClear(int32_t n) {
    if (n >= 0 && n < 64)
        GwGameWork.gameFlags[n / 32] &= ~(1u << (n % 32));
}
}
