#include "tests/characters/mg_fixture.h"

#include "runtime/frame/event_log.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/scene.h"
#include "src/game/window.h"
#include "tests/characters/mg_content.h"

#include <cstring>
#include <string>

void MgTest::SetUp() {
    static bool booted = false;
    if (!booted) {
        std::string error;
        testing::internal::CaptureStdout();
        bool ok = mg_content_boot(&error);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ok) << error;
    }
    booted = true;
    GwCommon.settings = 1; // English
    GwSystem.mgNo = -1;
    Ky3DPauseF = 0;
    KyRetraceRate = 1;
    KySprInit();
    // The animations' ownership cache keeps its array once made: make it first.
    KySprAnimKill(KySprAnimMake(1, 1, 0));
    testing::internal::CaptureStdout();
    KyWinSysInit(0);
    testing::internal::GetCapturedStdout();
    base_ = heaps();
    event_log_reset_for_test();
}

void MgTest::TearDown() {
    Ky3DPauseF = 0;
    MgSeqKillAll();
    KyWinAllKill();
    KyPrcRunAll(1); // the killed window process leaves the list
    KySprClose();
}

int64_t MgTest::heaps() {
    return int64_t{jbx_heap_used(HEAP_HEAP)} + jbx_heap_used(HEAP_MODEL) + jbx_heap_used(HEAP_DVD);
}

int MgTest::live_sprites() {
    int n = 0;
    for (int i = 1; i < KYSPR_MAX; ++i)
        n += KySprWork[i].anim != nullptr;
    return n;
}

void MgTest::pass(int n) {
    for (int i = 0; i < n; ++i)
        MgSeqExec();
}

int MgTest::se_count(int32_t se) {
    const std::string want = "se.play=" + std::to_string(se) + " ";
    int n = 0;
    for (int32_t i = 0; i < event_ring_count(); ++i)
        n += std::string(event_ring_line(i)).rfind(want, 0) == 0;
    return n;
}

int MgTest::file_of(const KYSPRITE* s) {
    if (!s || !s->anim || !s->anim->bmp || !s->anim->bmp[0].data)
        return -1;
    // RGBA8 tiles start with the first texel's alpha, then its red.
    return static_cast<const uint8_t*>(s->anim->bmp[0].data)[1];
}
