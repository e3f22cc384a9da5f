// The board's pause screen and the status panels, as the rest of the board calls them.
#pragma once

#include <cstdint>

struct KYPROCESS;

// Told when the pause screen opens (0) and closes (1).
typedef void (*tqPauseHook)(int32_t flag);

enum { TQ_PAUSE_HOOKS = 32 };

// Status panel flag bits; the capsule row's mode sits in bits 4-5.
enum : uint32_t {
    TQ_STATUS_CREATED = 0x01,
    TQ_STATUS_PLACED = 0x02,
    TQ_STATUS_MOVING = 0x04,
    TQ_STATUS_CAPSULES = 0x08,
    TQ_STATUS_MODE_SHIFT = 4,
    TQ_STATUS_MODE_MASK = 0x30,
};

enum { TQ_SOLO_CATEGORIES = 6, TQ_SOLO_LIST_MAX = 32 };
enum { TQ_PAUSE_SOLO_STAY = -1, TQ_PAUSE_SOLO_RESUME = 0, TQ_PAUSE_SOLO_MENU = 1 };

// One category of the single-player pause screen's list: table rows with their state
// (bit 0 played, bit 1 collected); a row with a state counts as known.
struct tqSoloList {
    int8_t category;
    int16_t known;
    int16_t count;
    struct {
        int16_t row;
        uint8_t state;
    } entry[TQ_SOLO_LIST_MAX];
};

struct MgTableRow;

enum { TQ_STATUS_PANELS = 4, TQ_STATUS_MEMBERS = 23, TQ_STATUS_DIST_MEMBERS = 7 };

// One corner panel (a team's in a team game: the first two are used).
struct tqStatusWork {
    uint32_t flags;
    int8_t hilite; // capsule slot whose icon pulses, -1 none
    int16_t pulse;
    int8_t slot; // layout slot
    int16_t group; // -1 when killed
    float start[2];
    float target[2];
    int32_t curve; // 0 linear, 1 ease out, 2 ease in
    int32_t counter;
    int32_t duration;
};

// The single-player star-distance display.
struct tqStatusDistWork {
    uint8_t present;
    uint8_t shown;
    int16_t group;
    int32_t value;
    int32_t prev;
    int32_t pulse;
    int32_t pulseLen;
};

extern "C" {
// Appends a hook and answers its index (-1 when the list is full); removes the first
// entry equal to the hook and answers the new count (unchanged when it is not listed).
int32_t tqPauseHookAdd(tqPauseHook hook);
int32_t tqPauseHookDel(tqPauseHook hook);
// Calls every hook in list order, re-reading the count after each call.
void tqPauseHookCall(int32_t flag);
int32_t tqPauseLockGet(void);
void tqPauseLockSet(int32_t on);
void tqPauseInit(void);
// The player who may open the pause screen now, -1 none.
int32_t tqPauseCheck(void);
void tqPauseOpen(int32_t player);
int32_t tqPauseActive(void);
// The player who opened the pause screen, -1 while it is closed.
int32_t tqPausePlayerGet(void);
KYPROCESS* tqPauseProcGet(void);
void tqPauseClose(void);
void tqObjStopAll(int32_t flag);
// The settings word made consistent and copied into the common save bytes.
void tqPauseSettingsStore(void);

}

void tqPauseProc(void);

extern "C" {
extern tqSoloList tqSoloLists[TQ_SOLO_CATEGORIES];
// The category (0-5) of a minigame table row, -1 for rows left out of the lists.
int32_t tqSoloListCategoryOf(const MgTableRow* row);
// Rebuilds the six lists and answers the known total.
int32_t tqSoloListBuild(void);
// The list windows of a category from its first row on.
void tqListWinShow(int32_t category, int32_t first);
// The single-player content: shown, one frame of its input (TQ_PAUSE_SOLO_*), removed.
void tqPauseSoloShow(void);
int32_t tqPauseSoloFrame(int32_t port);
void tqPauseSoloRemove(void);
int32_t tqPauseSoloCategoryGet(void);
int32_t tqPauseSoloFirstGet(void);
// The list's up (0) and down (1) arrows, effect sprites.
int16_t tqPauseSoloArrowGet(int32_t k);

extern tqStatusWork tqStatusPanel[TQ_STATUS_PANELS];
extern tqStatusDistWork tqStatusDist;

void tqStatusCreate(void);
void tqStatusKill(void);
void tqStatusReset(void);
void tqStatusProc(void);
void tqStatusProcKill(void);
KYPROCESS* tqStatusProcGet(void);
void tqStatusPauseHook(int32_t flag);
// One frame of the process's work, for every panel and the star distance.
void tqStatusUpdate(void);

// The panel of a player (its team's in a team game).
int32_t tqStatusPanelOf(int32_t player);
void tqStatusPanelDisp(int32_t player, int32_t on);
void tqStatusDispAll(int32_t on);
void tqStatusPanelSlide(int32_t player, int32_t slot, int32_t in);
void tqStatusPanelMove(int32_t player, int32_t in);
void tqStatusPanelMoveDef(int32_t player, int32_t in);
void tqStatusMoveAll(int32_t in);
// A null start begins the move where the panel stands.
void tqStatusPanelPosSet(int32_t player, const float* start, const float* target);
void tqStatusPanelMoveEx(int32_t player, const float* start, const float* target, int32_t curve,
                         int32_t duration);
void tqStatusPanelMoveNo(int32_t panel, const float* start, const float* target, int32_t curve,
                         int32_t duration);
void tqStatusPanelScreenGet(int32_t player, float* x, float* y);
void tqStatusPanelPosNoGet(int32_t panel, float* x, float* y);
void tqStatusLayoutPosGet(int32_t slot, float* x, float* y);
void tqStatusLayoutPos2Get(int32_t slot, float* x, float* y);
int32_t tqStatusPanelIdle(int32_t player);
int32_t tqStatusIdleAll(void);
int32_t tqStatusPanelShown(int32_t player);
int32_t tqStatusPanelSlotGet(int32_t player);
void tqStatusLayoutSave(void);
void tqStatusLayoutLoad(void);
void tqStatusLayoutRestore(void);
void tqStatusSlide(int32_t on);
// Puts a group at a layout position: left of the middle further left on a wide screen,
// right of it further right.
void tqStatusGroupPut(int16_t group, float x, float y);
void tqStatusMoveStep(int32_t panel);

void tqStatusPanelModeSet(int32_t panel, int32_t mode);
void tqStatusCapsuleDispSet(int32_t panel, int32_t on);
void tqStatusCapsuleHilite(int32_t panel, int32_t slot);
void tqStatusFaceBankSet(int32_t panel, int32_t bank);
void tqStatusColorSet(int32_t player, int32_t color);
void tqStatusColorSetAll(int32_t color);
int32_t tqStatusColorGet(int32_t player);
void tqStatusColorFade(int32_t panel, float t, int32_t color);
void tqStatusNumSet(int16_t group, int16_t member, int32_t value);
void tqStatusSpaceKindSet(int32_t player, int32_t kind);
void tqStatusSpaceKindReset(void);

// The diagnostic lines, on when JBX_STATUS_DIAG is set, not empty and not "0...".
int32_t tqStatusDiagOn(void);
int32_t tqStatusDiagParse(const char* value);
void tqStatusDiagFace(int32_t player, int32_t kaoData, int16_t group, int16_t sprite);
void tqStatusDiagResetEnter(void);
void tqStatusDiagResetLeave(void);
}
