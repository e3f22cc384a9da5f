// Stand-in for the entry and exit routines of the present modules not built yet. The
// result module acts as an absent one: its screen falls to the placeholder, which sends
// the game on to a screen the placeholder may return to. The other modules' screens
// (mode select and the rest) are empty.
#include "src/REL/module_entries.h"

#include "runtime/disc/module_binding.h"

#include <cstdio>

namespace {
int32_t absent_module_prolog(const char* name) {
    snprintf(mgstub_module_name, sizeof mgstub_module_name, "%s", name);
    return mgstub_prolog();
}
} // namespace

extern "C" {
int32_t mdselDll_prolog(void) {
    return 0;
}
int32_t mdselDll_epilog(void) {
    return 0;
}
int32_t pzPartyProlog(void) {
    return 0;
}
int32_t pzPartyEpilog(void) {
    return 0;
}
int32_t TQ1_Prolog(void) {
    return 0;
}
int32_t TQ1_Epilog(void) {
    return 0;
}
int32_t pzResultProlog(void) {
    return absent_module_prolog("mdpresultdll.rel");
}
int32_t pzResultEpilog(void) {
    mgstub_epilog();
    return 0;
}
}
