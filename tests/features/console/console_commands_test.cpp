// The registry and the built-in commands.
#include "features/console/console.h"
#include "features/stats/stats.h"
#include "tests/features/console/console_lines.h"
#include "tests/support/isolated.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using lines = std::vector<std::string>;

int g_argc;
std::vector<std::string> g_words;
void record_words(int argc, const char* const* argv) {
    g_argc = argc;
    g_words.assign(argv, argv + argc);
}
void other_handler(int, const char* const*) {}

std::string lever_line(const char* name, const char* env, const char* value, const char* over,
                       const char* who) {
    char buf[200];
    snprintf(buf, sizeof buf, "  %-15s env(%s)=%s override=%s  <- %s", name, env, value, over, who);
    return buf;
}
} // namespace

TEST(ConsoleRegistry, BuiltinsFirstThenRegistrationsWithTheirLimits) {
    JBX_ISOLATED({
        EXPECT_EQ(jbx_console_command_count(), 9);
        const char* names[] = {"help", "stat",  "panels", "toggles", "get",
                               "set",  "unset", "clear",  "echo"};
        for (int i = 0; i < 9; ++i)
            EXPECT_STREQ(jbx_console_command_at(i)->name, names[i]);
        EXPECT_EQ(jbx_console_register("vsync", "v", record_words), 1);
        EXPECT_STREQ(jbx_console_command_at(9)->name, "vsync");
        EXPECT_EQ(jbx_console_register(std::string(64, 'n').c_str(), "", record_words), 0);
        EXPECT_EQ(jbx_console_register(std::string(63, 'n').c_str(), nullptr, record_words), 1);
        EXPECT_STREQ(jbx_console_command_help(10), "");
        EXPECT_EQ(jbx_console_register("", "", record_words), 0);
        EXPECT_EQ(jbx_console_register(nullptr, "", record_words), 0);
        EXPECT_EQ(jbx_console_register("nohandler", "", nullptr), 0);
        for (int i = 11; i < 32; ++i)
            EXPECT_EQ(jbx_console_register(("c" + std::to_string(i)).c_str(), "", record_words), 1);
        EXPECT_EQ(jbx_console_register("c33", "", record_words), 0) << "the 33rd is refused";
        EXPECT_EQ(jbx_console_register("vsync", "again", other_handler), 1)
            << "an existing name is replaced even in a full table";
        EXPECT_STREQ(jbx_console_command_help(9), "again");
        EXPECT_EQ(jbx_console_command_count(), 32);
        EXPECT_EQ(jbx_console_command_at(32), nullptr);
        EXPECT_EQ(jbx_console_command_help(-1), nullptr);
    });
}

TEST(ConsoleExecute, SplitsIntoAtMostEightWordsOf63) {
    jbx_console_register("words", "", record_words);
    const std::string long_word(70, 'q');
    EXPECT_EQ(jbx_console_execute(("  words\ta " + long_word + " 3 4 5 6 7 8 9 10").c_str()), 1);
    ASSERT_EQ(g_argc, 8);
    EXPECT_EQ(g_words[0], "words");
    EXPECT_EQ(g_words[2], std::string(63, 'q'));
    EXPECT_EQ(g_words[7], "7");
    EXPECT_EQ(console_run("Words"), lines{"unknown command 'Words' -- try 'help'"});
}

TEST(ConsoleBuiltins, HelpEchoAndClear) {
    lines help = console_run("help");
    ASSERT_GE(help.size(), 10u);
    EXPECT_EQ(help[0], "commands:");
    EXPECT_EQ(help[1], "  help       help [command] -- list commands, or explain one");
    EXPECT_EQ(console_run("help echo"), lines{"echo -- echo <text> -- print text into the ring"});
    EXPECT_EQ(console_run("help nope"), lines{"no such command 'nope'"});
    EXPECT_EQ(console_run("echo   a    b"), lines{"a b"});
    EXPECT_EQ(console_run("echo"), lines{""});
    EXPECT_EQ(console_run("echo 1 2 3 4 5 6 7 8 9"), lines{"1 2 3 4 5 6 7"});

    jbx_stat_overlay_enable(1);
    jbx_stat_panel_set(2, 1);
    EXPECT_EQ(console_run("clear bogus"), lines{"usage: clear [log|stats]"});
    EXPECT_EQ(console_run("clear log stats"), lines{"usage: clear [log|stats]"});
    EXPECT_EQ(jbx_stat_panel_count(), 1);
    jbx_console_execute("clear stats");
    EXPECT_EQ(jbx_stat_panel_count(), 0);
    EXPECT_GT(jbx_console_line_count(), 0);
    jbx_stat_panel_set(2, 1);
    jbx_console_execute("clear");
    EXPECT_EQ(jbx_console_line_count(), 0);
    EXPECT_EQ(jbx_stat_panel_count(), 0);
    jbx_stat_overlay_enable(0);
}

