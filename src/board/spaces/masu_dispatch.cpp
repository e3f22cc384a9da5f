// What happens when a player passes or lands on a space: the passing and landing
// dispatchers, the landing counters, the status colour of the landed space and the
// runners of the board map module's step, passing and landing hooks.
#include "runtime/frame/event_log.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/coins/coins.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/sysobj.h"

#include <cstdio>

namespace {
enum { SE_LAND_HOOK = 1104 };

bool night() {
    return (GwSystem.phase & 2) != 0;
}
bool player_ok(int32_t player) {
    return player >= 0 && player < 4;
}

// 1 when the capsule of this class on the space is the player's or, in a team game, the
// team mate's; -1 when it is someone else's; 0 without one.
int32_t own_capsule(int32_t player, int32_t space, int32_t cls) {
    const int32_t owner = tqSpaceCapsuleOwnerGet(space);
    if (owner < 0 || tqSpaceCapsuleClassGet(space) != cls)
        return 0;
    if (owner == player || (tq_team() && owner == tqTeamMateGetAny(player)))
        return 1;
    return -1;
}

// The landing counter of a type in a party game, -1 for types not counted.
int party_counter(int type) {
    switch (type) {
    case 0:
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 5;
    case 5:
        return 6;
    case 6:
        return night() ? 4 : 7;
    default:
        return -1;
    }
}

void count_up(int32_t player, int counter) {
    uint8_t& c = GwPlayer[player].landCount[counter];
    if (c < 99)
        ++c;
}

// Hides the player's object while a hook runs, then glows the space.
int32_t hook_run(tqMasuHook hook, int32_t player, int32_t space) {
    int32_t result = 0;
    if (hook) {
        tqPlayerObjDispSet(player, 0);
        result = hook(player, space);
        tqPlayerObjDispSet(player, 1);
    }
    tqMasuGlowStart(space);
    return result;
}
} // namespace

extern "C" {
int32_t tqMasuPassExec(int32_t player, int32_t space) {
    const int32_t type = tqMasuTypeGet(space);
    if (tq_party()) {
        if (type == 9)
            tqShopExec(player, space);
        else if (type == 8)
            tqCapsuleDispenserExec(player, space);
        else if (type == 7) {
            tqStarSpaceExec(player, space);
            return 1;
        }
    } else {
        tqSoloEventNotify(11, space);
        if (type == 8)
            tqCapsuleDispenserExec(player, space);
    }
    tqCapsuleUse(player, tqMasuCapsuleGet(space), 0, 1);
    return 0;
}

int32_t tqMasuStepHookExec(int32_t space) {
    return hook_run(tq_masu_step_hook(), GwSystem.curPlayer, space);
}

int32_t tqMasuPassHookExec(int32_t player) {
    if (!player_ok(player))
        return 0;
    return hook_run(tq_masu_pass_hook(), player, GwPlayer[player].space);
}

void tqMasuStatAdd(int32_t player) {
    if (!tq_party() || !player_ok(player))
        return;
    const int32_t space = GwPlayer[player].space;
    int32_t kind = 0;
    if (tqSpaceCapsuleOwnerGet(space) >= 0 && tqSpaceCapsuleClassGet(space) == 1) {
        kind = 4;
    } else {
        switch (tqMasuTypeGet(space)) {
        case 1:
            kind = 1;
            break;
        case 2:
            kind = 2;
            break;
        case 6:
            kind = night() ? 2 : 1;
            break;
        case 3:
        case 4:
        case 5:
        case 8:
            kind = 3;
            break;
        default:
            break;
        }
    }
    tqStatusSpaceKindSet(player, kind);
}

int32_t tqMasuLandCount(int32_t player, int32_t space) {
    if (!player_ok(player))
        return 1;
    const bool script = tq_scripted();
    if (script)
        tqScriptSync(10);
    int32_t result = 1;
    const int32_t type = tqMasuTypeGet(space);
    if (tq_party()) {
        if (tqSpaceCapsuleClassGet(space) == 1 && tqSpaceCapsuleOwnerGet(space) >= 0) {
            result = tqCapsuleUse(player, tqMasuCapsuleGet(space), 0, 0);
        } else {
            const int counter = party_counter(type);
            if (counter >= 0)
                count_up(player, counter);
        }
    } else if (type == 3) {
        count_up(player, 3);
    } else if (type == 6) {
        count_up(player, 4);
    }
    if (script)
        tqScriptSync(11);
    return result;
}

int32_t tqMasuLandHookExec(int32_t player, int32_t space) {
    const tqMasuHook hook = tq_masu_land_hook();
    return hook ? hook(player, space) : 1;
}

int32_t tqMasuLandExec(int32_t player, int32_t space) {
    const bool script = tq_scripted();
    if (script)
        tqScriptSync(12);
    const int32_t type = tqMasuTypeGet(space);
    if (!tq_party()) {
        tqSoloEventNotify(7, space);
        switch (type) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
            if (!script)
                tqSoloSpaceEvent(player, space);
            break;
        case 3:
            if (!script)
                return tqMasuLandHookExec(player, space);
            break;
        default:
            break;
        }
        return 1;
    }
    char at[8];
    snprintf(at, sizeof at, "%d", static_cast<int>(space));
    event_emit("board.land", player, at);
    if (own_capsule(player, space, 1) > 0) {
        tqMasuOwnCapsuleExec(player);
        return 1;
    }
    switch (type) {
    case 1:
        tqMasuBlueExec(player);
        break;
    case 2:
        tqMasuRedExec(player);
        break;
    case 3:
        if (const tqMasuHook hook = tq_masu_land_hook()) {
            tqSePlay(SE_LAND_HOOK);
            omPlayerRumble(player, 20, 7, 3);
            tqPlayerObjDispSet(player, 0);
            return hook(player, space);
        }
        break;
    case 4:
        if (!script)
            tqEventMiracleStart(player, space);
        break;
    case 5:
        if (!script && player_ok(player))
            tqEventDuelStart(player, GwPlayer[player].space, 1);
        break;
    case 6:
        if (!script) {
            if (night())
                tqEventAntagonistStart(player);
            else
                tqEventGuestStart(player);
        }
        break;
    case 7:
        tqStarSpaceExec(player, space);
        break;
    default:
        break;
    }
    return 1;
}

int32_t tqMasuOwnCapsuleCheck(int32_t player, int32_t space) {
    return own_capsule(player, space, 1);
}

int32_t tqMasuOwnCapsuleCheck2(int32_t player, int32_t space) {
    return own_capsule(player, space, 2);
}
}
