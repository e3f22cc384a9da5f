// The capsule use: the dispatch table by kind, the use sequence (sound, rumble, camera,
// panels, pre-use step), the effect process's start and its destructor, the camera's
// return and the status panels shown or hidden together.
#include "src/board/capsules/capsule_use.h"

#include "runtime/frame/event_log.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_events.h"
#include "src/board/capsules/capsule_kinds.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/players/players.h"
#include "src/board/scene/camera.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/sysobj.h"

#include <cstdio>
#include <cstring>

namespace {

enum : uint16_t { kEffectPri = 8196 };
enum : uint32_t { kEffectStack = 0x6000 };
constexpr int32_t kSeUse = 1035;

KYPROCESS* s_slot[TQ_CAPSULE_EFFECT_SLOTS];

constexpr uint32_t kClosedDirs[6] = {0x130000, 0xD0000, 0xE0000, 0xF0000, 0x100000, 0x110000};

// Where each entry of the detach list is looked for.
constexpr int32_t kDetachFamily[TQ_CAPSULE_DETACH] = {
    TQ_FX_DRIFT,     TQ_FX_FADE,     TQ_FX_SWAY,     TQ_FX_BURST, TQ_FX_PULSE,
    TQ_FX_COIN_DROP, TQ_FX_COIN_FLY, TQ_FX_STAR_FLY, TQ_FX_TOSS};

// The event log's line of a started effect: the board events by name, capsules by kind.
void effect_post(int32_t kind, int32_t player) {
    static const char* const kEvents[] = {"ride", "duel", "miracle", "antagonist", "guest",
                                          nullptr, "thief"};
    const char* name = kind >= 40 && kind <= 46 ? kEvents[kind - 40] : nullptr;
    if (name) {
        event_emit("board.event", player, name);
        return;
    }
    char text[12];
    snprintf(text, sizeof text, "%d", static_cast<int>(kind));
    event_emit("board.capsule", player, text);
}

bool kind_ok(int32_t kind) {
    return kind >= 0 && kind < TQ_CAPSULE_KINDS;
}

bool player_ok(int32_t player) {
    return player >= 0 && player < 4;
}

int32_t current_space(int32_t player) {
    return player_ok(player) ? GwPlayer[player].space : 0;
}

// Marks a family object for removal where it stands in its table.
void detach(int32_t family, OMOBJECT* object) {
    OMOBJECT** table = tqCapsuleFamilyTableGet(family);
    for (int32_t i = 0; table && i < TQ_CAPSULE_FAMILY_SLOTS; ++i)
        if (table[i] == object) {
            table[i] = TQ_FX_REMOVED;
            return;
        }
}

// A record that starts nothing: its area and work object go at once.
void record_drop(CapsuleEffectWork* work) {
    tqCapsuleWorkFree(&work->area);
    KyMemDirectFree(work);
}

void camera_mode(int32_t player, uint32_t mode) {
    if (mode == 1)
        tqCameraViewPlayer(static_cast<int16_t>(player), 0);
    else if (mode == 2)
        tqCameraViewPlayer(static_cast<int16_t>(player), 1);
}

void panel_mode(int32_t player, uint32_t mode) {
    if (mode == 2) {
        tqCapsulePanelsShow(0, 0);
    } else if (mode == 1) {
        tqCapsulePanelsShow(1, 0);
    } else if (!tqCapsulePanelsHiddenCheck(player)) {
        tqCapsulePanelsShow(0, 1);
        tqStatusPanelMoveDef(player, 1);
        while (!tqStatusPanelIdle(player))
            KyPrcYield();
    }
}

bool panel_created(int32_t panel) {
    return (tqStatusPanel[panel].flags & TQ_STATUS_CREATED) != 0;
}
bool panel_shown(int32_t panel) {
    return (tqStatusPanel[panel].flags & TQ_STATUS_PLACED) != 0;
}

// The fired capsule's word; the skip pair and the record are taken either way.
int32_t space_word(int32_t player, int32_t word, int32_t passing) {
    const int32_t space = current_space(player);
    if (passing) {
        if (tqCapsuleSkipTake(0, player, space))
            return -1;
        const int32_t fired = tqCapsuleFiredTake(player, space);
        if (fired >= 0)
            word = fired;
    } else if (tqCapsuleSkipTake(1, player, space)) {
        return -1;
    }
    const int32_t type = tqMasuTypeGet(space);
    const int32_t kind = tqCapsuleKindGet(word);
    if ((type != 1 && type != 2) || !player_ok(player) || !tqCapsuleKindValid(kind))
        return -1;
    if ((tqCapsuleClassGet(kind) == 2) != (passing != 0))
        return -1;
    return word;
}

} // namespace

