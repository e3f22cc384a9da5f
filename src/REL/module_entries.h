// Entry (prolog) and exit (epilog) routines of the modules compiled into the program.
#pragma once

#include <cstdint>

extern "C" {
int32_t bootDll_prolog(void);
int32_t bootDll_epilog(void);
int32_t selmenuDll_prolog(void);
int32_t selmenuDll_epilog(void);
int32_t fileselDll_prolog(void);
int32_t fileselDll_epilog(void);
int32_t mdselDll_prolog(void);
int32_t mdselDll_epilog(void);
int32_t pzPartyProlog(void);
int32_t pzPartyEpilog(void);
int32_t TQ1_Prolog(void);
int32_t TQ1_Epilog(void);
int32_t pzResultProlog(void);
int32_t pzResultEpilog(void);
}
