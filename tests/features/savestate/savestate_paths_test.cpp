// Save-state paths and levers: the default path and its slots, the path guard, the tick
// levers and the request slot. The default path is worked out once per process, so each
// case runs in a child of its own.
#include "features/savestate/savestate.h"
#include "tests/support/isolated.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

struct SlotCase {
    const char* name;
    const char* env; // null: unset
    int slot;
    const char* path;
};

const SlotCase kSlots[] = {
    {"Unset", nullptr, 1, "jbx_savestate_slot1.jbxstate"},
    {"Empty", "", 3, "jbx_savestate_slot3.jbxstate"},
    {"FolderAndExtension", "st/a.jbxstate", 4, "st/a_slot4.jbxstate"},
    {"NoExtension", "states/run", 5, "states/run_slot5"},
    {"OnlyTheExtension", ".jbxstate", 1, ".jbxstate_slot1"},
};

class SlotPath : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotPath, FollowsTheDefaultPath) {
    const SlotCase& c = GetParam();
    JBX_ISOLATED({
        if (c.env)
            setenv("JBX_SAVESTATE_PATH", c.env, 1);
        else
            unsetenv("JBX_SAVESTATE_PATH");
        char out[520] = "x";
        EXPECT_EQ(jbx_savestate_slot_path(c.slot, out, sizeof out), 0);
        EXPECT_STREQ(out, c.path);
    });
}

INSTANTIATE_TEST_SUITE_P(Paths, SlotPath, ::testing::ValuesIn(kSlots),
                         [](const auto& info) { return std::string(info.param.name); });

// "jbx_savestate_slot1.jbxstate" is 28 characters: it needs 29 bytes.
TEST(SlotPathRoom, TwentyEightBytesAreTooFewTwentyNineFit) {
    JBX_ISOLATED({
        unsetenv("JBX_SAVESTATE_PATH");
        char out[64] = "x";
        EXPECT_EQ(jbx_savestate_slot_path(1, out, 28), -1);
        EXPECT_STREQ(out, "");
        EXPECT_EQ(jbx_savestate_slot_path(1, out, 29), 0);
        EXPECT_STREQ(out, "jbx_savestate_slot1.jbxstate");
        EXPECT_EQ(jbx_savestate_slot_path(1, nullptr, 29), -1);
        EXPECT_EQ(jbx_savestate_slot_path(1, out, 0), -1);
    });
}

struct DisabledCase {
    const char* name;
    std::string env;
    const char* line;
};

const DisabledCase kDisabled[] = {
    {"TooLong", std::string(513, 'a'), "[SAVESTATE] JBX_SAVESTATE_PATH is too long -- path disabled\n"},
    {"DeviceNamespace", "//?/C:/state",
     "[SAVESTATE] JBX_SAVESTATE_PATH names the device namespace -- path disabled\n"},
    {"InvalidUtf8", "st\xff.jbxstate",
     "[SAVESTATE] JBX_SAVESTATE_PATH is not valid UTF-8 -- path disabled\n"},
};

class DisabledDefault : public ::testing::TestWithParam<DisabledCase> {};

