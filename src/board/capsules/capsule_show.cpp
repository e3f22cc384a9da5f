// The capsule-use presentation over a player (the capsule appears, opens and goes, one
// process per player) and the use request of what the player chose in the ring: a
// capsule, or the single-player ring's roll or quit.
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_ring.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/model.h"
#include "src/board/screens/menus.h"
#include "src/game/gamework.h"

namespace {

enum : uint16_t { kShowPri = 8196 };
enum : uint32_t { kShowStack = 0x6000 };
constexpr int32_t kPhaseFrames = 15;
constexpr float kShowHeight = 250.0f;

// One presentation, the process's user data.
struct ShowWork {
    int32_t player;
    int32_t kind;
    int16_t model;
};

KYPROCESS* s_proc[4];
int32_t s_state[4] = {-1, -1, -1, -1};
tqCapsuleShowHook s_hook;

void state_set(const ShowWork& w, int32_t state) {
    s_state[w.player] = state;
    if (s_hook)
        s_hook(w.player, w.kind, state);
}

void scale_set(int16_t model, float s) {
    tqModelScaleSet(model, s, s, s);
}

void show_proc(void) {
    ShowWork& w = *static_cast<ShowWork*>(KyPrcSelf()->user);
    for (int32_t i = 1; i <= kPhaseFrames; ++i) {
        scale_set(w.model, static_cast<float>(i) / kPhaseFrames);
        if (i == kPhaseFrames) {
            state_set(w, 1);
            tqModelMotionTimeSet(w.model, 0.0f);
            tqModelMotionSpeedSet(w.model, 1.0f);
        }
        KyPrcYield();
    }
    for (int32_t i = 1; i < kPhaseFrames; ++i)
        KyPrcYield();
    tqModelMotionSpeedSet(w.model, 0.0f);
    state_set(w, 2);
    KyPrcYield();
    for (int32_t i = 1; i <= kPhaseFrames; ++i) {
        scale_set(w.model, 1.0f - static_cast<float>(i) / kPhaseFrames);
        if (i == kPhaseFrames) {
            tqModelKill(w.model);
            w.model = -1;
            state_set(w, -1);
            break;
        }
        KyPrcYield();
    }
    KyPrcEnd();
}

// Ended or killed (a new show for the player, or the board's end): the model goes, and
// the player's state is this show's only while it is the player's current one.
void show_end(void) {
    KYPROCESS* self = KyPrcSelf();
    auto* w = static_cast<ShowWork*>(self->user);
    if (!w)
        return;
    tqModelKill(w->model);
    if (s_proc[w->player] == self) {
        s_proc[w->player] = nullptr;
        s_state[w->player] = -1;
    }
    self->user = nullptr;
    KyMemDirectFree(w);
}

bool player_ok(int32_t player) {
    return player >= 0 && player < 4;
}

// The single-player ring's quit: the option menu's question; a yes ends the game as the
// menu does and the turn's process sleeps until the board is gone. 0 when the player stays
// (a party's ring never lists the quit, and a computer never picks it).
int32_t quit_ask(int32_t player) {
    if (tq_party() || !player_ok(player) || GwPlayerConf[player].computer)
        return 0;
    while (!tqCapsuleRingIdle(player))
        KyPrcYield();
    const int32_t answer = tqQuitQuestion(player);
    if (answer <= 0)
        return 0;
    tqQuitEnd(answer, nullptr);
    tqBoardEndRequest();
    tq_sleep_forever();
}

} // namespace

extern "C" {
void tqCapsuleUseShowInit(void) {
    // A process of the last board may be gone without its destructor (a list reset).
    for (int32_t i = 0; i < 4; ++i) {
        s_proc[i] = nullptr;
        s_state[i] = -1;
    }
}

void tqCapsuleUseShow(int32_t player, int32_t kind) {
    if (!player_ok(player))
        return;
    if (KYPROCESS* old = s_proc[player]) {
        s_proc[player] = nullptr;
        KyPrcTerminate(old);
    }
    KYPROCESS* p = KyPrcChildCreate(show_proc, kShowPri, kShowStack, 0, tqBoardMainProcGet());
    if (!p)
        return;
    auto* w = static_cast<ShowWork*>(tqMemAllocZero(sizeof(ShowWork)));
    *w = {player, kind, tqCapsuleModelCreate(kind, 0)};
    p->user = w;
    KyPrcSetDestructorOf(p, show_end);
    s_proc[player] = p;
    Vec3 at;
    tqPlayerPosGet(player, &at);
    tqModelCameraSet(w->model, 2);
    tqModelLayerSet(w->model, 4);
    tqModelPosSet(w->model, at.x, at.y + kShowHeight, at.z);
    scale_set(w->model, 0.0f);
    tqModelMotionSpeedSet(w->model, 0.0f);
    state_set(*w, 0);
}

int32_t tqCapsuleUseShowState(int32_t player) {
    return player_ok(player) ? s_state[player] : -1;
}

void tqCapsuleUseShowHookSet(tqCapsuleShowHook hook) {
    s_hook = hook;
}

int32_t tqCapsuleSelectUse(int32_t player, int32_t kind) {
    // The single-player ring's fixed choices: 47 goes on to the roll, 48 asks to quit.
    if (kind == 47)
        return 1;
    if (kind == 48)
        return quit_ask(player);
    if (!player_ok(player) || !tqCapsuleKindValid(kind))
        return 0;
    while (!tqCapsuleRingIdle(player))
        KyPrcYield();
    const int32_t slot = tqPlayerCapsuleFindLast(player, kind);
    if (slot < 0)
        return 0;
    int32_t picked = -1;
    tqCapsuleRingPickGet(player, &picked, nullptr);
    tqCapsuleRingPickReset(player);
    if (picked >= 0)
        tqCapsuleModelKill(picked);
    tqPlayerCapsuleDel(player, slot);
    tqPlayerCapsuleUsedSet(kind);
    if (!tq_party())
        tqSoloEventNotify(4, kind);
    tqCapsuleUse(player, player << 8 | kind, 1, 0);
    return 1;
}
}
