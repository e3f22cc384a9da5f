// Banners, the turn counter and the phase gauge as board objects on the real object
// manager, scheduler and sprites, reading the pack's board pictures.
#include "src/board/screens/banner.h"

#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/sprite.h"
#include "tests/board/board_picture_files.h"
#include "tests/windows/window_fixture.h"
#include "tools/archive/archive_encode.h"
#include "tools/contentpack/board_pictures.h"
#include "tools/contentpack/screen_models.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {
namespace cp = jbx::contentpack;
int32_t g_closing; // what tqBoardClosing answers
} // namespace

extern "C" int32_t __wrap_tqBoardClosing(void) {
    return g_closing;
}
// The object manager walks on only while an overlay runs; none runs here, so the board
// map's overlay number stands in.
extern "C" int32_t __wrap_omCurrentOvlGet(void) {
    return 123;
}

namespace {

constexpr uint16_t kComputer = 0x4;

void no_hook(int32_t) {}

class BoardBanner : public WinTest {
  protected:
    static void SetUpTestSuite() {
        win_extra_files extra = board_picture_files();
        KyPrcListReset();
        win_content_boot("board_banner", nullptr, &extra);
    }
    void SetUp() override {
        WinTest::SetUp();
        KyESprInit();
        tqSinTblInit();
        tqPauseInit();
        GwSystem = {};
        for (int i = 0; i < 4; i++) {
            GwPlayer[i] = {};
            GwPlayer[i].padPort = static_cast<uint8_t>(i);
        }
        GwCommon.settings = 0;
        man_ = omInitObjMan(16, 100);
        ASSERT_NE(man_, nullptr);
        tqBoard.objMan = man_;
        start_ = heaps();
    }
    void TearDown() override {
        tqBoard.objMan = nullptr;
        KyPrcTerminate(man_);
        frames();
        tqSinTblKill();
        WinTest::TearDown();
    }
    // Frames until the check answers true, at most limit; -1 when it never did.
    template <typename F> static int frames_until(F done, int limit = 1000) {
        for (int n = 1; n <= limit; n++) {
            frames();
            if (done())
                return n;
        }
        return -1;
    }
    static const KYSPRITE* member(int16_t g, int16_t m) { return KySprMemberGet(g, m); }
    // The data number an effect sprite was made from.
    static int32_t espr_num(int16_t slot) {
        return KyESprCache[KyESprSlot[slot].cache].num;
    }
    // The data number whose picture the sprite shows, from its first bitmap's colour
    // (RGBA8 tiles: alpha and red first, green and blue 32 bytes on).
    static uint32_t picture_of(const KYSPRITE* s) {
        const auto* t = static_cast<const uint8_t*>(s->anim->bmp[0].data);
        return uint32_t(t[1] / 40) << 16 | t[32];
    }
    static bool hidden(int16_t g, int16_t m) {
        return (member(g, m)->attr & KYSPR_ATTR_DISPOFF) != 0;
    }
    // The hooks listed now, counted by adding one more and removing it again.
    static int32_t hooks() {
        int32_t n = tqPauseHookAdd(no_hook);
        tqPauseHookDel(no_hook);
        return n;
    }
    static int sounds(int32_t se) {
        return static_cast<int>(std::count(g_sounds.begin(), g_sounds.end(), se));
    }
    // The one object of the manager other than free slots, or null.
    OMOBJECT* only_object() const {
        auto* m = static_cast<OMOBJMAN*>(man_->user);
        OMOBJECT* found = nullptr;
        for (int16_t i = 0; i < m->objMax; i++)
            if (!(m->objects[i].stat & OM_STAT_FREE) && m->objects[i].func)
                found = &m->objects[i];
        return found;
    }
    KYPROCESS* man_ = nullptr;
    int64_t start_ = 0;
};

TEST_F(BoardBanner, BannersGrowWaitAndLeaveForTheirFrames) {
    // Frames: the first one, grow, wait, the frame that starts the leave, leave, the end.
    struct Case {
        int32_t player, index;
        int frames;
        int opened, left; // effects 1011 and 1012
    };
    const Case cases[] = {
        {1, 3, 1 + 15 + 30 + 1 + 15 + 1, 1, 1},  // a computer's character banner
        {-1, 16, 1 + 60 + 30 + 1 + 60 + 1, 0, 0}, // a board banner
        {1, 20, 1 + 60 + 30 + 1 + 30 + 1, 0, 0},  // a board banner for a computer
        {-1, 2, 1 + 15 + 30 + 1 + 30 + 1, 1, 1},  // a character banner without a player
    };
    GwPlayer[1].flag1 = kComputer;
    for (const Case& c : cases) {
        g_sounds.clear();
        tqBannerShow(c.player, c.index, 0);
        EXPECT_FALSE(tqBannerDoneCheck());
        EXPECT_EQ(frames_until([] { return tqBannerDoneCheck() != 0; }), c.frames)
            << c.player << " " << c.index;
        EXPECT_EQ(sounds(1011), c.opened);
        EXPECT_EQ(sounds(1012), c.left);
        EXPECT_EQ(only_object(), nullptr);
    }
    EXPECT_EQ(heaps(), start_);
}

TEST_F(BoardBanner, AComputersCharacterBannerClosesByItselfAndAHumansWaitsForA) {
    GwPlayer[0].flag1 = kComputer | 5 << 3;
    GwPlayer[2].flag1 = 7 << 3;
    GwPlayer[2].padPort = 1;
    bool returned = false;
    ASSERT_TRUE(in_process(
        [&] {
            tqBannerCharShow(0);
            returned = tqBannerDoneCheck() != 0;
        },
        70));
    EXPECT_TRUE(returned); // it waited until the banner was gone

    tqBannerCharShow(2); // not in a process: it does not wait
    OMOBJECT* o = only_object();
    ASSERT_NE(o, nullptr);
    int16_t spr = o->model[0];
    EXPECT_EQ(espr_num(spr), 0x50000 | 84); // character 7
    frames(16);
    const KYSPRITE* s = KySprMemberGet(KyESprGrp, KyESprSlot[spr].member);
    EXPECT_FLOAT_EQ(s->x, 288.0f);
    EXPECT_FLOAT_EQ(s->y, 240.0f);
    EXPECT_FLOAT_EQ(s->scaleX, 1.0f);
    EXPECT_EQ(s->dispLayer, 32);
    frames(200);
    EXPECT_FALSE(tqBannerDoneCheck());
    KyPadState.pressed[2] = 0x100; // another pad's A changes nothing
    frames();
    EXPECT_FALSE(tqBannerDoneCheck());
    KyPadState.pressed[2] = 0;
    KyPadState.pressed[1] = 0x100;
    frames();
    KyPadState.pressed[1] = 0;
    EXPECT_EQ(frames_until([] { return tqBannerDoneCheck() != 0; }), 16);
}

TEST_F(BoardBanner, LanguageOneReadsItsOwnDirectoryAndABadIndexIsRefused) {
    tqLangIndexSet(1);
    tqBannerSysShow(0);
    OMOBJECT* o = only_object();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(espr_num(o->model[0]), 0x60000 | 68);
    frames_until([] { return tqBannerDoneCheck() != 0; });

    testing::internal::CaptureStdout();
    tqBannerShow(-1, TQ_BANNER_COUNT, 0);
    tqBannerShow(4, 0, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("tqBannerShow: banner 27 for player -1 refused"), std::string::npos);
    EXPECT_NE(out.find("tqBannerShow: banner 0 for player 4 refused"), std::string::npos);
    EXPECT_TRUE(tqBannerDoneCheck());
    EXPECT_EQ(only_object(), nullptr);
}
} // namespace

