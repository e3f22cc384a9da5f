// OSLink: binds a synthetic module image, by the id in its first word, to the entry
// and exit routines of the module compiled into the program; ids without a module
// get the placeholder that returns the game to a screen that exists.
#include "runtime/disc/module_binding.h"

#include "runtime/frame/event_log.h"
#include "src/REL/module_entries.h"
#include "src/null/sdk_shim_log.h"

#include <cstdio>

namespace {

struct module_binding {
    uint32_t id;
    const char* label;
    int32_t (*prolog)(void);
    int32_t (*epilog)(void);
};

const module_binding k_modules[] = {
    {0xD11C0001u, "bootDll", bootDll_prolog, bootDll_epilog},
    {0xD11C0002u, "selmenuDll", selmenuDll_prolog, selmenuDll_epilog},
    {0xD11C0003u, "fileselDll", fileselDll_prolog, fileselDll_epilog},
    {0xD11C0004u, "mdselDll", mdselDll_prolog, mdselDll_epilog},
    {0xD11C0005u, "mdpartyDll", pzPartyProlog, pzPartyEpilog},
    {0xD11C0006u, "w01Dll", TQ1_Prolog, TQ1_Epilog},
    {0xD11C0008u, "mdpresultDll", pzResultProlog, pzResultEpilog},
};

// Routine addresses fit 32 bits: the program image lies below 4 GB.
template <typename F> uint32_t routine_word(F* routine) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}

void bind_placeholder(OSModuleHeader* module) {
    module->prolog = routine_word(mgstub_prolog);
    module->epilog = routine_word(mgstub_epilog);
}

} // namespace

extern "C" int32_t OSLink(OSModuleHeader* module, void*) {
    SDK_SHIM_ONCE("OS", "OSLink");
    uint32_t id = module->id;
    for (const auto& m : k_modules) {
        if (m.id != id)
            continue;
        module->prolog = routine_word(m.prolog);
        module->epilog = routine_word(m.epilog);
        printf("[BOOT] OSLink: bound %s prolog/epilog\n", m.label);
        fflush(stdout);
        event_emit("dll.bound", 0, m.label);
        return 1;
    }
    bind_placeholder(module);
    if (id == MODULE_ID_MINIGAME) {
        printf("[BOOT] OSLink: bound minigame-stub prolog/epilog for '%s'\n", mgstub_module_name);
        fflush(stdout);
        event_emit("dll.bound", 0, "minigame-stub");
        return 1;
    }
    fprintf(stderr,
            "[WARN] OSLink: unrecognized module id 0x%08x -- treating as a not-yet-decompiled "
            "module, same graceful stub as the minigame family\n",
            id);
    fflush(stderr);
    snprintf(mgstub_module_name, sizeof mgstub_module_name, "id 0x%08x", id);
    return 1;
}

extern "C" int32_t OSUnlink(OSModuleHeader*) {
    SDK_SHIM_ONCE("OS", "OSUnlink");
    return 1;
}
