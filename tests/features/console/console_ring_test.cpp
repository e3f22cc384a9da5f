// The output ring and the command history.
#include "features/console/console.h"
#include "tests/features/console/console_lines.h"
#include "tests/support/isolated.h"

#include <gtest/gtest.h>
#include <string>

TEST(ConsoleRing, KeepsTheNewest256LinesCutTo199) {
    jbx_console_clear();
    const int32_t total = jbx_console_line_total();
    for (int i = 0; i < 257; ++i)
        jbx_console_print("line %d", i);
    EXPECT_EQ(jbx_console_line_count(), 256);
    EXPECT_EQ(jbx_console_line_total() - total, 257);
    EXPECT_STREQ(jbx_console_line(0), "line 256");
    EXPECT_STREQ(jbx_console_line(255), "line 1") << "the 257th line overwrote the oldest";
    EXPECT_EQ(jbx_console_line(256), nullptr);
    EXPECT_EQ(jbx_console_line(-1), nullptr);

    jbx_console_print("%s", std::string(300, 'w').c_str());
    EXPECT_EQ(std::string(jbx_console_line(0)), std::string(199, 'w'));
    jbx_console_print(nullptr);
    EXPECT_EQ(jbx_console_line_total() - total, 258) << "a null format prints nothing";

    jbx_console_clear();
    EXPECT_EQ(jbx_console_line_count(), 0);
    EXPECT_EQ(jbx_console_line_total() - total, 259) << "a clear counts as a change";
    EXPECT_EQ(jbx_console_line(0), nullptr);
}

TEST(ConsoleHistory, StoresTypedLinesOnceInARow) {
    JBX_ISOLATED({
        const int32_t before = jbx_console_history_count();
        jbx_console_execute("echo once");
        jbx_console_execute("echo once");
        EXPECT_EQ(jbx_console_history_count() - before, 1);
        jbx_console_execute("  \t ");
        jbx_console_execute("");
        jbx_console_execute(nullptr);
        EXPECT_EQ(jbx_console_history_count() - before, 1) << "blank lines are not recorded";
        EXPECT_EQ(jbx_console_execute("nosuch  thing"), 0);
        jbx_console_execute("echo once");
        EXPECT_EQ(jbx_console_history_count() - before, 3);
        EXPECT_STREQ(jbx_console_history(0), "echo once");
        EXPECT_STREQ(jbx_console_history(1), "nosuch  thing") << "kept as typed";
        for (int i = 0; i < 40; ++i)
            jbx_console_execute(("echo " + std::to_string(i) + std::string(200, 'x')).c_str());
        EXPECT_EQ(jbx_console_history_count(), 32);
        EXPECT_EQ(std::string(jbx_console_history(0)),
                  ("echo 39" + std::string(200, 'x')).substr(0, 127));
        EXPECT_EQ(jbx_console_history(32), nullptr);
    });
}
