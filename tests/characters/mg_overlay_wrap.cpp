#include "tests/characters/mg_overlay_wrap.h"

#include "src/game/objman.h"

int32_t g_overlay = 93;
int g_deleted = 0;
int g_returns = 0;

namespace {
KYPROCESS g_fake_man;
}

extern "C" {
int32_t __wrap_omCurrentOvlGet(void) {
    return g_overlay;
}
KYPROCESS* __wrap_omObjManLast(void) {
    return &g_fake_man;
}
void __wrap_omDelObj(KYPROCESS*, OMOBJECT*) {
    ++g_deleted;
}
void __wrap_omOvlReturnEx(int16_t levels, int16_t) {
    g_returns += levels;
}
}
