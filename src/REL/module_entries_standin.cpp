// Stand-in for the present modules' entry and exit routines until the modules are
// built: each does nothing and returns 0.
#include "src/REL/module_entries.h"

extern "C" {
int32_t bootDll_prolog(void) {
    return 0;
}
int32_t bootDll_epilog(void) {
    return 0;
}
int32_t selmenuDll_prolog(void) {
    return 0;
}
int32_t selmenuDll_epilog(void) {
    return 0;
}
int32_t fileselDll_prolog(void) {
    return 0;
}
int32_t fileselDll_epilog(void) {
    return 0;
}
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
    return 0;
}
int32_t pzResultEpilog(void) {
    return 0;
}
}
