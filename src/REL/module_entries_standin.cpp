// Stand-in for the entry and exit routines of the present modules not built yet: their
// screens (the debug select and mode select) are empty.
#include "src/REL/module_entries.h"

extern "C" {
int32_t selmenuDll_prolog(void) {
    return 0;
}
int32_t selmenuDll_epilog(void) {
    return 0;
}
int32_t mdselDll_prolog(void) {
    return 0;
}
int32_t mdselDll_epilog(void) {
    return 0;
}
}
