// The overlay module loader.
#include "src/game/ovl_module.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/data.h"
#include "src/null/shims_manual.h"

#include <cstring>

OMDLL* omDLL[OM_DLL_MAX];

namespace {
const OMOVLTBL* s_table;

int32_t find(int16_t overlay) {
    const char* path = s_table[overlay].path;
    sdk_report_printf("Search:%s\n", path);
    for (int32_t i = 0; i < OM_DLL_MAX; ++i)
        if (omDLL[i] && strcmp(omDLL[i]->name, path) == 0) {
            sdk_report_printf("+++++++++++ Find%d: %s\n", i, omDLL[i]->name);
            return i;
        }
    return -1;
}

// Module routines are kept as 32-bit words: the program image lies below 4 GB. A word
// left at 0 (a link that failed) names no routine and is not called.
int32_t call_prolog(uint32_t word) {
    return word ? reinterpret_cast<int32_t (*)(void)>(static_cast<uintptr_t>(word))() : 0;
}
// An epilog's result is not used, but it is called as the routine it is.
void call_epilog(uint32_t word) {
    if (word)
        reinterpret_cast<int32_t (*)(void)>(static_cast<uintptr_t>(word))();
}

void dump(const OSModuleHeader* m) {
    sdk_report_printf("===== DLL Module Info dump ====\n");
    sdk_report_printf("                   ID:0x%08x\n", m->id);
    sdk_report_printf("             LinkPrev:0x%08x\n", static_cast<uint32_t>(m->link_prev));
    sdk_report_printf("             LinkNext:0x%08x\n", static_cast<uint32_t>(m->link_next));
    sdk_report_printf("          Section num:%d\n", m->section_count);
    sdk_report_printf("Section info tbl ofst:0x%08x\n", m->section_info_offset);
    sdk_report_printf("           nameOffset:0x%08x\n", m->name_offset);
    sdk_report_printf("             nameSize:%d\n", m->name_size);
    sdk_report_printf("              version:0x%08x\n", m->version);
    sdk_report_printf("===============================\n");
    sdk_report_printf("==== DLL Module Header dump ====\n");
    sdk_report_printf("          bss Size:0x%08x\n", m->bss_size);
    sdk_report_printf("        rel Offset:0x%08x\n", m->rel_offset);
    sdk_report_printf("        imp Offset:0x%08x\n", m->imp_offset);
    sdk_report_printf("    prolog Section:%d\n", m->prolog_section);
    sdk_report_printf("    epilog Section:%d\n", m->epilog_section);
    sdk_report_printf("unresolved Section:%d\n", m->unresolved_section);
    sdk_report_printf("       prolog func:0x%08x\n", m->prolog);
    sdk_report_printf("       epilog func:0x%08x\n", m->epilog);
    sdk_report_printf("   unresolved func:0x%08x\n", m->unresolved);
    sdk_report_printf("================================\n");
}

// A prolog that switches screens ends its own module, freeing the record, before it
// returns: the result is kept only while the record is still the slot's.
void run_prolog(int32_t slot, OMDLL* dll) {
    int32_t ret = call_prolog(dll->image->prolog);
    if (omDLL[slot] == dll)
        dll->ret = ret;
}

uint32_t word_of(const void* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

bool link(int32_t slot, int16_t overlay) {
    const char* path = s_table[overlay].path;
    sdk_report_printf("objdll>Link DLL:%s\n", path);
    auto* dll = static_cast<OMDLL*>(KyMemDirectMalloc(HEAP_HEAP, sizeof(OMDLL)));
    if (!dll) {
        sdk_report_printf("objdll>no memory for the module record of %s\n", path);
        return false;
    }
    dll->name = path;
    dll->image = static_cast<OSModuleHeader*>(KyDvdFileReadNum(path, HEAP_HEAP));
    if (!dll->image) {
        sdk_report_printf("objdll>no module file %s\n", path);
        KyMemDirectFree(dll);
        return false;
    }
    // A file shorter than a module header is no module: its header words (and the
    // routine words OSLink writes) would lie outside the buffer.
    if (jbx_heap_block_size(dll->image) < sizeof(OSModuleHeader)) {
        sdk_report_printf("objdll>%s is too short to be a module\n", path);
        KyMemDirectFree(dll->image);
        KyMemDirectFree(dll);
        return false;
    }
    dll->bss = KyMemDirectMalloc(HEAP_HEAP, dll->image->bss_size);
    if (!dll->bss && dll->image->bss_size) {
        sdk_report_printf("objdll>no memory for the bss of %s\n", path);
        KyMemDirectFree(dll->image);
        KyMemDirectFree(dll);
        return false;
    }
    omDLL[slot] = dll;
    if (OSLink(dll->image, dll->bss) != 1)
        sdk_report_printf("objdll>++++++++++++++++ DLL Link Failed\n");
    dump(dll->image);
    sdk_report_printf("objdll>LinkOK %08x %08x\n", word_of(dll->image), word_of(dll->bss));
    sdk_report_printf("objdll> %s prolog start\n", dll->name);
    run_prolog(slot, dll);
    sdk_report_printf("objdll> %s prolog end\n", path);
    return true;
}

void unlink(OMDLL* dll) {
    sdk_report_printf("odjdll>Unlink DLL:%s\n", dll->name);
    sdk_report_printf("objdll>Unlink DLL epilog\n");
    call_epilog(dll->image->epilog);
    sdk_report_printf("objdll>Unlink DLL epilog finish\n");
    if (OSUnlink(dll->image) != 1)
        sdk_report_printf("objdll>+++++++++++++++++ DLL Unlink Failed\n");
    KyMemDirectFree(dll->bss);
    KyMemDirectFree(dll->image);
    KyMemDirectFree(dll);
}
} // namespace

extern "C" void omDLLDbgOut(void) {
    sdk_report_printf("DLL DBG OUT\n");
}

extern "C" void omDLLInit(const OMOVLTBL* table) {
    omDLLDbgOut();
    memset(omDLL, 0, sizeof omDLL);
    s_table = table;
}

extern "C" int32_t DLLStart(int16_t overlay, int16_t reuse) {
    sdk_report_printf("DLLStart %d %d\n", overlay, reuse);
    if (overlay < 0 || overlay >= OM_OVL_COUNT || !s_table)
        return -1;
    int32_t slot = find(overlay);
    if (slot >= 0) {
        OMDLL* dll = omDLL[slot];
        sdk_report_printf("objdll>Already Loaded %s(%08x %08x)\n", dll->name, word_of(dll->image),
                          word_of(dll->bss));
        dump(dll->image);
        memset(dll->bss, 0, dll->image->bss_size);
        jbx_heap_flush_all();
        run_prolog(slot, dll);
        sdk_report_printf("objdll> %s prolog end\n", s_table[overlay].path);
        return slot;
    }
    for (slot = 0; slot < OM_DLL_MAX; ++slot)
        if (!omDLL[slot])
            return link(slot, overlay) ? slot : -1;
    return -1;
}

extern "C" void omDLLNumEnd(int16_t overlay, int16_t unload) {
    if (overlay < 0) {
        sdk_report_printf("objdll>omDLLNumEnd Invalid dllno %d\n", overlay);
        return;
    }
    sdk_report_printf("objdll>omDLLNumEnd %d %d\n", overlay, unload);
    int32_t slot = overlay < OM_OVL_COUNT && s_table ? find(overlay) : -1;
    if (slot < 0) {
        sdk_report_printf("objdll>omDLLNumEnd not found DLL No%d\n", overlay);
        return;
    }
    omDLLEnd(static_cast<int16_t>(slot), unload);
}

extern "C" void omDLLEnd(int16_t slot, int16_t unload) {
    sdk_report_printf("objdll>omDLLEnd %d %d\n", slot, unload);
    OMDLL* dll = slot >= 0 && slot < OM_DLL_MAX ? omDLL[slot] : nullptr;
    if (!dll)
        return;
    if (unload == 1) {
        sdk_report_printf("objdll>End DLL:%s\n", dll->name);
        omDLL[slot] = nullptr;
        unlink(dll);
    } else {
        sdk_report_printf("objdll>Call Epilog\n");
        call_epilog(dll->image->epilog);
        sdk_report_printf("objdll>End DLL stayed:%s\n", dll->name);
    }
    sdk_report_printf("objdll>End DLL finish\n");
}
