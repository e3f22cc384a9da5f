#include "tests/board/board_run.h"
#include "tests/rel/party_fixture.h"

#include "features/ao/ao_scene_capture.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/save.h"
#include "src/game/scene.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/window.h"

#include <cstring>

pf_record g_pf;

namespace {
bool s_capturing;
bool s_started;

std::array<uint8_t, 3> material_color(int32_t engine, const char* name) {
    const VXMData* d = engine >= 0 && engine < KY3D_MODEL_MAX ? Ky3DModel[engine].vxm : nullptr;
    for (int i = 0; d && i < d->materialNum; ++i)
        if (d->material[i].name && strcmp(d->material[i].name, name) == 0)
            return {d->material[i].matColor[0], d->material[i].matColor[1],
                    d->material[i].matColor[2]};
    return {0, 0, 0};
}
std::vector<std::string> tree_of(int32_t engine) {
    const VXMData* d = engine >= 0 && engine < KY3D_MODEL_MAX ? Ky3DModel[engine].vxm : nullptr;
    if (!d || !d->root)
        return {};
    auto name = [](const VXMObject* o) { return std::string(o && o->name ? o->name : ""); };
    std::vector<std::string> names{name(d->root)};
    for (int32_t i = 0; i < d->root->node.childNum; ++i)
        names.push_back(name(d->root->node.child[i]));
    return names;
}

pf_capture capture_now() {
    const jbx_ao_scene_state& S = jbx_ao_scene;
    auto name = [](const VXMObject* o) { return std::string(o && o->name ? o->name : ""); };
    pf_capture c;
    c.start = S.start != nullptr;
    c.startShift = S.start_shift;
    c.floorShift = S.floor_shift;
    c.floorA = S.floor_a_count;
    c.floorB = S.floor_b_count;
    for (int32_t i = 0; i < S.patch_count; ++i)
        c.patched.push_back(name(S.patches[i].object));
    for (int32_t i = 0; i < S.drop_count; ++i)
        c.dropped.push_back(name(S.drops[i].object));
    return c;
}
} // namespace

extern "C" {
int16_t __real_tqModelCreate(uint32_t dataNum, const uint32_t* motions, int32_t link);
int16_t __wrap_tqModelCreate(uint32_t dataNum, const uint32_t* motions, int32_t link) {
    int16_t handle = __real_tqModelCreate(dataNum, motions, link);
    g_pf.engineOf[dataNum] = tqModelIdGet(handle);
    g_pf.treeOf[dataNum] = tree_of(tqModelIdGet(handle));
    return handle;
}

void __real_jbx_ao_scene_set_board(int32_t model);
void __wrap_jbx_ao_scene_set_board(int32_t model) {
    g_pf.boards.push_back(
        {model, material_color(model, "jbx_marker"), material_color(model, "haikei10")});
    __real_jbx_ao_scene_set_board(model);
}

void __real_jbx_ao_scene_add_model(int32_t model);
void __wrap_jbx_ao_scene_add_model(int32_t model) {
    g_pf.captureAdded.push_back(model);
    __real_jbx_ao_scene_add_model(model);
}

void __real_jbx_ao_scene_note_model(int32_t model);
void __wrap_jbx_ao_scene_note_model(int32_t model) {
    g_pf.captureNoted.push_back(model);
    __real_jbx_ao_scene_note_model(model);
}

void __real_jbx_ao_scene_reset(void);
void __wrap_jbx_ao_scene_reset(void) {
    ++g_pf.captureResets;
    g_pf.captures.push_back(capture_now());
    __real_jbx_ao_scene_reset();
}

int32_t __real_tqStarSpaceSet(int32_t space);
int32_t __wrap_tqStarSpaceSet(int32_t space) {
    g_pf.starSpaces.push_back(space);
    return __real_tqStarSpaceSet(space);
}

void __real_tqStarBuyHookSet(void (*hook)(void));
void __wrap_tqStarBuyHookSet(void (*hook)(void)) {
    g_pf.starHook = hook;
    __real_tqStarBuyHookSet(hook);
}

// The modules are tested without the turns' windows and walks: the game start and the
// rounds return at once.
void __wrap_tqGameStart(void) {}
void __wrap_tqPlayerTurnAll(int32_t) {}
void __wrap_tqPlayerTurnSolo(int32_t) {}

// The host's event waits for its human players' A presses, which these runs do not make:
// it is counted, not run.
void __wrap_tqLastFiveEvent(void) {
    ++g_pf.lastFiveEvents;
}

void __real_KySaveAtExit(void);
void __wrap_KySaveAtExit(void) {
    ++g_pf.saves;
    printf("[TEST] save at exit\n");
    __real_KySaveAtExit();
}
}

void pf_boot_once() {
    static bool booted;
    if (booted)
        return;
    booted = true;
    board_run_boot(JBX_CONTENT_PACK_DIR);
}

void pf_start(int32_t overlay, const std::function<void()>& setup) {
    pf_boot_once();
    g_pf = {};
    // The last case's windows and their process go as an overlay's end would take them.
    KyWinAllKill();
    KyPrcListReset();
    GwInit();
    for (GWPLAYERCONF& conf : GwPlayerConf)
        conf.character = -1;
    KySaveEnableSet(0);
    omSysExitReq = 0;
    if (setup)
        setup();
    testing::internal::CaptureStdout();
    s_capturing = true;
    s_started = true;
    omOvlSysInit(0, omOvlTbl, OM_OVL_COUNT, overlay);
}

void pf_frame() {
    KyPrcRunAll(1);
    // The main loop runs the screen wipe after the processes.
    KyWipeExec();
}

bool pf_run_until(int32_t overlay, int limit) {
    for (int n = 0; n < limit; ++n) {
        if (omCurrentOvlGet() == overlay && omOvlPendingGet() < 0)
            return true;
        pf_frame();
    }
    return omCurrentOvlGet() == overlay;
}

std::string pf_output() {
    if (!s_capturing)
        return "";
    s_capturing = false;
    return testing::internal::GetCapturedStdout();
}

void PartyTest::TearDown() {
    pf_output();
    if (!s_started)
        return;
    s_started = false;
    board_run_end();
}