TEST(ConsoleBuiltins, StatAndPanels) {
    jbx_stat_overlay_enable(1);
    EXPECT_EQ(console_run("stat fps"), lines{"stat fps ON"});
    lines list = console_run("panels");
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], "  stat none           drop every overlay");
    EXPECT_EQ(list[1], "  stat unit          ");
    EXPECT_EQ(list[2], "  stat fps            <- ON");
    EXPECT_EQ(list[3], "  stat scenerendering");
    EXPECT_EQ(list[9], "  overlays stay up when this bar closes -- that is the point.");
    lines count = console_run("stat");
    ASSERT_EQ(count.size(), 11u);
    EXPECT_EQ(count[0], "stat: 1 overlay(s) up");
    lines unknown = console_run("stat FPS");
    ASSERT_EQ(unknown.size(), 11u);
    EXPECT_EQ(unknown[0], "stat: unknown panel 'FPS'");
    EXPECT_EQ(console_run("stat fps"), lines{"stat fps off"});
    jbx_console_execute("stat board");
    EXPECT_EQ(console_run("stat none"), lines{"stat none -- every overlay dropped"});
    EXPECT_EQ(jbx_stat_panel_count(), 0);
    jbx_stat_overlay_enable(0);
    EXPECT_EQ(console_run("stat fps"), lines{"stat fps off"}) << "nothing toggles while off";
    EXPECT_EQ(console_run("stat")[0], "stat: 0 overlay(s) up");
}

TEST(ConsoleBuiltins, LeversGetSetUnset) {
    EXPECT_EQ(console_run("get arrayprobe"),
              (lines{lever_line("arrayprobe", "JBX_ARRAYPROBE", "unread", "-", "env"),
                     "  every GXSetArray bind/grow and display-list recording bracket"}));
    EXPECT_EQ(jbx_lever_value(0, 2), 2);
    EXPECT_EQ(console_run("set fi_diag 3"),
              lines{lever_line("fi_diag", "JBX_FI_DIAG", "2", "set", "console")});
    lines got = console_run("get fi_diag");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "  fi_diag         env(JBX_FI_DIAG)=2 override=set  <- console");
    EXPECT_EQ(jbx_lever_value(0, 2), 3);
    EXPECT_EQ(console_run("unset fi_diag"),
              lines{lever_line("fi_diag", "JBX_FI_DIAG", "2", "-", "env")});
    EXPECT_EQ(jbx_lever_value(0, 2), 2) << "the latched environment value is back";

    struct {
        const char* line;
        const char* printed;
    } refused[] = {
        {"set fi_diag 4", "set fi_diag: '4' is not an integer in [0, 3]"},
        {"set framescope 12abc", "set framescope: '12abc' is not an integer in [0, 1000000000]"},
        {"set framescope 4294967296",
         "set framescope: '4294967296' is not an integer in [0, 1000000000]"},
        {"set framescope -", "set framescope: '-' is not an integer in [0, 1000000000]"},
        {"set alloccensus 1000000001",
         "set alloccensus: '1000000001' is not an integer in [-1, 1000000000]"},
        {"set fi_diag", "usage: set <lever> <int>"},
        {"get", "usage: get <lever>"},
        {"unset", "usage: unset <lever>"},
        {"set nosuch 1", "no such lever 'nosuch' -- try 'toggles'"},
        {"get Fi_diag", "no such lever 'Fi_diag' -- try 'toggles'"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(console_run(c.line), lines{c.printed});
    }
    EXPECT_EQ(jbx_lever_overridden(0), 0);
    EXPECT_EQ(jbx_lever_overridden(4), 0);
    EXPECT_EQ(console_run("set alloccensus -1"),
              lines{lever_line("alloccensus", "JBX_ALLOC_CENSUS_START_TICK", "unread", "set",
                               "console")});
    EXPECT_EQ(jbx_lever_value(6, 100), -1);
    jbx_console_execute("unset alloccensus");

    lines all = console_run("toggles");
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all[0], "runtime levers (console setter beats the env latch):");
    EXPECT_EQ(all[12], "  env-only (read inside a decomp patch, not settable here):");
    EXPECT_EQ(all[13], "    JBX_OM_CENSUS  JBX_DRAW_CENSUS  JBX_DRAW_CENSUS_OBJ");
}

TEST(Levers, TableAndStateAccessors) {
    EXPECT_EQ(jbx_lever_from_name("skipdrawhi"), 9);
    EXPECT_EQ(jbx_lever_from_name("SKIPDRAWHI"), -1);
    EXPECT_EQ(jbx_lever_from_name(nullptr), -1);
    EXPECT_STREQ(jbx_lever_env_name(8), "JBX_SKIP_DRAWS");
    EXPECT_STREQ(jbx_lever_env_name(9), "JBX_SKIP_DRAWS");
    EXPECT_STREQ(jbx_lever_name(11), "?");
    EXPECT_STREQ(jbx_lever_env_name(-1), "?");
    EXPECT_STREQ(jbx_lever_help(11), "");
    EXPECT_EQ(jbx_lever_min(6), -1);
    EXPECT_EQ(jbx_lever_max(4), 1000000000);
    EXPECT_EQ(jbx_lever_max(11), 0);
    EXPECT_EQ(jbx_lever_value(11, 77), 77);
    EXPECT_EQ(jbx_lever_was_read(11), 0);
    EXPECT_EQ(jbx_lever_set_override(7, 2), 0);
    EXPECT_EQ(jbx_lever_set_override(11, 0), 0);
    EXPECT_EQ(jbx_lever_set_override(7, 1), 1);
    EXPECT_EQ(jbx_lever_value(7, 0), 1);
    EXPECT_EQ(jbx_lever_override(7), 1);
    EXPECT_EQ(jbx_lever_was_read(7), 1);
    EXPECT_EQ(jbx_lever_env_value(7), 0);
    EXPECT_EQ(jbx_lever_clear_override(7), 1);
    EXPECT_EQ(jbx_lever_clear_override(11), 0);
    EXPECT_EQ(jbx_lever_value(7, 0), 0);
}
