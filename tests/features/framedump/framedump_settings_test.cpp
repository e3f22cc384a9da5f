// The frame-dump settings: defaults, each bad value's line and default, the crop and the
// trigger, and the output folder's refusals.
#include "tests/features/framedump/framedump_env.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FramedumpSettings : public testing::Test {
  protected:
    void SetUp() override {
        framedump_test::clear_levers();
        dir_ = make_temp_dir("framedump_settings") + "/out";
        setenv("JBX_FRAME_DUMP", dir_.c_str(), 1);
    }
    void TearDown() override { framedump_test::clear_levers(); }
    // Reads the settings with the given levers; what was printed.
    std::string read(const std::vector<std::pair<const char*, const char*>>& levers) {
        for (const auto& [name, value] : levers)
            setenv(name, value, 1);
        testing::internal::CaptureStdout();
        on_ = jbx_framedump_read_settings(&s_);
        return testing::internal::GetCapturedStdout();
    }
    std::string dir_;
    jbx_framedump_settings s_{};
    int32_t on_ = 0;
};

TEST_F(FramedumpSettings, OnlyTheFolderGivesTheDefaultsAndCreatesIt) {
    const std::string out = read({});
    ASSERT_EQ(on_, 1);
    EXPECT_EQ(out, "[FRAMEDUMP] enabled: dir='" + dir_ +
                       "' count=240 stride=1 delay=0 downscale=1 rect=0,0,0,0 "
                       "trigger='(none: arms at first present)'\n");
    struct stat st {};
    EXPECT_TRUE(stat(dir_.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

TEST_F(FramedumpSettings, BadIntegersPrintTheirLineAndTakeTheDefault) {
    const struct {
        const char* name;
        const char* text;
        const char* range;
        int32_t fallback;
    } cases[] = {
        {"JBX_FRAME_DUMP_COUNT", "0", "1..100000", 240},
        {"JBX_FRAME_DUMP_COUNT", "12x", "1..100000", 240},
        {"JBX_FRAME_DUMP_COUNT", "99999999999", "1..100000", 240},
        {"JBX_FRAME_DUMP_DELAY", "-1", "0..1000000", 0},
        {"JBX_FRAME_DUMP_STRIDE", "1001", "1..1000", 1},
        {"JBX_FRAME_DUMP_STRIDE", " ", "1..1000", 1},
        {"JBX_FRAME_DUMP_DOWNSCALE", "65", "1..64", 1},
    };
    for (const auto& c : cases) {
        framedump_test::clear_levers();
        setenv("JBX_FRAME_DUMP", dir_.c_str(), 1);
        const std::string out = read({{c.name, c.text}});
        EXPECT_EQ(out.substr(0, out.find('\n') + 1),
                  std::string("[FRAMEDUMP] ") + c.name + "='" + c.text + "' is invalid (expected " +
                      c.range + ") -- using " + std::to_string(c.fallback) + "\n")
            << c.name << "=" << c.text;
        EXPECT_EQ(on_, 1);
    }
    EXPECT_EQ(s_.downscale, 1);
}

TEST_F(FramedumpSettings, GoodIntegersAreTakenWithBlanksAndSigns) {
    read({{"JBX_FRAME_DUMP_COUNT", " +3"}, {"JBX_FRAME_DUMP_DELAY", "7"},
          {"JBX_FRAME_DUMP_STRIDE", "1000"}, {"JBX_FRAME_DUMP_DOWNSCALE", "64"}});
    EXPECT_EQ(s_.count, 3);
    EXPECT_EQ(s_.delay, 7);
    EXPECT_EQ(s_.stride, 1000);
    EXPECT_EQ(s_.downscale, 64);
}

TEST_F(FramedumpSettings, TheCropNeedsFourFieldsAndANonZeroExtent) {
    const struct {
        const char* text;
        const char* line; // null: taken
        int32_t x, y, w, h;
    } cases[] = {
        {"100,50,20,10", nullptr, 100, 50, 20, 10},
        {"1,2,3,4,junk", nullptr, 1, 2, 3, 4},
        {"100,50,0,20", "has a zero extent -- capturing the full frame", 0, 0, 0, 0},
        {"100,50,20", "is invalid (expected x,y,w,h) -- capturing the full frame", 0, 0, 0, 0},
        {"1,,3,4", "is invalid (expected x,y,w,h) -- capturing the full frame", 0, 0, 0, 0},
        {"1,2,3,1048577", "is invalid (expected x,y,w,h) -- capturing the full frame", 0, 0, 0, 0},
        {"0000000000000001,2,3,4", "is invalid (expected x,y,w,h) -- capturing the full frame",
         0, 0, 0, 0},
        {"a,2,3,4", "is invalid (expected x,y,w,h) -- capturing the full frame", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string out = read({{"JBX_FRAME_DUMP_RECT", c.text}});
        const std::string first = out.substr(0, out.find('\n') + 1);
        if (c.line)
            EXPECT_EQ(first, std::string("[FRAMEDUMP] JBX_FRAME_DUMP_RECT='") + c.text + "' " +
                                 c.line + "\n");
        else
            EXPECT_EQ(first.rfind("[FRAMEDUMP] enabled:", 0), 0u) << c.text << ": " << first;
        EXPECT_EQ(std::vector<int32_t>({s_.crop_x, s_.crop_y, s_.crop_w, s_.crop_h}),
                  std::vector<int32_t>({c.x, c.y, c.w, c.h}))
            << c.text;
    }
}

TEST_F(FramedumpSettings, ATriggerOver95CharactersArmsAtTheFirstPresent) {
    const std::string long_trigger(96, 't');
    std::string out = read({{"JBX_FRAME_DUMP_TRIGGER", long_trigger.c_str()}});
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              "[FRAMEDUMP] JBX_FRAME_DUMP_TRIGGER is too long (max 95) -- arming immediately "
              "instead\n");
    EXPECT_STREQ(s_.trigger, "");
    const std::string fits(95, 't');
    out = read({{"JBX_FRAME_DUMP_TRIGGER", fits.c_str()}});
    EXPECT_EQ(s_.trigger, fits);
    EXPECT_NE(out.find("trigger='" + fits + "'"), std::string::npos);
}

TEST_F(FramedumpSettings, AFolderThatCannotBeMadeOrIsALinkDisablesCapture) {
    const std::string root = make_temp_dir("framedump_folders");
    write_file(root + "/file", "x");
    ASSERT_EQ(symlink(root.c_str(), (root + "/link").c_str()), 0);
    for (const std::string& bad : {root + "/file", root + "/missing/out", root + "/link"}) {
        setenv("JBX_FRAME_DUMP", bad.c_str(), 1);
        EXPECT_EQ(read({}), "[FRAMEDUMP] cannot create/open output directory '" + bad +
                                "' -- capture disabled\n");
        EXPECT_EQ(on_, 0) << bad;
    }
    setenv("JBX_FRAME_DUMP", std::string(900, 'd').c_str(), 1);
    EXPECT_EQ(read({}), "[FRAMEDUMP] JBX_FRAME_DUMP path is too long -- capture disabled\n");
    EXPECT_EQ(on_, 0);
    setenv("JBX_FRAME_DUMP", "", 1);
    EXPECT_EQ(read({}), "");
    EXPECT_EQ(on_, 0);
}

} // namespace
