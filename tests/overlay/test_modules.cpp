#include "tests/overlay/test_modules.h"

#include "tests/runtime/memory/game_heaps_setup.h"

#include "runtime/memory/game_heaps.h"
#include "src/REL/module_entries.h"
#include "src/game/block_allocator.h"
#include "src/game/objman.h"
#include "src/game/overlay.h"
#include "src/game/ovl_module.h"
#include "src/game/scene.h"
#include "src/game/sysobj.h"

#include <sstream>

test_module_state g_modules[TM_COUNT];
scene_record g_scene;

namespace {
void idle_process(void) {
    for (;;)
        KyPrcYield();
}

int32_t run_prolog(int m) {
    ++g_modules[m].prologs;
    return g_modules[m].prolog ? g_modules[m].prolog() : 0;
}
int32_t run_epilog(int m) {
    ++g_modules[m].epilogs;
    return 0;
}
} // namespace

extern "C" {
int32_t bootDll_prolog(void) {
    return run_prolog(TM_BOOT);
}
int32_t bootDll_epilog(void) {
    return run_epilog(TM_BOOT);
}
int32_t selmenuDll_prolog(void) {
    return run_prolog(TM_SELMENU);
}
int32_t selmenuDll_epilog(void) {
    return run_epilog(TM_SELMENU);
}
int32_t fileselDll_prolog(void) {
    return run_prolog(TM_FILESEL);
}
int32_t fileselDll_epilog(void) {
    return run_epilog(TM_FILESEL);
}
int32_t mdselDll_prolog(void) {
    return run_prolog(TM_MDSEL);
}
int32_t mdselDll_epilog(void) {
    return run_epilog(TM_MDSEL);
}
int32_t pzPartyProlog(void) {
    return run_prolog(TM_MDPARTY);
}
int32_t pzPartyEpilog(void) {
    return run_epilog(TM_MDPARTY);
}
int32_t TQ1_Prolog(void) {
    return run_prolog(TM_W01);
}
int32_t TQ1_Epilog(void) {
    return run_epilog(TM_W01);
}
int32_t pzResultProlog(void) {
    return run_prolog(TM_MDPRESULT);
}
int32_t pzResultEpilog(void) {
    return run_epilog(TM_MDPRESULT);
}

// The window system's start and end, counted (redirected with the linker's --wrap);
// the windows' own tests run them over window data.
void __wrap_KyWinSysInit(int32_t) {
    ++g_scene.win_inits;
}
void __wrap_KyWinAllKill(void) {
    ++g_scene.win_kills;
}

// The 3D scene calls, recorded (redirected with the linker's --wrap).
void __wrap_Ky3DAllKill(void) {}
void __wrap_Ky3DPauseSet(int16_t) {}
void __wrap_Ky3DModelPosSet(int16_t model, float x, float y, float z) {
    ++g_scene.pos_sets;
    g_scene.last_model = model;
    g_scene.pos[0] = x, g_scene.pos[1] = y, g_scene.pos[2] = z;
}
void __wrap_Ky3DModelRotSet(int16_t, float, float, float) {}
void __wrap_Ky3DModelScaleSet(int16_t, float, float, float) {}
void __wrap_Ky3DCameraScissorSet(uint16_t, int32_t, int32_t, int32_t, int32_t) {}
void __wrap_Ky3DCameraPosSet(uint16_t cameras, float ex, float ey, float ez, float ux, float uy,
                             float uz, float tx, float ty, float tz) {
    ++g_scene.camera_sets;
    g_scene.camera_bits = cameras;
    g_scene.eye = {ex, ey, ez};
    g_scene.up = {ux, uy, uz};
    g_scene.target = {tx, ty, tz};
}
void __wrap_Ky3DCameraPosSetV(uint16_t cameras, const Vec3* eye, const Vec3* up,
                              const Vec3* target) {
    __wrap_Ky3DCameraPosSet(cameras, eye->x, eye->y, eye->z, up->x, up->y, up->z, target->x,
                            target->y, target->z);
}
}

KYPROCESS* tm_screen_setup() {
    KYPROCESS* man = omInitObjMan(10, 100);
    omSysObjSetup(man);
    OMOBJECT* o = omAddObj(man, 10, 2, 1, -1, nullptr);
    o->data = KyMemDirectMallocNum(HEAP_HEAP, 64, OM_OVL_TAG);
    KyMemDirectMallocNum(HEAP_MODEL, 256, OM_OVL_TAG);
    KyMemDirectMallocNum(HEAP_DVD, 512, OM_OVL_TAG);
    KyMemDirectMallocNum(HEAP_HEAP, 100, OM_OVL_TAG);
    KyPrcChildCreate(idle_process, 50, 0x1000, 0, omOvlProcGet());
    return man;
}

void tm_reset() {
    for (auto& m : g_modules)
        m = {};
    g_scene = {};
}

int tm_managers(KYPROCESS** out, int max) {
    int n = 0;
    KYPROCESS* ovl = omOvlProcGet();
    for (KYPROCESS* c = ovl ? ovl->child : nullptr; c && n < max; c = c->next_sibling)
        if (c->entry == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&omMain)) && c->user)
            out[n++] = c;
    return n;
}

void tm_frame() {
    KyPrcRunAll(1);
}

void tm_frames(int n) {
    for (int i = 0; i < n; ++i)
        tm_frame();
}

void tm_heaps() {
    // The arena and the heaps are made once per run, as boot makes them.
    static bool made;
    if (!made)
        game_heaps_setup();
    made = true;
}

void tm_boot() {
    tm_heaps();
    KyPrcListReset();
    omOvlSysInit(0, omOvlTbl, OM_OVL_COUNT, 1);
    for (int i = 0; i < 4 && omCurrentOvlGet() != 1; ++i)
        tm_frame();
}

int tm_tagged_blocks(int32_t heap, uint32_t tag) {
    auto* first = static_cast<KYMEMBLOCK*>(jbx_heap_handle(heap));
    int n = 0;
    KYMEMBLOCK* b = first;
    do {
        if (b->used && b->magic == KYMEM_MAGIC_USED && b->num == tag)
            ++n;
        b = b->next;
    } while (b && b != first);
    return n;
}

std::string tm_reports(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.empty() || line[0] != '[')
            kept += line + "\n";
    return kept;
}