namespace {
// The turn counter's group: the one object's sprite group is not kept in a model slot, so
// it is found as the group whose members carry the counter's priorities.
int16_t counter_group() {
    for (int16_t g = 0; g < KYSPRGRP_MAX; g++) {
        if (KySprGrpWork[g].num != 3)
            continue;
        const KYSPRITE* a = KySprMemberGet(g, 0);
        const KYSPRITE* b = KySprMemberGet(g, 1);
        if (a && b && a->pri == 1400 && b->pri == 1000)
            return g;
    }
    return -1;
}

TEST_F(BoardBanner, TheTurnCounterShowsTheTurnsLeftPulsesAndFadesAway) {
    struct Case {
        int lang;
        uint8_t turn, last;
        int16_t banks[3];
        float x[3];
        int files[3];
    };
    const Case cases[] = {
        {0, 8, 10, {0, 1, 1}, {-24, 0, 24}, {115, 116, 115}},
        {1, 6, 10, {0, 3, 1}, {32, -104, 32}, {115, 116, 115}},
        {1, 10, 10, {0, 0, 1}, {0, 0, 0}, {114, 116, 114}},
    };
    for (const Case& c : cases) {
        tqLangIndexSet(c.lang);
        GwSystem.turn = c.turn;
        GwSystem.lastTurn = c.last;
        g_sounds.clear();
        tqTurnCountShow();
        int16_t g = counter_group();
        ASSERT_GE(g, 0);
        EXPECT_EQ(sounds(1132), 1);
        EXPECT_EQ(hooks(), 1);
        EXPECT_FLOAT_EQ(KySprGrpWork[g].x, 288.0f);
        EXPECT_FLOAT_EQ(KySprGrpWork[g].y, 96.0f);
        bool last = c.turn == c.last;
        for (int16_t m = 0; m < 3; m++) {
            const KYSPRITE* s = member(g, m);
            EXPECT_EQ(s->bank, c.banks[m]) << m;
            EXPECT_FLOAT_EQ(s->x, c.x[m]) << m;
            EXPECT_EQ(hidden(g, m), last && m == 1) << m;
            EXPECT_EQ(s->attr & KYSPR_ATTR_BILINEAR, KYSPR_ATTR_BILINEAR);
            EXPECT_EQ(picture_of(s), (cp::BOARD_DIR + (c.lang == 1)) << 16 | c.files[m]) << m;
        }
        tqTurnCountPauseHook(0);
        for (int16_t m = 0; m < 3; m++)
            EXPECT_TRUE(hidden(g, m));
        tqTurnCountPauseHook(1);
        for (int16_t m = 0; m < 3; m++)
            EXPECT_EQ(hidden(g, m), last && m == 1);
        // Fade in, then the pulse: the whole group on the last turn, else the count.
        frames(30 + 20);
        float s = std::fabs(tqSinD(720.0f * 19 * 0.0125f)) * 0.5f + 1.0f;
        EXPECT_FLOAT_EQ(KySprGrpWork[g].scaleX, last ? s : 1.0f);
        EXPECT_FLOAT_EQ(member(g, 1)->scaleX, last ? 1.0f : s);
        // 30 frames in, 81 pulsing, 90 waiting, 30 out, and the frame that ends it.
        int n = frames_until([] { return counter_group() < 0; }, 400);
        EXPECT_EQ(30 + 20 + n, 30 + 81 + 90 + 30 + 1) << int(c.turn);
        EXPECT_EQ(hooks(), 0);
        EXPECT_EQ(only_object(), nullptr);
    }
    EXPECT_EQ(heaps(), start_);
}
} // namespace

