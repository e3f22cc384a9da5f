// The effect processes of kinds 10-25: each shows the capsule over its user and, when the
// capsule came from the inventory, leaves a capsule that can lie on a space on the
// user's space when that space takes one and holds none.
#include "src/board/capsules/capsule_use.h"

#include "runtime/memory/process.h"
#include "src/board/capsules/capsule.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

namespace {

void least_proc(void) {
    auto* w = static_cast<CapsuleEffectWork*>(KyPrcSelf()->user);
    tqCapsuleWorkDirWait(w);
    tqCapsuleUseShow(w->user, w->kind);
    while (tqCapsuleUseShowState(w->user) >= 0)
        KyPrcYield();
    const bool inventory = w->direct && !w->spaceTrigger;
    const int32_t cls = tqCapsuleClassGet(w->kind);
    if (inventory && (cls == 1 || cls == 2) && w->user >= 0 && w->user < 4) {
        const int32_t space = GwPlayer[w->user].space;
        if (tqCapsulePlaceCheck(space) && tqMasuCapsuleGet(space) < 0)
            tqCapsuleThrowExec(w->user, w->kind, space);
    }
    KyPrcEnd();
}

} // namespace

extern "C" {
void tqCapsule10Proc(void) {
    least_proc();
}
void tqCapsule10Clean(void) {}
void tqCapsule11Proc(void) {
    least_proc();
}
void tqCapsule11Clean(void) {}
void tqCapsule12Proc(void) {
    least_proc();
}
void tqCapsule12Clean(void) {}
void tqCapsule13Proc(void) {
    least_proc();
}
void tqCapsule13Clean(void) {}
void tqCapsule15Proc(void) {
    least_proc();
}
void tqCapsule15Clean(void) {}
void tqCapsule16Proc(void) {
    least_proc();
}
void tqCapsule16Clean(void) {}
void tqCapsule17Proc(void) {
    least_proc();
}
void tqCapsule17Clean(void) {}
void tqCapsule20Proc(void) {
    least_proc();
}
void tqCapsule20Clean(void) {}
void tqCapsule21Proc(void) {
    least_proc();
}
void tqCapsule21Clean(void) {}
void tqCapsule22Proc(void) {
    least_proc();
}
void tqCapsule22Clean(void) {}
void tqCapsule23Proc(void) {
    least_proc();
}
void tqCapsule23Clean(void) {}
void tqCapsule24Proc(void) {
    least_proc();
}
void tqCapsule24Clean(void) {}
void tqCapsule25Proc(void) {
    least_proc();
}
void tqCapsule25Clean(void) {}
void tqCapsule20Pre(CapsuleEffectWork*) {}
void tqCapsule21Pre(CapsuleEffectWork*) {}
void tqCapsule22Pre(CapsuleEffectWork*) {}
void tqCapsule23Pre(CapsuleEffectWork*) {}
void tqCapsule24Pre(CapsuleEffectWork*) {}
void tqCapsule21Body(CapsuleEffectWork*) {}
}
