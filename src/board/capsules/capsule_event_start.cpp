// The board's capsule events started on a work record and waited for, the main process's
// restarts into them, and the kind-21 shortcuts with their frame counter.
#include "src/board/capsules/capsule_use.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/screens/windows.h"
#include "src/game/objman.h"
#include "src/game/sysobj.h"

namespace {

enum : uint16_t { kProcPri = 8196, kCountdownPri = 0x8000 };
enum : uint32_t { kProcStack = 0x6000 };
constexpr uint16_t kElectrified = 0x10;

int32_t s_timer21;

void event_run(int32_t player, int32_t kind, int32_t space, uint8_t variant, int32_t passing) {
    CapsuleEffectWork work;
    tqCapsuleWorkInit(&work, player, kind);
    if (space >= 0)
        work.space = space;
    work.variant = variant;
    work.passing = passing;
    tqCapsuleEffectStart(&work, 1);
}

void countdown_obj(OMOBJECT* object) {
    if (tqBoardClosing() || --s_timer21 <= 0) {
        s_timer21 = 0;
        omDelObj(tqBoardObjManGet(), object);
    }
}

void body21_proc(void) {
    tqCapsule21Body(static_cast<CapsuleEffectWork*>(KyPrcSelf()->user));
    KyPrcEnd();
}

void body21_end(void) {
    KYPROCESS* self = KyPrcSelf();
    KyMemDirectFree(self->user);
    self->user = nullptr;
}

} // namespace

extern "C" {
void tqEventDuelStart(int32_t player, int32_t space, int32_t flag) {
    KyPrcSleepTicks(10);
    tqSePlay(1104);
    event_run(player, 41, space, (flag & 1) ? TQ_CAPSULE_VAR_DUEL_FLAG : 0, 0);
}

void tqEventMiracleStart(int32_t player, int32_t space) {
    event_run(player, 42, space, 0, 0);
}

void tqEventAntagonistStart(int32_t player) {
    event_run(player, 43, -1, 0, 0);
}

void tqEventGuestStart(int32_t player) {
    omPlayerRumble(player, 20, 7, 3);
    event_run(player, 44, -1, 0, 0);
}

void tqEvent46Start(int32_t player, int32_t space) {
    event_run(player, 46, space, 0, 0);
}

void tqEvent40Start(int32_t player) {
    event_run(player, 40, -1, 0, 1);
}

void tqEventDuelStartV(int32_t player) {
    tqPlayerDispAll(1);
    event_run(player, 41, -1, TQ_CAPSULE_VAR_DUEL_MAIN, 0);
}

void tqEventGuestStartV(int32_t player) {
    tqPlayerDispAll(1);
    event_run(player, 44, -1, TQ_CAPSULE_VAR_GUEST_MAIN, 0);
}

void tqEventAntagonistStartV(int32_t player) {
    tqPlayerDispAll(1);
    event_run(player, 43, -1, TQ_CAPSULE_VAR_ANTAGONIST_MAIN, 0);
}

void tqCapsule21TimerSet(int32_t frames) {
    s_timer21 = frames;
}

void tqCapsule21Exec(int32_t player) {
    CapsuleEffectWork work;
    tqCapsuleWorkInit(&work, player, 21);
    s_timer21 = 60;
    // Without an object the counter simply stays until the body ends.
    omAddObj(tqBoardObjManGet(), kCountdownPri, 0, 0, -1, countdown_obj);
    tqCapsule21Body(&work);
    s_timer21 = 0;
}

int32_t tqCapsule21TimerGet(int32_t player) {
    if (player < 0 || player > 3 || !(GwPlayer[player].flag2 & kElectrified))
        return 0;
    return s_timer21;
}

void tqCapsule21Start(int32_t player) {
    s_timer21 = 0;
    KYPROCESS* p = KyPrcChildCreate(body21_proc, kProcPri, kProcStack, 0, tqBoardMainProcGet());
    if (!p)
        return;
    auto* work = static_cast<CapsuleEffectWork*>(tqMemAllocZero(sizeof(CapsuleEffectWork)));
    tqCapsuleWorkInit(work, player, 21);
    work->variant = TQ_CAPSULE_VAR_21_OWN;
    p->user = work;
    KyPrcSetDestructorOf(p, body21_end);
}
}
