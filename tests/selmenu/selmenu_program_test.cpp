// The program reaches the select menu by the route lever on the synthetic pack: its
// first page in the window at exact pixels, and (on the null backend) a minigame row
// through the character select to the instruction screen's placeholder and back, and a
// mode row called directly.
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {
constexpr char kTitle[] = "dezodevev [jbx-native]";
constexpr uint32_t kW = 1280, kH = 960;

// Pixels of colour `want` outside [x0, x1) x [y0, y1).
int outside(const jbx_test::Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
            uint32_t want) {
    int n = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            if (p.rgb_at(x, y) == want && (x < x0 || x >= x1 || y < y0 || y >= y1))
                ++n;
    return n;
}
int inside(const jbx_test::Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
           uint32_t want) {
    int n = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            n += p.rgb_at(x, y) == want;
    return n;
}
} // namespace

TEST(SelMenuProgram, PageOneThenAMinigameRowAndAModeRow) {
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    // Past the warning to page 1, where the pictures' run stays; A and START on row 0;
    // back from the placeholder, the stick left twice and down four times reaches row 114.
    // The boot screens take wall time, so their ticks depend on how fast frames are drawn:
    // no wait gives up on a tick count, and the budget only ends a run gone astray.
    const std::string to_page =
        "timeout:1000000;waitev:boot.warning_ready;wait:120;press:a;waitev:selmenu.ready";
    const std::string script =
        to_page +
        ";wait:600;press:a;wait:20;press:start;waitev:selmenu.ready;wait:30;stick:left;wait:5;"
        "stick:left;wait:5;stick:down;wait:5;stick:down;wait:5;stick:down;wait:5;stick:down;"
        "wait:5;press:a;wait:20;press:start";
    auto env_in = [&](const std::string& dir, bool on_adapter) {
        return jbx_test::program_env({"DISPLAY=" + display, "JBX_ALLOW_CPU_ADAPTER=1",
                                      "JBX_GPU_CACHE_PATH=" + dir + "/cache",
                                      std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD,
                                      "SDL_AUDIODRIVER=dummy", "JBX_BOOT_TO=selmenu"},
                                     on_adapter);
    };

    // 2 x 2 window pixels a 640 x 480 unit: yellow (14) only in the page box, cyan (13)
    // only in the cursor row's band. Only this picture needs the adapter: its run ends
    // there, and the rows' lines come from a run on the null backend. It starts at the
    // menu from a state the null backend takes as the menu is ready (the boot's screens on
    // an adapter would be most of its frames).
    if (jbx_test::kProgramPictures) {
        const std::string taking = make_temp_dir("selmenu_page_state");
        const std::string state = taking + "/selmenu.jbxstate";
        std::vector<std::string> take_env = env_in(taking, false);
        take_env.insert(take_env.end(), {"JBX_SAVESTATE_PATH=" + state,
                                         "JBX_SAVESTATE_SAVE_AT_EVENTS=selmenu.ready"});
        {
            ProgramChild jbx(JBX_PROGRAM_PATH, taking, {"2000000", "--input-script", to_page},
                             take_env);
            ASSERT_TRUE(jbx.wait_for("[SAVESTATE] captured " + state + ".0", 1, 240))
                << jbx.output();
            const std::string out = jbx.output();
            ASSERT_LT(out.find("[EVENT] selmenu.ready"), out.find("[SAVESTATE] captured "));
        }
        const std::string dir = make_temp_dir("selmenu_page");
        std::vector<std::string> show_env = env_in(dir, true);
        show_env.insert(show_env.end(),
                        {"JBX_SAVESTATE_PATH=" + state + ".0", "JBX_SAVESTATE_LOAD_AT_TICK=10"});
        ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2000000", "--input-script", to_page}, show_env);
        ASSERT_TRUE(jbx.wait_for("[SAVESTATE] restored " + state + ".0", 1, 240)) << jbx.output();
        constexpr uint32_t kYellow = 0xFFFF00, kCyan = 0x00FFFF;
        auto page_shown = [&](const jbx_test::Picture& p) {
            return inside(p, 400, 320, 760, 360, kYellow) > 0 &&
                   inside(p, 0, 400, kW, 440, kCyan) > 0;
        };
        jbx_test::Picture page =
            jbx_test::screenshot_until(display, dir, kTitle, kW, kH, 30, page_shown);
        ASSERT_EQ(page.width, kW) << "no screenshot of the menu";
        EXPECT_TRUE(page_shown(page));
        EXPECT_EQ(outside(page, 400, 320, 760, 360, kYellow), 0);
        EXPECT_EQ(outside(page, 0, 400, kW, 440, kCyan), 0);
    }

    const std::string dir = make_temp_dir("selmenu_program");
    ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"2000000", "--input-script", script},
                     env_in(dir, false));
    ASSERT_TRUE(jbx.wait_for("[EVENT] selmenu.ready", 1, 240)) << jbx.output();
    ASSERT_TRUE(jbx.wait_for("mgNo=-1", 1, 240)) << jbx.output();
    ASSERT_TRUE(jbx.wait_for("[EVENT] ovl.call=mdminidll num=90", 1, 60)) << jbx.output();
    const std::string out = jbx.output();
    EXPECT_NE(out.find("******* SMObjectSetup *********"), std::string::npos);
    EXPECT_NE(out.find("SMOBJECTSETUP\n"), std::string::npos);
    // The minigame row: the human keeps character 0, the others get distinct free
    // characters, never 4; the instruction screen's placeholder goes back to the menu.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("\n(\\d+),(\\d+),(\\d+),(\\d+)\n"))) << out;
    EXPECT_EQ(m[1], "0");
    std::set<std::string> chars = {m[1], m[2], m[3], m[4]};
    EXPECT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars.count("4"), 0u);
    const size_t mg = out.find("mgNo=0\n");
    ASSERT_NE(mg, std::string::npos) << out;
    const size_t inst = out.find("[EVENT] ovl.call=instdll num=4", mg);
    ASSERT_NE(inst, std::string::npos) << out;
    const size_t back = out.find("[EVENT] ovl.start=selmenuDLL num=118", inst);
    EXPECT_NE(back, std::string::npos) << out;
    EXPECT_LT(back, out.find("mgNo=-1"));
}
#endif