// A refused default path disables every quick request and slot; the line names the reason.
TEST_P(DisabledDefault, NamesItsReasonAndDisablesTheSlots) {
    const DisabledCase& c = GetParam();
    JBX_ISOLATED({
        setenv("JBX_SAVESTATE_PATH", c.env.c_str(), 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(jbx_savestate_default_path(), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        char out[64];
        EXPECT_EQ(jbx_savestate_slot_path(1, out, sizeof out), -1);
        testing::internal::CaptureStdout();
        jbx_savestate_request_quick_save();
        jbx_savestate_tick();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[SAVESTATE] save failed: file I/O failed\n");
        int was_save = -1, code = 0;
        EXPECT_EQ(jbx_savestate_take_result(&was_save, &code), 1);
        EXPECT_EQ(was_save, 1);
        EXPECT_EQ(code, -1);
    });
}

INSTANTIATE_TEST_SUITE_P(Paths, DisabledDefault, ::testing::ValuesIn(kDisabled),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FullPath, RefusesDeviceNamespacesAndMakesRelativePathsAbsolute) {
    char out[JBX_SAVESTATE_FULL_PATH_BYTES];
    for (const char* bad : {"\\\\?\\C:\\x", "//./pipe/x", "/\\?/x", "bad\xc0\xaf"})
        EXPECT_EQ(jbx_savestate_full_path(bad, out), -1) << bad;
    EXPECT_EQ(jbx_savestate_full_path(nullptr, out), -1);
    EXPECT_EQ(jbx_savestate_full_path(std::string(260, 'a').c_str(), out), -1);
    // The file need not exist: the path is made absolute by its text alone.
    ASSERT_EQ(jbx_savestate_full_path("no/such/folder/x.jbxstate", out), 0);
    EXPECT_EQ(out[0], '/');
    EXPECT_NE(std::string(out).find("/no/such/folder/x.jbxstate"), std::string::npos);
}

struct LeverCase {
    const char* name;
    const char* text; // null: unset
    int tick;
    bool line;
};

const LeverCase kLevers[] = {
    {"Unset", nullptr, -1, false},     {"Empty", "", -1, false},
    {"Zero", "0", 0, false},           {"Hundred", "100", 100, false},
    {"TrailingLetter", "12x", -1, true}, {"Negative", "-5", -1, true},
    {"Plus", "+5", -1, true},          {"Space", " 5", -1, true},
    {"Huge", "99999999999", -1, true},
};

class TickLever : public ::testing::TestWithParam<LeverCase> {};

TEST_P(TickLever, IsAPlainDecimalOrOff) {
    const LeverCase& c = GetParam();
    if (c.text)
        setenv("JBX_TEST_TICK_LEVER", c.text, 1);
    else
        unsetenv("JBX_TEST_TICK_LEVER");
    testing::internal::CaptureStderr();
    EXPECT_EQ(jbx_savestate_tick_lever("JBX_TEST_TICK_LEVER"), c.tick);
    std::string err = testing::internal::GetCapturedStderr();
    if (c.line)
        EXPECT_EQ(err, std::string("[SAVESTATE] JBX_TEST_TICK_LEVER=\"") + c.text +
                           "\" is not a valid tick number -- lever DISABLED (a mis-parse must not "
                           "fire at a surprise tick)\n");
    else
        EXPECT_EQ(err, "");
    unsetenv("JBX_TEST_TICK_LEVER");
}

INSTANTIATE_TEST_SUITE_P(Levers, TickLever, ::testing::ValuesIn(kLevers),
                         [](const auto& info) { return std::string(info.param.name); });

// One slot: a later request replaces a pending one; a bad path still completes, as -1.
TEST(Requests, OneSlotAndBadPathsCompleteAsFileErrors) {
    JBX_ISOLATED({
        setenv("JBX_SAVESTATE_PATH", "no/such/folder/x.jbxstate", 1);
        const int before = jbx_savestate_completion_count();
        testing::internal::CaptureStdout();
        jbx_savestate_request_quick_save();
        jbx_savestate_request_quick_save();
        jbx_savestate_request_load_from(std::string(600, 'a').c_str());
        jbx_savestate_tick();
        jbx_savestate_tick();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[SAVESTATE] load failed: file I/O failed\n");
        EXPECT_EQ(jbx_savestate_completion_count() - before, 1);
        int was_save = -1, code = 0;
        EXPECT_EQ(jbx_savestate_take_result(&was_save, &code), 1);
        EXPECT_EQ(was_save, 0);
        EXPECT_EQ(code, -1);
        EXPECT_EQ(jbx_savestate_take_result(&was_save, &code), 0) << "a result is handed out once";
    });
}

} // namespace
