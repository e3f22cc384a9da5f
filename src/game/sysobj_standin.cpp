// Stand-in for the system objects until they are built: only the pad error query.
#include "src/game/pad.h"
#include "src/game/sysobj.h"

extern "C" int32_t omPadErrGet(int32_t port) {
    int32_t err = KyPadErrGet(port);
    return err == -4 ? 0 : err;
}
