// The overlay module loader: up to 20 loaded modules, linked when their overlay starts
// and ended (unlinked and freed, or kept loaded) when it ends.
#pragma once

#include "runtime/disc/module_binding.h"
#include "src/game/overlay.h"

#include <cstdint>

extern "C" {
// A loaded module.
struct OMDLL {
    const char* name;      // the overlay table's path, not copied
    OSModuleHeader* image; // the module file as read
    void* bss;             // bss size bytes, cleared at every start
    int32_t ret;           // what the prolog returned
};

enum { OM_DLL_MAX = 20 };

// The slots, null when free.
extern OMDLL* omDLL[OM_DLL_MAX];

void omDLLInit(const OMOVLTBL* table);
int32_t DLLStart(int16_t overlay, int16_t reuse);
void omDLLNumEnd(int16_t overlay, int16_t unload);
void omDLLEnd(int16_t slot, int16_t unload);
void omDLLDbgOut(void);
}
