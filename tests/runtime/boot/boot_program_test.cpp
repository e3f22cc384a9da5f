// The program run as a child process: command line, launcher decision, start-up lines
// and exit codes.
#include "tests/support/test_process.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

const std::vector<std::string> kLevers = {
    "JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_WINDOW_SIZE", "JBX_VSYNC",  "JBX_MSAA", "JBX_SSAA",
    "JBX_FXAA",     "JBX_TICK_HZ",          "JBX_WIDESCREEN",  "JBX_ENH_AA",
};

// The launcher menu waits for its user: tests that open it answer with a stop signal.
constexpr char kMenuOpen[] = "[LAUNCHER] menu open (interactive launch)";

process_result run_jbx(const std::vector<std::string>& args, std::vector<std::string> env = {},
                       bool quit_menu = false) {
    process_options opt;
    if (quit_menu) {
        opt.signal_after = kMenuOpen;
        opt.send_signal = SIGTERM;
    }
    opt.cwd = make_temp_dir("boot");
    for (const std::string& name : kLevers) {
        bool given = false;
        for (const std::string& e : env)
            given = given || e.rfind(name + "=", 0) == 0;
        if (!given)
            opt.unset_env.push_back(name); // applied after env, so only the others
    }
    env.push_back("JBX_GPU_CACHE_PATH=" + opt.cwd + "/cache");
    opt.env = env;
    return run_process(JBX_PROGRAM_PATH, args, opt);
}

bool has(const std::string& text, const std::string& line) {
    return text.find(line) != std::string::npos;
}

const char kStart[] = "[BOOT] jbxnative starting (Prism GX/VI/PAD backend) -- ";
const char kPrismLine[] =
    "[BOOT] calling prism_initialize() before GameMain() reaches the game's GXInit\n";
const char kGameMainLine[] = "[BOOT] calling GameMain() (game/main's main(), renamed)\n";

std::string reached(int n) {
    return "[BOOT] reached " + std::to_string(n) + " VIWaitForRetrace ticks (limit " +
           std::to_string(n) + ") -- shutting down Prism, exiting 0\n";
}

// A copy of the program in a folder of its own, with nothing beside it: no content
// and a configuration file only when the test writes one. Returns the folder.
std::string lone_program(const std::string& tag) {
    std::string dir = make_temp_dir(tag);
    std::string copy = dir + "/jbx";
    std::string cmd = "cp '" + std::string(JBX_PROGRAM_PATH) + "' '" + copy + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    return dir;
}

process_result run_lone(const std::string& dir, process_options opt) {
    opt.cwd = dir;
    for (const std::string& name : kLevers)
        opt.unset_env.push_back(name);
    opt.env.push_back("JBX_GPU_CACHE_PATH=" + dir + "/cache");
    return run_process(dir + "/jbx", {}, opt);
}

} // namespace

#ifdef JBX_CONTENT_PACK_DIR
// The launcher skips its menu and boots the game from the folder the configuration
// names; with no budget the run lasts until a stop signal ends it in order.
TEST(BootProgram, ConfiguredContentFolderBootsTheGameUntilAStopSignal) {
    std::string dir = lone_program("configured_root");
    write_file(dir + "/jbx_config.json", "{\"launcher.skip\": true, \"game.content_root\": \"" +
                                             std::string(JBX_CONTENT_PACK_DIR) + "\"}");
    process_options opt;
    opt.signal_after = "******* Boot ObjectSetup";
    opt.send_signal = SIGTERM;
    process_result r = run_lone(dir, opt);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string root = JBX_CONTENT_PACK_DIR;
    EXPECT_TRUE(has(r.out, "[DVD] launcher-configured content root: \"" + root + "/files\"\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "[DVD] fst.bin loaded: ")) << r.out;
    EXPECT_TRUE(has(r.out, "from \"" + root + "/sys/fst.bin\"\n")) << r.out;
    EXPECT_FALSE(has(r.out + r.err, "PANIC")) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "[BOOT] SIGTERM received -- shutting down Prism, exiting 0\n")) << r.out;
}

// A configured folder that fails validation is reported and left to the automatic
// search, which finds nothing beside this copy of the program.
TEST(BootProgram, AnInvalidConfiguredFolderIsNotUsedAndOpensTheMenu) {
    // The configured folder fails validation: the launcher finds no content and opens the
    // menu even with launcher.skip, and the folder is never handed to the disc layer.
    std::string dir = lone_program("bad_root");
    write_file(dir + "/jbx_config.json",
               "{\"launcher.skip\": true, \"game.content_root\": \"" + dir + "/none\"}");
    process_options opt;
    opt.timeout_seconds = 60;
    opt.signal_after = kMenuOpen;
    opt.send_signal = SIGTERM;
    process_result r = run_lone(dir, opt);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "[LAUNCHER] no game content found -- opening the menu (launcher.skip "
                           "overridden for onboarding)\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "[BOOT] launcher menu: quit before game boot")) << r.out;
    EXPECT_FALSE(has(r.out, "launcher-configured content root")) << r.out;
}
#endif

