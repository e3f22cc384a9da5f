#include "tests/characters/char_fixture.h"

#include "runtime/frame/event_log.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/data.h"
#include "src/game/game_main.h"
#include "src/game/kyaud.h"
#include "src/game/scene.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/sprite.h"
#include "tests/characters/mg_content.h"

#include <cstdlib>
#include <cstring>

int32_t CharTest::overlay = 0;

namespace {
render_mode_record s_mode = [] {
    render_mode_record m{};
    m.fb_width = 640;
    m.efb_height = 480;
    m.xfb_height = 480;
    return m;
}();
int32_t overlay_now() {
    return CharTest::overlay;
}
} // namespace

void CharTest::SetUp() {
    std::string error;
    testing::internal::CaptureStdout();
    bool ok = mg_content_boot(&error);
    KyRenderModeSet(&s_mode);
    KyRetraceRateSet(1);
    KySprInit();
    Ky3DInit();
    Ky3DCameraCreate(1);
    charOverlayGet = overlay_now;
    overlay = 0;
    KyAudSndOff = 0;
    CharManInit();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;
    event_log_reset_for_test();
}

void CharTest::TearDown() {
    testing::internal::CaptureStdout();
    CharModelKill(-1);
    CharManKill();
    Ky3DAllKill();
    KyPrcListReset();
    KyDataCloseAll();
    testing::internal::GetCapturedStdout();
}

void CharTest::frame(int n) {
    for (int i = 0; i < n; ++i) {
        ++KyPassCount;
        KyPrcRunAll(1);
        Ky3DFrameStart();
        Ky3DExec();
    }
}

std::vector<int32_t> CharTest::played() {
    std::vector<int32_t> out;
    for (int32_t i = event_ring_count() - 1; i >= 0; --i) {
        const char* line = event_ring_line(i);
        if (strncmp(line, "se.play=", 8) == 0)
            out.push_back(atoi(line + 8));
    }
    event_log_reset_for_test();
    return out;
}

std::string CharTest::motion_name(int16_t motion) {
    if (motion < 0 || motion >= KY3D_MOTION_MAX || !Ky3DMotion[motion].data ||
        !Ky3DMotion[motion].data->motion || !Ky3DMotion[motion].data->motion->name)
        return "";
    return Ky3DMotion[motion].data->motion->name;
}

int64_t CharTest::heaps() {
    // The files models and motions were made from carry the screen's tag: the screen's
    // end frees them.
    KyMemDirectFreeNum(HEAP_MODEL, 0x10000000);
    KyMemDirectFreeNum(HEAP_HEAP, 0x10000000);
    return int64_t{jbx_heap_used(HEAP_HEAP)} + jbx_heap_used(HEAP_MODEL);
}

int16_t CharTest::play(int16_t ch, uint16_t file, float speed) {
    if (charWork[ch].model < 0)
        CharModelCreate(ch, 1);
    int16_t m = CharMotionCreate(ch, file);
    Ky3DMotionSet(charWork[ch].model, m);
    Ky3DMotionTimeSet(charWork[ch].model, 0.0f);
    Ky3DMotionSpeedSet(charWork[ch].model, speed);
    return m;
}
