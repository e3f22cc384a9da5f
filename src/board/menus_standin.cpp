// Stand-in for the board option menu until it is built: the menu closes at once.
#include "src/board/events.h"

extern "C" {
void tqMenuFirstRowEnable(int32_t) {}
int32_t tqMenuOpen(int32_t, int32_t) {
    return 0;
}
}
