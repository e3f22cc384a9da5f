// The taunt watcher: during another player's turn a human player may play their
// character's voice with L, one voice at a time on each pad port.
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/menus.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/pad.h"
#include "src/game/wipe.h"

namespace {
constexpr uint16_t kPriority = 0x7E00;
constexpr uint16_t kL = 0x40;
constexpr uint16_t kComputer = 0x4;
constexpr int32_t kCharacters = 14;
constexpr int32_t kVoice[kCharacters] = {589, 565, 709, 805, 757, 493, 781,
                                         517, 733, 661, 541, 661, 661, 661};
constexpr int32_t kAlwaysTaunts = 10;
constexpr uint32_t kTauntFlagFirst = 36; // common flag bits, one a character

// The board's object manager may be gone when the watcher is killed: the kill bit lives
// here, not in the object.
OMOBJECT* s_taunt;
bool s_kill;
int32_t s_handle[4] = {-1, -1, -1, -1}; // by pad port

bool may_taunt(int32_t player) {
    const GWPLAYER& p = GwPlayer[player];
    if (p.flag1 & kComputer)
        return false;
    int32_t k = (p.flag1 >> 3) & 0xF;
    if (k >= kCharacters)
        return false;
    return k == kAlwaysTaunts || GwCommonFlagCheck(kTauntFlagFirst + static_cast<uint32_t>(k));
}

void stop_all() {
    for (int32_t& h : s_handle) {
        if (h >= 0)
            tqSeStop(h);
        h = -1;
    }
}
} // namespace

extern "C" {
int32_t tqTauntVoiceGet(int32_t character) {
    return character >= 0 && character < kCharacters ? kVoice[character] : -1;
}

void tqTauntCreate(void) {
    for (int32_t& h : s_handle)
        h = -1;
    KyFlagSet(TQ_FLAG_TAUNTS_OFF);
    // A new board: what the last one left of its objects went with its object manager.
    tqTurnBannerForget();
    s_kill = false;
    s_taunt = nullptr;
    if (KYPROCESS* man = tqBoardObjManGet())
        s_taunt = omAddObj(man, kPriority, 0, 0, -1, tqTauntObj);
}

void tqTauntKill(void) {
    s_kill = true;
    KyFlagSet(TQ_FLAG_TAUNTS_OFF);
}

void tqTauntObj(OMOBJECT* o) {
    if (s_kill || o != s_taunt || tqBoardClosing()) {
        stop_all();
        if (s_taunt == o)
            s_taunt = nullptr;
        if (KYPROCESS* man = tqBoardObjManGet())
            omDelObj(man, o);
        return;
    }
    for (int32_t& h : s_handle)
        if (h >= 0 && KyAudSeStateGet(h) == 0)
            h = -1;
    if (tqPauseActive() || KyFlagCheck(TQ_FLAG_TAUNTS_OFF) || KyWipeStatGet() ||
        GwSystem.curPlayer == 255 || !tq_party() || tq_scripted())
        return;
    for (int32_t i = 0; i < 4; i++) {
        if (i == GwSystem.curPlayer || !may_taunt(i))
            continue;
        int32_t port = GwPlayer[i].padPort;
        if (port > 3 || !(KyPadState.pressed[port] & kL) || s_handle[port] >= 0)
            continue;
        s_handle[port] = tqSePlay(kVoice[(GwPlayer[i].flag1 >> 3) & 0xF]);
    }
}
}
