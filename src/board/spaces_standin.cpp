// Stand-in for the spaces' path queries until they are built: no space is reachable.
#include "src/board/spaces.h"

extern "C" {
int32_t tqMasuDistType(int32_t, int32_t) {
    return 9999;
}
}
