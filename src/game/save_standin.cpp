// Stand-in for the save flows until they are built: the card is wired, nothing is saved.
#include "src/game/save.h"

#include "runtime/host.h"

extern "C" void* KyCardInit(void) {
    card_wire_slot_a();
    return nullptr;
}

extern "C" void KySaveEnableSet(int32_t) {}

extern "C" void KySaveMesReset(void) {}
