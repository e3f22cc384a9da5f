#include "graphics/gx_front/gx_fifo.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/aram.h"
#include "src/game/overlay.h"
#include "src/game/wipe.h"
#include "tests/data/data_content.h"
#include "tests/sprites/sprite_fixture.h"

#include <gtest/gtest.h>

namespace {
struct Wipes : testing::Test {
    void SetUp() override {
        heap_use();
        prism::gx::fifo::init();
        omSysExitReq = 0;
        KyWipeStarted = 0;
        KyWipeInit();
    }
    void TearDown() override {
        omSysExitReq = 0;
        prism::gx::fifo::reset();
    }
    // Steps until the wipe stops running; returns the steps taken (at most limit).
    int run(int limit = 1000) {
        int n = 0;
        while (KyWipeStatGet() && n < limit) {
            KyWipeExec();
            prism::gx::fifo::reset();
            ++n;
        }
        return n;
    }
    KYWIPEWORK& w = KyWipeWork;
};

TEST_F(Wipes, TheSystemStartsCoveredInBlack) {
    EXPECT_EQ(KyWipeCheck(), 1);
    EXPECT_EQ(KyWipeStatGet(), 0);
    EXPECT_EQ(w.mode, KYWIPE_MODE_HOLD);
    KyWipeExec();
    EXPECT_EQ(w.frame, 100.0f); // the hold does not advance
    EXPECT_EQ(w.color[0] + w.color[1] + w.color[2], 0);
    EXPECT_EQ(w.color[3], 255);
}

TEST_F(Wipes, AWipeInFromTheHoldEndsOnItsLastFrameInBlack) {
    KyWipeColorSet(10, 20, 30); // ignored while covered
    EXPECT_EQ(w.color[0], 0);
    KyWipeCreate(1, 0, 30);
    EXPECT_EQ(KyWipeStarted, 1);
    EXPECT_EQ(KyWipeStatGet(), 1);
    for (int i = 1; i < 30; ++i) {
        KyWipeExec();
        ASSERT_EQ(w.mode, KYWIPE_MODE_IN) << i;
    }
    KyWipeColorSet(10, 20, 30);
    KyWipeExec();
    EXPECT_EQ(w.mode, KYWIPE_MODE_IDLE);
    EXPECT_EQ(w.frame, 30.0f);
    EXPECT_EQ(w.color[0] + w.color[1] + w.color[2], 0);
    EXPECT_EQ(KyWipeCheck(), 0);
}

TEST_F(Wipes, ACrossFadeOutTakesOneFrameAndAPlainInFreesItsCapture) {
    int64_t base = heap_use();
    KyWipeCreate(1, 0, 1);
    run();
    KyWipeCreate(2, 1, 30);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(w.mode, KYWIPE_MODE_HOLD);
    ASSERT_NE(w.buffer, nullptr);
    EXPECT_EQ(w.bufW, 320);
    EXPECT_EQ(w.bufH, 240);
    KyWipeCreate(1, 1, 10); // without the keep bit: a plain fade
    EXPECT_EQ(w.buffer, nullptr);
    EXPECT_EQ(heap_use(), base);
    EXPECT_EQ(run(), 10);
}

TEST_F(Wipes, RequestsDuringAWipeAreIgnored) {
    KyWipeCreate(1, 0, 5);
    KyWipeCreate(2, 0, 50);
    KyWipeCreate(1, 2, 50);
    EXPECT_EQ(w.duration, 5.0f);
    EXPECT_EQ(run(), 5);
    KyWipeCreate(2, 0, 8);
    KyWipeCreate(1, 0, 3);
    EXPECT_EQ(w.mode, KYWIPE_MODE_OUT);
    EXPECT_EQ(run(), 8);
    EXPECT_EQ(w.mode, KYWIPE_MODE_HOLD);
}

TEST_F(Wipes, LeavingAMinigameKeepsTheHoldAndLetsAWipeOutCutAWipeIn) {
    omSysExitReq = 1;
    KyWipeCreate(1, 0, 5);
    EXPECT_EQ(w.mode, KYWIPE_MODE_HOLD);
    omSysExitReq = 0;
    KyWipeCreate(1, 0, 5);
    KyWipeExec();
    omSysExitReq = 1;
    KyWipeCreate(1, 0, 9); // another wipe-in: ignored
    EXPECT_EQ(w.duration, 5.0f);
    KyWipeCreate(2, 0, 9);
    EXPECT_EQ(w.mode, KYWIPE_MODE_OUT);
    EXPECT_EQ(w.duration, 9.0f);
}

TEST_F(Wipes, DurationsBelowOneCountAsOne) {
    for (int16_t d : {int16_t(1), int16_t(0), int16_t(-5)}) {
        KyWipeInit();
        KyWipeCreate(1, 0, d);
        EXPECT_EQ(w.duration, 1.0f) << d;
        KyWipeExec();
        EXPECT_EQ(w.mode, KYWIPE_MODE_IDLE) << d;
    }
}

TEST_F(Wipes, TypesWithoutARoutineAreRefused) {
    for (int16_t t : {int16_t(13), int16_t(0x7F), int16_t(0x8D)}) {
        KyWipeInit();
        KyWipeCreate(1, t, 5);
        EXPECT_EQ(w.mode, KYWIPE_MODE_HOLD) << t;
        EXPECT_EQ(KyWipeStarted, 0) << t;
    }
    KyWipeCreate(1, 0x8C, 5);
    EXPECT_EQ(KyWipeTypeGet(), 0x8C);
}

TEST_F(Wipes, AWhiteFadeOutKeepsItsColourThroughTheWipeIn) {
    KyWipeCreate(1, 0, 1);
    run();
    KyWipeCreate(2, 6, 4);
    EXPECT_EQ(w.type, 0);
    EXPECT_EQ(w.color[0] + w.color[1] + w.color[2], 3 * 255);
    run();
    KyWipeCreate(1, 5, 4); // 5: the current type
    EXPECT_EQ(w.color[1], 255);
    run();
    EXPECT_EQ(w.color[1], 0);
}

struct PictureWipes : Wipes {
    void SetUp() override {
        data_content_boot("wipe", {{0xF2, jbx::contentpack::win_archive()}});
        Wipes::SetUp();
        if (with_aram)
            KyAramDirStore(0xF20000); // the shapes are read from ARAM, as the boot leaves them
    }
    bool with_aram = true;
    void cycles(std::initializer_list<int16_t> types) {
        KyWipeCreate(1, 0, 1);
        run();
        for (int16_t type : types) {
            cycle(type); // archives stay loaded after the first read
            int64_t base = heap_use();
            int32_t live = anm_cache_live_count();
            cycle(type);
            EXPECT_EQ(heap_use(), base) << type;
            EXPECT_EQ(anm_cache_live_count(), live) << type;
            EXPECT_EQ(w.buffer, nullptr) << type;
            EXPECT_EQ(w.warp, nullptr) << type;
        }
    }
    void cycle(int16_t type) {
        KyWipeCreate(2, type, 40);
        run();
        ASSERT_EQ(w.mode, KYWIPE_MODE_HOLD) << type;
        KyWipeExec();
        KyWipeCreate(1, type, 40);
        run();
        ASSERT_EQ(w.mode, KYWIPE_MODE_IDLE) << type;
    }
};

TEST_F(PictureWipes, EveryTypeOutAndInReturnsTheHeapsToTheirBaseline) {
    cycles({1, 0x81, 2, 0x82, 3, 4, 0x84, 7, 8, 9, 10, 11, 12});
}

struct MissingShapes : PictureWipes {
    MissingShapes() { with_aram = false; }
};

TEST_F(MissingShapes, AShapeThatCannotBeReadFallsBackToTheFade) {
    testing::internal::CaptureStdout();
    cycles({7, 12});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: data none on ARAM f2002c"), std::string::npos) << out;
}

TEST_F(PictureWipes, AShapeWipeHoldsItsAnimationUntilTheWipeInEnds) {
    KyWipeCreate(1, 0, 1);
    run();
    int32_t live = anm_cache_live_count();
    KyWipeCreate(2, 7, 20);
    KyWipeExec();
    EXPECT_EQ(w.bufKind, KYWIPE_BUF_ANIM);
    EXPECT_EQ(anm_cache_live_count(), live + 1);
    run();
    KyWipeCreate(1, 7, 20);
    KyWipeExec();
    EXPECT_EQ(w.bufKind, KYWIPE_BUF_ANIM);
    run();
    EXPECT_EQ(anm_cache_live_count(), live);
}

} // namespace