// A pipe named as the configuration file is refused at once instead of waited on.
TEST(BootProgram, APipeAsTheConfigurationFileIsRejectedNotWaitedOn) {
    std::string dir = lone_program("config_fifo");
    ASSERT_EQ(mkfifo((dir + "/jbx_config.json").c_str(), 0644), 0);
    process_options opt;
    opt.timeout_seconds = 20;
    opt.signal_after = kMenuOpen;
    opt.send_signal = SIGTERM;
    process_result r = run_lone(dir, opt);
    EXPECT_EQ(r.signal, 0) << "hung until killed";
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "[LAUNCHER] config rejected: file exceeds 8191 bytes or could not be "
                           "read completely\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "[BOOT] launcher menu: quit before game boot")) << r.out;
}

TEST(BootProgram, BudgetRunsThatManyTicksInOrder) {
    process_result r = run_jbx({"5"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    size_t start = r.out.find(std::string(kStart) + "tick budget 5\n");
    size_t prism = r.out.find(kPrismLine);
    size_t game = r.out.find(kGameMainLine);
    size_t end = r.out.find(reached(5));
    ASSERT_NE(start, std::string::npos) << r.out;
    ASSERT_NE(prism, std::string::npos) << r.out;
    ASSERT_NE(game, std::string::npos) << r.out;
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_LT(start, prism);
    EXPECT_LT(prism, game);
    EXPECT_LT(game, end);
    EXPECT_FALSE(has(r.out, "launcher menu"));
}

TEST(BootProgram, NumericLookingBadBudgetsExitTwo) {
    for (const char* arg : {"0", "-3", "99999999999", "+0", "12abc"}) {
        SCOPED_TRACE(arg);
        process_result r = run_jbx({"4", arg});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_TRUE(has(r.err, std::string("[BOOT] invalid tick budget '") + arg +
                                   "' (expected 1..2147483647)\n"))
            << r.err;
        EXPECT_FALSE(has(r.out, kStart));
    }
}

// A script that holds no step would run unscripted: nothing starts, the segments it
// skipped are named.
TEST(BootProgram, AnInputScriptWithoutAValidStepExitsTwo) {
    process_result r = run_jbx({"4", "--input-script", "garbage;wait3"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(has(r.out, "[TEST] input-script: parsed 0 step(s); skipped, having no ':': "
                           "'garbage', 'wait3'\n"))
        << r.out;
    EXPECT_TRUE(has(r.err, "[BOOT] the input script holds no valid step")) << r.err;
    EXPECT_FALSE(has(r.out, kStart));
}

TEST(BootProgram, BudgetArgumentsLastValidWinsOthersIgnored) {
    struct {
        std::vector<std::string> args;
        int budget;
    } cases[] = {
        {{"+x1", "3"}, 3}, {{"abc", "3"}, 3}, {{"", "3"}, 3},
        {{"7", "9"}, 9},   {{"9", "7"}, 7},   {{"4", "--input-script"}, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        process_result r = run_jbx(c.args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(has(r.out, std::string(kStart) + "tick budget " + std::to_string(c.budget)))
            << r.out;
        EXPECT_TRUE(has(r.out, reached(c.budget))) << r.out;
        EXPECT_FALSE(has(r.out, "input-script armed"));
    }
}

TEST(BootProgram, NoArgumentsRunsTheLauncherWhichQuits) {
    for (const char* arg : {"", "foo"}) {
        SCOPED_TRACE(arg);
        std::vector<std::string> args;
        if (*arg)
            args.push_back(arg);
        process_result r = run_jbx(args, {}, true);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(has(r.out, "[LAUNCHER] quit from menu\n")) << "the stop signal quits the menu";
        EXPECT_TRUE(
            has(r.out, std::string(kStart) + "no tick budget, runs until the window is closed\n"))
            << r.out;
        EXPECT_TRUE(has(r.out, "[BOOT] launcher menu: quit before game boot -- shutting down "
                               "Prism, exiting 0\n"))
            << r.out;
        EXPECT_FALSE(has(r.out, kGameMainLine));
    }
}

TEST(BootProgram, LauncherForcedOnEvenWithABudget) {
    process_result r = run_jbx({"5"}, {"JBX_LAUNCHER=1"}, true);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(has(r.out, "launcher menu: quit before game boot")) << r.out;
}

TEST(BootProgram, InputScriptArmsParsesAndCompletes) {
    process_result r = run_jbx({"--input-script", "wait:3;press:a", "6"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    size_t armed = r.out.find("[TEST] input-script armed: wait:3;press:a\n");
    size_t parsed = r.out.find("[TEST] input-script: parsed 2 step(s)\n");
    size_t done = r.out.find("[TEST] input-script: complete\n");
    ASSERT_NE(armed, std::string::npos) << r.out;
    ASSERT_NE(parsed, std::string::npos) << r.out;
    ASSERT_NE(done, std::string::npos) << r.out;
    EXPECT_LT(armed, parsed);
    EXPECT_LT(r.out.find(kGameMainLine), done);
    EXPECT_FALSE(has(r.out, "launcher menu"));
}

TEST(BootProgram, WindowSizeOverrideLines) {
    process_result ok = run_jbx({"1"}, {"JBX_WINDOW_SIZE=800x600"});
    EXPECT_EQ(ok.exit_code, 0);
    EXPECT_TRUE(has(ok.out, "[BOOT] JBX_WINDOW_SIZE=800x600 -- initial window size overridden\n"))
        << ok.out;
    process_result bad = run_jbx({"1"}, {"JBX_WINDOW_SIZE=16385x600"});
    EXPECT_EQ(bad.exit_code, 0);
    EXPECT_TRUE(has(bad.out, "[BOOT] JBX_WINDOW_SIZE=\"16385x600\" -- malformed (expected WxH), "
                             "ignoring\n"))
        << bad.out;
}

TEST(BootProgram, AntiAliasingOverrideLine) {
    process_result r = run_jbx({"1"}, {"JBX_SSAA=1.5"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(has(r.out, "[BOOT] AA env override (JBX_MSAA > JBX_SSAA > JBX_FXAA): SSAA 1.5x\n"))
        << r.out;
}

TEST(BootProgram, GraphicsCacheThatCannotBeMadeExitsTwo) {
    process_options opt;
    opt.cwd = make_temp_dir("bootcache");
    opt.unset_env = kLevers;
    write_file(opt.cwd + "/file", "x");
    opt.env = {"JBX_GPU_CACHE_PATH=" + opt.cwd + "/file//"};
    process_result r = run_process(JBX_PROGRAM_PATH, {"3"}, opt);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(
        has(r.err, "[BOOT] cannot create graphics cache '" + opt.cwd + "/file/gpu-cache-v3': "))
        << r.err;
    EXPECT_TRUE(has(r.err, "[BOOT] failed to prepare graphics cache\n")) << r.err;
    EXPECT_FALSE(has(r.out, kPrismLine));
}

TEST(BootProgram, CacheFolderMadeBelowTheGivenBase) {
    process_options opt;
    opt.cwd = make_temp_dir("bootcache");
    opt.unset_env = kLevers;
    opt.env = {"JBX_GPU_CACHE_PATH=" + opt.cwd + "/base\\\\/"};
    process_result r = run_process(JBX_PROGRAM_PATH, {"1"}, opt);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(file_exists(opt.cwd + "/base/gpu-cache-v3"));
}

TEST(BootProgram, LogGoesToTheLogFileOnATerminal) {
    process_options opt;
    opt.cwd = make_temp_dir("bootlog");
    opt.unset_env = kLevers;
    opt.env = {"JBX_GPU_CACHE_PATH=" + opt.cwd + "/cache"};
    opt.stdio = child_stdio::terminal;
    process_result r = run_process(JBX_PROGRAM_PATH, {"2"}, opt);
    EXPECT_EQ(r.exit_code, 0);
    std::string log = read_file(opt.cwd + "/logs/jbx.log");
    EXPECT_TRUE(has(log, reached(2))) << log;
    // The terminal hears where the log goes and why the run ended, nothing else of it.
    EXPECT_EQ(r.out.rfind("jbx: writing the log to " + opt.cwd + "/logs/jbx.log\r\n", 0), 0u)
        << r.out;
    std::string end = reached(2);
    EXPECT_TRUE(has(r.out, end.substr(0, end.size() - 1) + "\r\n")) << r.out;
    EXPECT_FALSE(has(r.out, kStart)) << r.out;
    EXPECT_FALSE(has(r.out, kPrismLine)) << r.out;
}
#endif
