// The boot overlay run by the game's main loop: set-up, warning, logos with their holds,
// title, the route lever, the call of file select and the way back to the title.
#include "tests/bootdll/boot_fixture.h"

#include "runtime/frame/event_log.h"
#include "src/REL/bootdll/boot.h"
#include "src/REL/bootdll/boot_images.h"
#include "src/game/anm_native.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/scene.h"
#include "src/game/window.h"
#include "tests/game/fake_console.h"

#include <cmath>
#include <cstdlib>

using BootModule = BootTest;

namespace {

// Presses A once the warning waits; answers whether the warning screen has been left.
bool pass_warning(int32_t frame, int32_t* pressed_at) {
    if (*pressed_at < 0 && BootTest::events("boot.warning_ready") > 0) {
        BootTest::press(PAD_A);
        *pressed_at = frame;
    }
    return *pressed_at >= 0;
}

} // namespace

TEST_F(BootModule, SetupWritesTheHistoryPlayersAndTheFirstCameraView) {
    OMOVLHIS his{};
    bool seen = false;
    Vec3 eye{}, up{}, target{};
    std::string out = run(400, [&](int32_t) {
        if (!seen && events("boot.setup") > 0 && BootCameraObj) {
            // One frame after the set-up the camera object has run once.
            seen = true;
            return true;
        }
        if (seen && his.overlay == 0) {
            his = *omOvlHisGet(0);
            Ky3DCameraPosGet(1, &eye, &up, &target);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(seen) << out;
    EXPECT_EQ(his.overlay, 1);
    EXPECT_EQ(his.event, 1);
    EXPECT_EQ(his.status, 0u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GwPlayerConf[i].character, i);
        EXPECT_EQ(GwPlayerConf[i].padPort, i);
    }
    EXPECT_NEAR(eye.x, 0, 1e-4);
    EXPECT_NEAR(eye.y, 160.431, 1e-3);
    EXPECT_NEAR(eye.z, 579.580, 1e-3);
    EXPECT_NEAR(up.x, 0, 1e-6);
    EXPECT_NEAR(up.y, 0.99619, 1e-5);
    EXPECT_NEAR(up.z, -0.08716, 1e-5);
    EXPECT_FLOAT_EQ(target.x, 0);
    EXPECT_FLOAT_EQ(target.y, 105);
    EXPECT_FLOAT_EQ(target.z, -54);
    EXPECT_LT(out.find("******* Boot ObjectSetup *********"), out.find("[JBX-DIAG-WARN]"));
}

// The road: warning, logos with their holds, opening skipped, title, START, file select;
// then file select returns and boot comes back on the title; left alone the title times
// out and the opening plays again.
TEST_F(BootModule, RoadToFileSelectAndBackToTheTitle) {
    int32_t warned = -1, skipped = 0, started = 0, returned = 0, back_at = -1;
    int16_t chars_after[4] = {};
    bool chars_read = false;
    std::string out = run(9000, [&](int32_t frame) {
        if (!pass_warning(frame, &warned))
            return true;
        if (opening_runs() && !skipped && overlay() == 1) {
            press(PAD_A); // A ends the opening in the boot overlay
            skipped = frame;
        }
        if (title_waits() && !started && !returned) {
            press(PAD_START);
            started = frame;
        }
        if (started && overlay() == 3 && !returned) {
            if (!chars_read) {
                for (int i = 0; i < 4; ++i)
                    chars_after[i] = GwPlayerConf[i].character;
                chars_read = true;
            }
            omOvlReturnEx(1, 1);
            returned = frame;
        }
        if (returned && back_at < 0 && overlay() == 1)
            back_at = frame;
        // Left alone on the title, the opening starts again.
        return !(back_at > 0 && events("se.play") > 0 && opening_runs() && frame > back_at + 2100);
    });
    ASSERT_GT(warned, 0) << out;
    ASSERT_GT(started, 0) << out;
    ASSERT_GT(returned, 0) << out;
    ASSERT_GT(back_at, 0) << out;

    // The first entry's lines in order.
    size_t setup = out.find("******* Boot ObjectSetup");
    size_t warn = out.find("[JBX-DIAG-WARN] BootWarningExec input-wait loop starting at tick=");
    size_t title = out.find("[JBX-DIAG-TITLE] title models word=");
    size_t op = out.find("[AUDIO] vrxStreamPlay(streamId=0");
    size_t music = out.find("[AUDIO] vrxStreamPlay(streamId=1");
    size_t se = out.find("[EVENT] se.play=1180 ");
    size_t call = out.find("[EVENT] ovl.call=fileseldll num=3");
    size_t start = out.find("[EVENT] ovl.start=fileseldll");
    for (size_t at : {setup, warn, title, op, music, se, call, start})
        ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LT(setup, warn);
    EXPECT_LT(warn, title);
    EXPECT_LT(title, op);
    EXPECT_LT(op, music);
    EXPECT_LT(music, se);
    EXPECT_LT(se, call);
    EXPECT_LT(call, start);
    EXPECT_EQ(out.find("overlay.skipped"), std::string::npos);
    EXPECT_EQ(count(out, "[EVENT] boot.warning_ready="), 1);

    // The three holds: 1500, 1000 and 1500 ms at least, each printed once.
    std::vector<int> holds = hold_lines(out);
    ASSERT_EQ(holds.size(), 3u) << out;
    EXPECT_GE(holds[0], 1500);
    EXPECT_GE(holds[1], 1000);
    EXPECT_GE(holds[2], 1500);
    // The title models are made during the second hold.
    EXPECT_LT(title, nth(out, "ms\n", 1));
    EXPECT_GT(title, nth(out, "ms\n", 0));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(chars_after[i], -1) << i;
    EXPECT_EQ(GwBootSeen, 1);

    // The return path: straight to the title, no warning, no holds, no opening stream.
    size_t ret = out.find("objman>Ovl Return 1=0(1)");
    ASSERT_NE(ret, std::string::npos) << out;
    size_t again = out.find("Start New OVL 1 (EVT:1", ret);
    ASSERT_NE(again, std::string::npos) << out;
    size_t timeout_op = out.find("[AUDIO] vrxStreamPlay(streamId=0", again);
    ASSERT_NE(timeout_op, std::string::npos) << "the opening plays after the title's time-out";
    const std::string back = out.substr(again, timeout_op - again);
    EXPECT_EQ(back.find("[JBX-DIAG-WARN]"), std::string::npos);
    EXPECT_TRUE(hold_lines(back).empty());
    EXPECT_NE(back.find("[JBX-DIAG-TITLE]"), std::string::npos);
    EXPECT_NE(back.find("[AUDIO] vrxStreamPlay(streamId=1"), std::string::npos);
}

TEST_F(BootModule, RouteLeverSkipsTheAttractLoopAndMarksBootSeen) {
    setenv("JBX_BOOT_TO", "mdsel", 1);
    int32_t warned = -1;
    std::string out = run(3000, [&](int32_t frame) {
        pass_warning(frame, &warned);
        return overlay() != 93;
    });
    EXPECT_NE(out.find("[JBX-BOOT-ROUTE] JBX_BOOT_TO='mdsel' -> overlay 93; skipping the "
                       "opening/title attract loop\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(events("boot.route"), 1u);
    EXPECT_NE(out.find("[EVENT] ovl.call=mdseldll num=93"), std::string::npos);
    EXPECT_EQ(out.find("Start New OVL 3 "), std::string::npos);
    EXPECT_EQ(out.find("[AUDIO] vrxStreamPlay(streamId=0"), std::string::npos);
    // A later call of boot is a second pass: no one-time set-up again.
    EXPECT_EQ(GwBootSeen, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GwPlayerConf[i].character, i);
}

struct RouteCase {
    const char* value; // null: unset
    int32_t overlay;   // 0 unset, -1 unknown
};

TEST_F(BootModule, RouteValuesAreExactAndCaseSensitive) {
    const RouteCase cases[] = {{nullptr, 0},     {"", 0},          {"selmenu", 118}, {"filesel", 3},
                               {"mdsel", 93},    {"mdparty", 91},  {"FileSel", -1},  {"filesel ", -1},
                               {" mdsel", -1},   {"mdselx", -1},   {"mds", -1},      {"MDSEL", -1}};
    for (const RouteCase& c : cases)
        EXPECT_EQ(bootdll::RouteOverlay(c.value), c.overlay) << (c.value ? c.value : "(unset)");
}

TEST_F(BootModule, UnknownRouteIsReportedAndTheAttractLoopPlays) {
    setenv("JBX_BOOT_TO", "FileSel", 1);
    int32_t warned = -1;
    std::string out = run(3000, [&](int32_t frame) {
        pass_warning(frame, &warned);
        return !opening_runs();
    });
    EXPECT_NE(out.find("[JBX-BOOT-ROUTE] unknown JBX_BOOT_TO='FileSel' (expected "
                       "selmenu|filesel|mdsel|mdparty) -- ignored\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(opening_runs());
    EXPECT_NE(out.find("[AUDIO] vrxStreamPlay(streamId=0"), std::string::npos);
}

TEST_F(BootModule, CensusTakesOnlyPlainPositiveNumbers) {
    const std::pair<const char*, int32_t> cases[] = {
        {nullptr, -1}, {"", -1},     {"200", 200},   {"1", 1},          {"2147483647", 2147483647},
        {"0", -1},     {"-5", -1},   {"+5", -1},     {" 5", -1},        {"5 ", -1},
        {"5x", -1},    {"abc", -1},  {"2147483648", -1}, {"99999999999999999999", -1},
        {"007", 7}};
    for (const auto& [text, want] : cases)
        EXPECT_EQ(bootdll::CensusParse(text), want) << (text ? text : "(unset)");
}

TEST_F(BootModule, CensusPrintsTheCameraOnItsTwoTicks) {
    setenv("JBX_DRAW_CENSUS", "200", 1);
    std::string out = run(260, [](int32_t) { return true; });
    const std::string line = "[CENSUS-CAM] CameraOutView runs: zoom=636.0 center=(0.0,105.0,-54.0) "
                             "rot=(-5.0,0.0,0.0)\n";
    EXPECT_EQ(count(out, "[CENSUS-CAM]"), 2) << out;
    EXPECT_EQ(count(out, line), 2);
}

TEST_F(BootModule, BadCensusValueTurnsItOffWithoutALine) {
    setenv("JBX_DRAW_CENSUS", "+200", 1);
    std::string out = run(260, [](int32_t) { return true; });
    EXPECT_EQ(count(out, "[CENSUS-CAM]"), 0);
    EXPECT_EQ(BootCensusTick, -1);
}

TEST_F(BootModule, WarningEndsOnAButtonOfAnyPadAndShowsThePromptFirst) {
    int32_t warned = -1, left = -1;
    std::string out = run(600, [&](int32_t frame) {
        if (warned < 0 && events("boot.warning_ready") > 0) {
            warned = frame;
            // Pad 2 this time: any pad ends the warning.
            fake::get().pads[2].err = 0;
        }
        if (warned > 0 && frame == warned + 20)
            fake::get().pads[2].buttons = PAD_B;
        if (warned > 0 && frame == warned + 21)
            fake::get().pads[2].buttons = 0;
        if (left < 0 && warned > 0 && KyWinProc) // the logos start the windows
            left = frame;
        return left < 0;
    });
    ASSERT_GT(warned, 0) << out;
    ASSERT_GT(left, 0) << out;
    // The press ends the blink at once; then the wipe out, the sleep and the first logo's
    // wipe in (30 frames each), instead of 3509 frames of blinking.
    EXPECT_GE(left - warned, 20 + 90);
    EXPECT_LE(left - warned, 20 + 90 + 8);
}

// Boot entered anew by a call once the boot-seen flag is set (here by the route lever)
// is a second pass: the screens with fixed waits, no one-time set-up, no holds and no
// base-sample load.
TEST_F(BootModule, CallAfterTheRouteIsASecondPassWithoutTheOneTimeSetup) {
    setenv("JBX_BOOT_TO", "mdsel", 1);
    int32_t warned = -1, called = -1, second = -1;
    uint32_t first_warning = 0;
    std::string out = run(4000, [&](int32_t frame) {
        if (called < 0) {
            pass_warning(frame, &warned);
            if (overlay() == 93) {
                unsetenv("JBX_BOOT_TO");
                first_warning = event_seq_of("boot.warning_ready");
                omOvlCallEx(1, 1, 0, 0);
                called = frame;
                warned = -1;
            }
            return true;
        }
        if (second < 0 && overlay() == 1 && event_seq_of("boot.warning_ready") > first_warning)
            second = frame;
        if (second > 0 && warned < 0) {
            press(PAD_A);
            warned = frame;
        }
        return !opening_runs();
    });
    ASSERT_GT(called, 0) << out;
    ASSERT_GT(second, 0) << out;
    ASSERT_TRUE(opening_runs()) << out;
    size_t again = nth(out, "******* Boot ObjectSetup", 1);
    ASSERT_NE(again, std::string::npos);
    const std::string pass2 = out.substr(again);
    EXPECT_NE(pass2.find("[JBX-DIAG-WARN]"), std::string::npos);
    EXPECT_TRUE(hold_lines(pass2).empty()) << "no millisecond holds on a second pass";
    EXPECT_EQ(pass2.find("vrxSysGetSampSize"), std::string::npos);
    EXPECT_EQ(pass2.find("vrxSysLoadGroup(grp=0"), std::string::npos);
    EXPECT_NE(pass2.find("[JBX-DIAG-TITLE]"), std::string::npos);
    // The first pass loaded the base samples once.
    EXPECT_EQ(count(out, "vrxSysLoadGroup(grp=0"), 1);
}

// Bad boot data: a carried record whose size field claims more than it holds is decoded
// only from its own bytes; a missing disc file gives the loader's line and a placeholder
// and the boot goes on.
TEST_F(BootModule, BadPicturesAndMissingFilesGivePlaceholders) {
    KYANM* lying = nullptr;
    KYANM* cut = nullptr;
    KYANM* missing = nullptr;
    int16_t no_model = 0;
    int16_t w[3] = {}, h[3] = {};
    std::string out = run(400, [&](int32_t) {
        if (events("boot.setup") == 0)
            return true;
        for (int i = 0; i < BOOT_IMAGE_MAX; ++i) {
            KYANM* a = bootdll::ImageDecode(i);
            w[i] = a->bmp[0].sizeX;
            h[i] = a->bmp[0].sizeY;
        }
        // Decoded size 1 MB from twelve bytes of LZSS data.
        static const uint8_t kLying[20] = {0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                           0xFF, 'A',  'N',  'M',  0x00, 0x01, 0x00, 0x01,
                                           0x00, 0x00, 0x00, 0x10};
        lying = bootdll::ImageRecordDecode(kLying, sizeof kLying);
        const BootImageRecord& w = BootImage[BOOT_IMAGE_WARNING];
        cut = bootdll::ImageRecordDecode(w.bytes, w.size / 2);
        missing = bootdll::AnimRead(0xD5007F);
        no_model = bootdll::ModelRead(0xD5007E);
        return false;
    });
    for (KYANM* a : {lying, cut, missing}) {
        ASSERT_NE(a, nullptr) << out;
        // The invisible placeholder: one 8 x 8 picture.
        EXPECT_EQ(a->bmp[0].sizeX, 8);
        EXPECT_EQ(a->bmp[0].sizeY, 8);
    }
    // The model loader's inert model stands in for a missing model.
    EXPECT_GE(no_model, 0);
    EXPECT_NE(out.find("boot: picture record does not decode"), std::string::npos) << out;
    // The carried pictures themselves decode whole.
    EXPECT_EQ(w[BOOT_IMAGE_LOGO], 128);
    EXPECT_EQ(h[BOOT_IMAGE_LOGO], 128);
    EXPECT_EQ(w[BOOT_IMAGE_WARNING], 608);
    EXPECT_EQ(h[BOOT_IMAGE_WARNING], 448);
    EXPECT_EQ(w[BOOT_IMAGE_PROMPT], 64);
    EXPECT_EQ(h[BOOT_IMAGE_PROMPT], 16);
}