extern "C" {
// Rows: process, clean-up, pre-use, panel mode, camera mode, directory, pre-use flag.
#define ROW_NONE(panel, camera) {nullptr, nullptr, nullptr, panel, camera, -1, 0}
#define ROW(proc, clean, panel, camera, dir) {proc, clean, nullptr, panel, camera, dir, 0}
#define ROW_PRE(proc, clean, pre, panel, camera) {proc, clean, pre, panel, camera, -1, 1}
const CapsuleFuncEntry tqCapsuleFuncTable[TQ_CAPSULE_KINDS] = {
    ROW(tqCapsuleDiceProc, tqCapsuleDiceClean, 2, 0, -1),                  // 0
    ROW(tqCapsuleDiceProc, tqCapsuleDiceClean, 2, 0, -1),                  // 1
    ROW(tqCapsuleDiceProc, tqCapsuleDiceClean, 2, 0, -1),                  // 2
    ROW(tqCapsuleDiceProc, tqCapsuleDiceClean, 2, 0, -1),                  // 3
    ROW(tqCapsuleDice4Proc, tqCapsuleDice4Clean, 2, 0, -1),                // 4
    ROW(tqCapsuleSwapProc, tqCapsuleSwapClean, 2, 0, 0xD0000),             // 5
    ROW(tqCapsuleStarCarryProc, tqCapsuleStarCarryClean, 2, 0, 0xD0000),   // 6
    ROW(tqCapsuleDiceProc, tqCapsuleDiceClean, 2, 0, -1),                  // 7
    ROW_NONE(0, 0),                                                        // 8
    ROW_NONE(0, 0),                                                        // 9
    ROW(tqCapsule10Proc, tqCapsule10Clean, 1, 1, 0xF0000),                 // 10
    ROW(tqCapsule11Proc, tqCapsule11Clean, 1, 1, 0xF0000),                 // 11
    ROW(tqCapsule12Proc, tqCapsule12Clean, 1, 2, 0xF0000),                 // 12
    ROW(tqCapsule13Proc, tqCapsule13Clean, 1, 1, 0xF0000),                 // 13
    ROW_NONE(0, 1),                                                        // 14
    ROW(tqCapsule15Proc, tqCapsule15Clean, 1, 1, 0xF0000),                 // 15
    ROW(tqCapsule16Proc, tqCapsule16Clean, 1, 1, 0xF0000),                 // 16
    ROW(tqCapsule17Proc, tqCapsule17Clean, 1, 1, 0xF0000),                 // 17
    ROW_NONE(0, 1),                                                        // 18
    ROW_NONE(0, 1),                                                        // 19
    ROW_PRE(tqCapsule20Proc, tqCapsule20Clean, tqCapsule20Pre, 1, 1),      // 20
    ROW_PRE(tqCapsule21Proc, tqCapsule21Clean, tqCapsule21Pre, 0, 1),      // 21
    ROW_PRE(tqCapsule22Proc, tqCapsule22Clean, tqCapsule22Pre, 0, 1),      // 22
    ROW_PRE(tqCapsule23Proc, tqCapsule23Clean, tqCapsule23Pre, 1, 1),      // 23
    ROW_PRE(tqCapsule24Proc, tqCapsule24Clean, tqCapsule24Pre, 1, 1),      // 24
    ROW(tqCapsule25Proc, tqCapsule25Clean, 1, 1, 0xF0000),                 // 25
    ROW_NONE(0, 1),                                                        // 26
    ROW_NONE(0, 1),                                                        // 27
    ROW_NONE(0, 1),                                                        // 28
    ROW_NONE(0, 1),                                                        // 29
    ROW(tqCapsuleNullProc, tqCapsuleNullClean, 0, 1, -1),                  // 30
    ROW(tqCapsuleNullProc, tqCapsuleNullClean, 1, 1, -1),                  // 31
    ROW(tqCapsuleNullProc, tqCapsuleNullClean, 1, 1, -1),                  // 32
    ROW_NONE(0, 1),                                                        // 33
    ROW_NONE(0, 1),                                                        // 34
    ROW_NONE(0, 1),                                                        // 35
    ROW_NONE(0, 1),                                                        // 36
    ROW_NONE(0, 1),                                                        // 37
    ROW_NONE(0, 1),                                                        // 38
    ROW_NONE(0, 1),                                                        // 39
    ROW(tqEventRideProc, tqEventRideClean, 2, 1, -1),                      // 40
    ROW(tqEventDuelProc, tqEventDuelClean, 0, 1, 0x110000),                // 41
    ROW(tqEventMiracleProc, tqEventMiracleClean, 0, 1, 0x110000),          // 42
    ROW(tqEventAntagonistProc, tqEventAntagonistClean, 2, 0, 0xE0000),     // 43
    ROW(tqEventGuestProc, tqEventGuestClean, 0, 1, 0xE0000),               // 44
    ROW(tqCapsuleNullProc, tqCapsuleNullClean, 0, 1, -1),                  // 45
    ROW(tqEvent46Proc, tqEvent46Clean, 0, 1, -1),                          // 46
    ROW_NONE(0, 1),                                                        // 47
    ROW_NONE(0, 1),                                                        // 48
    ROW_NONE(0, 1),                                                        // 49
    ROW(tqCapsuleDebugCamProc, tqCapsuleDebugCamClean, 0, 1, -1),          // 50
    ROW(tqCapsuleDebugWarpProc, tqCapsuleDebugWarpClean, 0, 1, -1),        // 51
    ROW(tqCapsuleDebugListProc, tqCapsuleDebugListClean, 0, 1, -1),        // 52
    ROW_NONE(0, 1),                                                        // 53
    ROW_NONE(0, 1),                                                        // 54
    ROW_NONE(0, 1),                                                        // 55
    ROW_NONE(0, 1),                                                        // 56
    ROW_NONE(0, 1),                                                        // 57
    ROW_NONE(0, 1),                                                        // 58
    ROW_NONE(0, 1),                                                        // 59
};
#undef ROW_NONE
#undef ROW
#undef ROW_PRE

void tqCapsuleWorkInit(CapsuleEffectWork* work, int32_t player, int32_t kind) {
    std::memset(work, 0, sizeof *work);
    work->user = player;
    work->target = -1;
    work->kind = kind;
    work->space = current_space(player);
    work->triggerSpace = -1;
    work->dirHandle = -1;
    work->slot = -1;
    tqCapsuleWorkAreaReset(&work->area);
}

KYPROCESS* tqCapsuleEffectSlotGet(int32_t slot) {
    return slot >= 0 && slot < TQ_CAPSULE_EFFECT_SLOTS ? s_slot[slot] : nullptr;
}

// Called by tqCapsuleInit: a new board starts with every slot free.
void tqCapsuleEffectSlotsClear(void) {
    std::memset(s_slot, 0, sizeof s_slot);
}

int32_t tqCapsuleUse(int32_t player, int32_t word, int32_t fromInventory, int32_t passing) {
    int32_t owner = -1;
    int32_t kind = -1;
    if (fromInventory) {
        owner = tqCapsuleOwnerGet(word);
        kind = tqCapsuleKindGet(word);
        if (!tqCapsuleKindValid(kind) || !player_ok(player))
            return 0;
    } else {
        word = space_word(player, word, passing);
        if (word < 0)
            return 0;
        owner = tqCapsuleOwnerGet(word);
        kind = tqCapsuleKindGet(word);
        if (!passing) {
            uint8_t& count = GwPlayer[player].landCount[2];
            if (count < 99)
                ++count;
        }
        if (tqPlayerSameSide(owner, player))
            return 1;
    }
    omPlayerRumble(player, 20, 4, 4);
    CapsuleEffectWork work;
    tqCapsuleWorkInit(&work, player, kind);
    work.target = fromInventory ? -1 : owner;
    work.direct = fromInventory;
    work.passing = passing;
    const int32_t zoomClass = tqCameraZoomClassGet();
    tqSePlay(kSeUse);
    if (!fromInventory && !passing) {
        const float none[3] = {0.0f, 0.0f, 0.0f};
        tqCapsuleSpaceBurstStart(work.space, 25, 1, none);
    }
    const int32_t before = kind;
    if (kind >= 20 && kind <= 24) {
        work.workObject = tqCapsuleWorkObjAdd(&work);
        tqCapsuleFuncTable[kind].pre(&work);
        tqCapsuleWorkFree(&work.area);
        work.workObject = nullptr;
        if (!kind_ok(work.kind))
            return 0;
    }
    if (passing && work.kind >= 20 && work.kind <= 24) {
        if (before == 22 && GwPlayer[player].steps <= 1)
            tqCapsulePassSkipSet(player, work.space);
        if (tqCapsuleClassGet(before) == 2)
            return 1;
    }
    const CapsuleFuncEntry& row = tqCapsuleFuncTable[work.kind];
    camera_mode(player, row.cameraMode);
    panel_mode(player, row.panelMode);
    tqPlayerTurnTo(player, 0.0f, 15);
    tqCapsuleEffectStart(&work, 1);
    tqCapsulePanelsShow(1, 1);
    if (passing)
        tqCameraViewPlayer(static_cast<int16_t>(player), GwPlayer[player].steps >= 2 ? 2 : 0);
    else
        tqCapsuleCamReturn(player, zoomClass, 0);
    return 0;
}

KYPROCESS* tqCapsuleEffectStart(const CapsuleEffectWork* from, int32_t wait) {
    if (!from || !kind_ok(from->kind))
        return nullptr;
    int32_t slot = 0;
    while (slot < TQ_CAPSULE_EFFECT_SLOTS && s_slot[slot])
        ++slot;
    if (slot == TQ_CAPSULE_EFFECT_SLOTS) {
        printf("[CAPSULE] effect of kind %d refused: all %d effect slots run\n", from->kind,
               TQ_CAPSULE_EFFECT_SLOTS);
        fflush(stdout);
        return nullptr;
    }
    auto* work = static_cast<CapsuleEffectWork*>(tqMemAllocZero(sizeof(CapsuleEffectWork)));
    work->user = from->user;
    work->target = from->target;
    work->kind = from->kind;
    work->space = from->space;
    work->triggerSpace = from->triggerSpace;
    work->direct = from->direct;
    work->passing = from->passing;
    work->spaceTrigger = from->spaceTrigger;
    work->variant = from->variant;
    work->slot = slot;
    work->dirHandle = -1;
    tqCapsuleWorkAreaReset(&work->area);
    work->workObject = tqCapsuleWorkObjAdd(work);
    const CapsuleFuncEntry& row = tqCapsuleFuncTable[work->kind];
    if (row.dir >= 0) {
        work->dirHandle = tqDataDirReadAsync(static_cast<uint32_t>(row.dir));
        tqDataDirReadWait(work->dirHandle);
        work->dirHandle = -1;
    }
    tqCameraMoveWait();
    if (!row.proc) {
        record_drop(work);
        return nullptr;
    }
    KYPROCESS* p = KyPrcChildCreate(row.proc, kEffectPri, kEffectStack, 0, tqBoardMainProcGet());
    if (!p) {
        record_drop(work);
        return nullptr;
    }
    p->user = work;
    KyPrcSetDestructorOf(p, tqCapsuleEffectKill);
    s_slot[slot] = p;
    effect_post(work->kind, work->user);
    if (wait) {
        while (s_slot[slot] == p)
            KyPrcYield();
        while (tqStreamOverMusicActive())
            KyPrcYield();
    }
    return p;
}

void tqCapsuleEffectKill(void) {
    KYPROCESS* self = KyPrcSelf();
    auto* work = static_cast<CapsuleEffectWork*>(self->user);
    if (!work)
        return;
    if (kind_ok(work->kind) && tqCapsuleFuncTable[work->kind].clean)
        tqCapsuleFuncTable[work->kind].clean();
    for (uint32_t dir : kClosedDirs)
        KyDataClose(dir);
    tqCapsuleWorkFree(&work->area);
    if (!tqBoardClosing())
        for (int32_t i = 0; i < TQ_CAPSULE_DETACH; ++i)
            if (work->detach[i])
                detach(kDetachFamily[i], work->detach[i]);
    if (work->slot >= 0 && work->slot < TQ_CAPSULE_EFFECT_SLOTS && s_slot[work->slot] == self)
        s_slot[work->slot] = nullptr;
    KyFlagReset(TQ_FLAG_MUSIC_HOLD);
    self->user = nullptr;
    KyMemDirectFree(work);
}

void tqCapsuleCamReturn(int32_t player, int32_t zoomClass, int32_t moveFlag) {
    if (GwSystem.turnPhase > 5)
        return;
    if (zoomClass == -1)
        zoomClass = tqCameraZoomClassGet();
    tqCameraFollowSet(1);
    if (zoomClass >= 0 && zoomClass <= 2) {
        if (moveFlag) {
            constexpr float kDist[3] = {1800.0f, 2100.0f, 3200.0f};
            const Vec3 rot = {-33.0f, 0.0f, 0.0f};
            const Vec3 offset = {0.0f, 100.0f, 0.0f};
            tqCameraMovePlayer(static_cast<int16_t>(player), &rot, &offset, kDist[zoomClass],
                               -1.0f, 21);
        } else {
            tqCameraViewPlayer(static_cast<int16_t>(player), zoomClass);
        }
    } else if (zoomClass == 3) {
        tqCameraClass3Hook(player, zoomClass, moveFlag, 0);
    }
    tqCameraMoveWait();
}

int32_t tqPlayerSameSide(int32_t a, int32_t b) {
    return tqPlayerSameTeam(a, b);
}

int32_t tqCapsulePanelsHiddenCheck(int32_t player) {
    const int32_t own = tqStatusPanelOf(player);
    for (int32_t i = 0; i < TQ_STATUS_PANELS; ++i)
        if (panel_shown(i) != (i == own))
            return 0;
    return 1;
}

void tqCapsulePanelsShow(int32_t show, int32_t wait) {
    // Only the panels a game has (two in a team game) count.
    int32_t created = 0, shown = 0;
    for (int32_t i = 0; i < TQ_STATUS_PANELS; ++i)
        if (panel_created(i)) {
            ++created;
            shown += panel_shown(i);
        }
    if (show ? shown == created : shown == 0)
        return;
    if (show && shown > 0)
        tqCapsulePanelsShow(0, 1);
    tqStatusMoveAll(show ? 1 : 0);
    if (wait) {
        while (!tqStatusIdleAll())
            KyPrcYield();
        KyPrcYield();
    }
}
}
