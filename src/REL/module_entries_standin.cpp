// Stand-in for the entry and exit routines of the present modules not built yet: mode
// select's screen is empty.
#include "src/REL/module_entries.h"

extern "C" {
int32_t mdselDll_prolog(void) {
    return 0;
}
int32_t mdselDll_epilog(void) {
    return 0;
}
}
