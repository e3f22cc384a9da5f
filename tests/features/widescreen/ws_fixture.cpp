#include "tests/features/widescreen/ws_fixture.h"

#include "features/widescreen/ws_tables.h"
#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/config/window_policy.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/render_mode_640.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

using namespace jbx::contentpack;

namespace {
render_mode_record s_mode = render_mode_640();
} // namespace

void WsTest::SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
}

void WsTest::TearDownTestSuite() {
    SDL_Quit();
}

void WsTest::SetUp() {
    unsetenv("JBX_WIDESCREEN");
    unsetenv("JBX_ENH_WIDESCREEN");
    unsetenv("JBX_WS_VXM_DIAG");
    widescreen_setting_set(0);
    max_texture_dim_set(0);
    vxm_heaps();
    KyRenderModeSet(&s_mode);
    KySprInit();
    Ky3DInit();
    jbx_ws_tables_reset();
}

void WsTest::TearDown() {
    Ky3DAllKill();
    for (void* p : images_)
        KyMemDirectFree(p);
    jbx_ws_tables_reset();
    main_window_set(nullptr);
    if (window_)
        SDL_DestroyWindow(window_);
    widescreen_setting_set(0);
}

void WsTest::window(int w, int h) {
    main_window_set(nullptr);
    if (window_)
        SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow("t", 0, 0, w, h, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    main_window_set(window_);
    widescreen_setting_set(1);
}

int16_t WsTest::create(const Vxm& v) {
    void* p = vxm_in_heap(write_vxm(v));
    images_.push_back(p);
    return Ky3DModelCreate(p);
}

VXMObject* WsTest::mesh(int16_t model, const char* name) {
    VXMData* d = Ky3DModel[model].vxm;
    for (int32_t i = 0; i < d->objectNum; ++i)
        if (d->object[i].type == 2 && strcmp(d->object[i].name, name) == 0)
            return &d->object[i];
    return nullptr;
}

const float* WsTest::vertex(int16_t model, const char* name, int32_t i) {
    return static_cast<const float*>(mesh(model, name)->node.mesh.vertex->data) + 3 * i;
}

std::string WsTest::diag(const std::function<void()>& fn) {
    setenv("JBX_WS_VXM_DIAG", "", 1);
    testing::internal::CaptureStdout();
    fn();
    std::stringstream in(testing::internal::GetCapturedStdout());
    unsetenv("JBX_WS_VXM_DIAG");
    // The widescreen lines only (model loads print their own).
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("[JBX-WS", 0) == 0)
            out += line + "\n";
    return out;
}