namespace {
constexpr int16_t kPips = 2, kGlows = 5;

TEST_F(BoardBanner, ThePhaseGaugeSpendsAPipForEachTurnPlayedTowardsTheChange) {
    struct Case {
        uint8_t last, turn, len, played;
        bool night;
        int spent;
    };
    const Case cases[] = {
        {10, 10, 3, 0, false, 2}, // one turn left in the game
        {20, 5, 3, 2, false, 2},  // one turn left in the phase
        {20, 5, 3, 0, false, 0},  // three left
        {20, 5, 5, 1, true, 0},   // more than three left
        {20, 5, 3, 1, true, 1},
    };
    for (const Case& c : cases) {
        GwSystem.lastTurn = c.last;
        GwSystem.turn = c.turn;
        GwSystem.phaseLen = c.len;
        GwSystem.phaseTurns = c.played;
        GwSystem.phase = c.night ? TQ_PHASE_NIGHT : 0;
        int16_t g = tqPhaseGaugeCreate();
        ASSERT_GE(g, 0);
        EXPECT_EQ(picture_of(member(g, 0)), cp::BOARD_DIR << 16 | (c.night ? 110 : 109));
        EXPECT_EQ(picture_of(member(g, 1)), cp::BOARD_DIR << 16 | (c.night ? 112 : 111));
        for (int16_t k = 0; k < 3; k++) {
            int16_t bank = static_cast<int16_t>((k < c.spent) + (c.night ? 2 : 0));
            EXPECT_EQ(member(g, kPips + k)->bank, bank) << int(c.turn) << " " << k;
            EXPECT_EQ(member(g, kGlows + k)->bank, bank) << int(c.turn) << " " << k;
            EXPECT_EQ(picture_of(member(g, kPips + k)), cp::BOARD_DIR << 16 | 113);
        }
        tqPhaseGaugeKill(g);
        EXPECT_EQ(KySprGrpWork[g].num, 0);
    }
    EXPECT_EQ(heaps(), start_);
}

TEST_F(BoardBanner, ThePhaseGaugesLabelAndPipsSitByLanguage) {
    struct Case {
        int lang;
        float labelY;
        float pips[3][2];
    };
    const Case cases[] = {
        {0, 0.0f, {{-88, 8}, {0, 80}, {88, 8}}},
        {1, -8.0f, {{-80, 40}, {0, 80}, {80, 40}}},
        {3, -8.0f, {{-80, 40}, {0, 80}, {80, 40}}},
    };
    GwSystem.lastTurn = 20;
    GwSystem.turn = 1;
    GwSystem.phaseLen = 3;
    for (const Case& c : cases) {
        tqLangIndexSet(c.lang);
        int16_t g = tqPhaseGaugeCreate();
        const int16_t pri[8] = {100, 99, 98, 98, 98, 97, 97, 97};
        for (int16_t m = 0; m < 8; m++) {
            const KYSPRITE* s = member(g, m);
            EXPECT_EQ(s->pri, pri[m]) << m;
            EXPECT_EQ(s->attr & KYSPR_ATTR_BILINEAR, KYSPR_ATTR_BILINEAR) << m;
            EXPECT_FLOAT_EQ(s->tpLvl, m < kGlows ? 255.0f : 0.0f) << m;
            EXPECT_EQ(picture_of(s) >> 16, cp::BOARD_DIR + (c.lang == 1)) << m;
        }
        EXPECT_FLOAT_EQ(member(g, 1)->y, c.labelY);
        EXPECT_FLOAT_EQ(member(g, 1)->scaleX, 0.75f);
        for (int16_t k = 0; k < 3; k++) {
            for (int16_t m : {int16_t(kPips + k), int16_t(kGlows + k)}) {
                EXPECT_FLOAT_EQ(member(g, m)->x, c.pips[k][0]) << c.lang << " " << m;
                EXPECT_FLOAT_EQ(member(g, m)->y, c.pips[k][1]) << c.lang << " " << m;
            }
            EXPECT_EQ(member(g, kGlows + k)->attr & 0x88, 0x88);
            EXPECT_FLOAT_EQ(member(g, kGlows + k)->scaleX, 0.0f);
        }
        tqPhaseGaugeKill(g);
    }
}

TEST_F(BoardBanner, TheTimedPhaseGaugePulsesItsLivePipsFadesAndHidesOnPause) {
    GwSystem.lastTurn = 20;
    GwSystem.turn = 5;
    GwSystem.phaseLen = 3;
    GwSystem.phaseTurns = 1; // pip 0 spent
    tqPhaseGaugeShow();
    OMOBJECT* o = only_object();
    ASSERT_NE(o, nullptr);
    int16_t g = o->model[0];
    EXPECT_EQ(o->stat & OM_STAT_NOCOPY, OM_STAT_NOCOPY);
    EXPECT_FLOAT_EQ(KySprGrpWork[g].x, 288.0f);
    EXPECT_FLOAT_EQ(KySprGrpWork[g].y, 224.0f);
    EXPECT_EQ(hooks(), 1);
    tqPhaseGaugePauseHook(0);
    for (int16_t m = 0; m < 8; m++)
        EXPECT_TRUE(hidden(g, m)) << m;
    tqPhaseGaugePauseHook(1);
    for (int16_t m = 0; m < 8; m++)
        EXPECT_FALSE(hidden(g, m)) << m;

    // The 16th frame animates at x = 15 / 120 x 2: the live pips at the top of their swing
    // with the glow halfway out; the spent pip lies still.
    frames(16);
    float sn = tqSinD(90.0f), gs = 1.0f + std::fabs(tqSinD(45.0f));
    for (int16_t k = 1; k < 3; k++) {
        EXPECT_FLOAT_EQ(member(g, kPips + k)->scaleX, 1.0f + 0.2f * sn) << k;
        EXPECT_FLOAT_EQ(member(g, kPips + k)->zRot, sn * 30.0f) << k;
        EXPECT_FLOAT_EQ(member(g, kGlows + k)->tpLvl, 0.4f * 255.0f) << k;
        EXPECT_FLOAT_EQ(member(g, kGlows + k)->scaleX, gs) << k;
    }
    EXPECT_FLOAT_EQ(member(g, kPips)->tpLvl, 0.8f * 255.0f);
    EXPECT_FLOAT_EQ(member(g, kPips)->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(member(g, kGlows)->scaleX, 0.0f);
    EXPECT_FLOAT_EQ(member(g, kGlows)->tpLvl, 0.0f);

    // 120 animated frames, then 15 of the 30 fading.
    frames(120 - 16 + 15);
    for (int16_t m = 0; m < 8; m++)
        EXPECT_FLOAT_EQ(member(g, m)->tpLvl, m < kGlows ? 0.5f * 255.0f : 0.0f) << m;
    EXPECT_EQ(frames_until([] { return hooks() == 0; }), 16);
    EXPECT_EQ(KySprGrpWork[g].num, 0);
    EXPECT_EQ(only_object(), nullptr);
    EXPECT_EQ(heaps(), start_);
}

TEST_F(BoardBanner, EverythingLeavesWhenTheBoardCloses) {
    GwSystem.lastTurn = 10;
    GwSystem.turn = 8;
    GwSystem.phaseLen = 3;
    tqBannerSysShow(1);
    tqTurnCountShow();
    tqPhaseGaugeShow();
    frames();
    EXPECT_EQ(hooks(), 2);
    g_closing = 1;
    frames();
    g_closing = 0;
    EXPECT_TRUE(tqBannerDoneCheck());
    EXPECT_EQ(hooks(), 0);
    EXPECT_EQ(counter_group(), -1);
    EXPECT_EQ(only_object(), nullptr);
    EXPECT_EQ(heaps(), start_);
}
} // namespace

namespace {
TEST_F(BoardBanner, TheLanguagesBoardDirectoryIsKeptInAramAndTheOtherReleased) {
    struct Case {
        int lang;
        uint32_t keep, drop;
    };
    const Case cases[] = {{1, 0x60000, 0x50000}, {0, 0x50000, 0x60000}, {4, 0x50000, 0x60000}};
    for (const Case& c : cases) {
        if (!KyAramAddrGet(c.drop))
            KyAramDirStore(c.drop);
        ASSERT_NE(KyDataDirRead(c.drop), nullptr); // an open archive that the load closes
        ASSERT_GE(KyDataWorkIndexGet(c.drop), 0);
        tqLangIndexSet(c.lang);
        tqLangDataLoad();
        EXPECT_NE(KyAramAddrGet(c.keep), 0u) << c.lang;
        EXPECT_EQ(KyAramAddrGet(c.drop), 0u) << c.lang;
        EXPECT_LT(KyDataWorkIndexGet(c.drop), 0) << c.lang;
    }
    KyAramFreeNum(0x50000);
}
} // namespace
