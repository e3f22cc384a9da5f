// The crash report, log redirection and memory-card wiring, seen from outside the process.
#include "runtime/host/host.h"
#include "tests/support/test_process.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

TEST(CrashHandler, ReportsSymbolisedWalkAndDiesWithSignal) {
    process_result r = run_process(CRASH_HELPER_PATH, {});
    EXPECT_EQ(r.signal, SIGSEGV);
    EXPECT_NE(r.err.find("[JBX-CRASH] Unhandled exception 0xC0000005 at address 0x"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[JBX-CRASH] Access violation writing address 0x0000000000000010"),
              std::string::npos);
    EXPECT_NE(r.err.find("[JBX-CRASH] main module base=0x10000000"), std::string::npos);
    EXPECT_NE(r.err.find("  fault @ 0x"), std::string::npos);
    EXPECT_NE(r.err.find("[JBX-CRASH] stack walk:\n"), std::string::npos);
    // The walk names the faulting function and its callers.
    size_t fault = r.err.find(": crash_helper_fault+0x");
    size_t outer = r.err.find(": crash_helper_outer+0x");
    size_t main_frame = r.err.find(": main+0x");
    EXPECT_NE(fault, std::string::npos);
    EXPECT_NE(outer, std::string::npos);
    EXPECT_NE(main_frame, std::string::npos);
    EXPECT_LT(outer, main_frame);
}

TEST(CrashHandler, TrapIsReportedAndNeverExitsZero) {
    process_result r = run_process(CRASH_HELPER_PATH, {"abort"});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.signal, 0);
    EXPECT_NE(r.err.find("[JBX-CRASH] Unhandled exception 0x"), std::string::npos) << r.err;
}

#ifdef JBX_PROGRAM_PATH
TEST(LogRedirect, TerminalRunsLogToFileAndKeepPreviousRun) {
    std::string dir = make_temp_dir("logs");
    process_options opt;
    opt.cwd = dir;
    opt.stdio = child_stdio::terminal;
    process_result first = run_process(JBX_PROGRAM_PATH, {"3"}, opt);
    EXPECT_EQ(first.exit_code, 0);
    std::string log1 = read_file(dir + "/logs/jbx.log");
    EXPECT_NE(log1.find("tick budget 3"), std::string::npos);
    EXPECT_EQ(first.out.find("tick budget 3"), std::string::npos) << "nothing reaches the terminal";

    process_result second = run_process(JBX_PROGRAM_PATH, {"4"}, opt);
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(read_file(dir + "/logs/jbx.previous.log"), log1);
    EXPECT_NE(read_file(dir + "/logs/jbx.log").find("tick budget 4"), std::string::npos);
}

TEST(LogRedirect, PipedStreamsStayAsTheyAre) {
    std::string dir = make_temp_dir("piped");
    process_options opt;
    opt.cwd = dir;
    process_result r = run_process(JBX_PROGRAM_PATH, {"3"}, opt);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("tick budget 3"), std::string::npos);
    EXPECT_FALSE(file_exists(dir + "/logs"));
}

TEST(LogRedirect, OnlyTheTerminalStreamMoves) {
    std::string dir = make_temp_dir("half");
    process_options opt;
    opt.cwd = dir;
    opt.stdio = child_stdio::out_pipe_err_terminal;
    opt.env = {"JBX_TICK_HZ=bogus"}; // its complaint goes to standard output
    process_result r = run_process(JBX_PROGRAM_PATH, {"3"}, opt);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("tick budget 3"), std::string::npos);
    ASSERT_TRUE(file_exists(dir + "/logs/jbx.log"));
    EXPECT_EQ(read_file(dir + "/logs/jbx.log").find("tick budget"), std::string::npos);
}
#endif

// Death tests re-run the test body in the child, so the folder name must be fixed.
std::string fresh_dir(const std::string& name) {
    std::string dir = std::string(JBX_BINARY_DIR) + "/testwork/" + name;
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    return dir;
}

TEST(CardWiring, CreatesFoldersAndProbesSlotA) {
    std::string dir = fresh_dir("cardwire");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            if (chdir(dir.c_str()) != 0)
                exit(3);
            card_wire_slot_a();
            card_wire_slot_a(); // once per process
            exit(0);
        },
        testing::ExitedWithCode(0),
        "\\[CARD\\] slot A wired to prism GCI-folder backend at saves/USA/Card A\n"
        "\\[CARD\\] self-probe slot A: result=0 memSize=128 sectorSize=8192\n$");
    EXPECT_TRUE(file_exists(dir + "/saves/USA/Card A"));
}

// The line names the part of the tree that is not a folder.
TEST(CardWiring, RefusesUnsafeTreeNamingThePart) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* line;
    };
    const Case cases[] = {
        {"saves a link", [](const std::string& d) { ASSERT_EQ(symlink("/tmp", (d + "/saves").c_str()), 0); },
         "\"saves\" is a link, not a folder"},
        {"USA a file",
         [](const std::string& d) {
             mkdir((d + "/saves").c_str(), 0755);
             fclose(fopen((d + "/saves/USA").c_str(), "w"));
         },
         "\"saves/USA\" is a file, not a folder"},
        {"Card A a pipe",
         [](const std::string& d) {
             mkdir((d + "/saves").c_str(), 0755);
             mkdir((d + "/saves/USA").c_str(), 0755);
             mkfifo((d + "/saves/USA/Card A").c_str(), 0644);
         },
         "\"saves/USA/Card A\" is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = fresh_dir(std::string("cardtree_") + c.what);
        c.make(dir);
        EXPECT_EXIT(
            {
                if (chdir(dir.c_str()) != 0)
                    exit(3);
                card_wire_slot_a();
                exit(0);
            },
            testing::ExitedWithCode(0),
            std::string("\\[CARD\\] could not create a safe save directory tree at \"saves\": ") +
                c.line + " -- CARD backend not initialized");
    }
}
