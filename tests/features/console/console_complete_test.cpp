// Tab completion.
#include "features/console/console.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
struct CompleteCase {
    const char* line;
    int start;
    std::vector<std::string> found;
};

std::vector<std::string> completions(const char* line, int32_t* start) {
    const int32_t n = jbx_console_complete(line, nullptr, 0, start);
    std::vector<const char*> out(static_cast<size_t>(n) + 1, nullptr);
    EXPECT_EQ(jbx_console_complete(line, out.data(), n, start), n);
    return std::vector<std::string>(out.begin(), out.begin() + n);
}
} // namespace

TEST(ConsoleComplete, OffersTheListOfTheWordBeingTyped) {
    const std::vector<std::string> levers = {
        "fi_diag",     "tickratelog", "presentratelog", "audiotimeline", "framescope", "framedump",
        "alloccensus", "drawcount",   "skipdrawlo",     "skipdrawhi",    "arrayprobe"};
    const CompleteCase cases[] = {
        {"st", 0, {"stat"}},
        {"unset fi", 6, {"fi_diag"}},
        {"stat s", 5, {"scenerendering"}},
        {"SET SK", 4, {"skipdrawlo", "skipdrawhi"}},
        {"help e", 5, {"echo"}},
        {"stat fps x", 9, {}},
        {"get ", 4, levers},
        {"echo ", 5, {}},
        {"stat  \tn", 7, {"none"}},
        {"  cl", 2, {"clear"}},
        {"zzz", 0, {}},
    };
    for (const CompleteCase& c : cases) {
        SCOPED_TRACE(c.line);
        int32_t start = -1;
        EXPECT_EQ(completions(c.line, &start), c.found);
        EXPECT_EQ(start, c.start);
    }
    int32_t start = -1;
    EXPECT_EQ(completions("", &start).size(), static_cast<size_t>(jbx_console_command_count()));
    EXPECT_EQ(start, 0);
    const char* one[1] = {nullptr};
    EXPECT_EQ(jbx_console_complete("get ", one, 1, &start), 11) << "counts beyond the array";
    EXPECT_STREQ(one[0], "fi_diag");
    EXPECT_EQ(jbx_console_complete(nullptr, one, 1, &start), 0);
}
