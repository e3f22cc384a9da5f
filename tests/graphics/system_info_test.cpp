// The start-up machine report, over small stand-in system files.
#include "graphics/log.h"
#include "graphics/system_info/system_info.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
struct Line {
    uint32_t level;
    std::string module, text;
};
std::vector<Line> g_lines;

void capture(uint32_t level, const char* module, const char* message, size_t length) {
    g_lines.push_back({level, module ? module : "", std::string(message, length)});
}

class SystemInfo : public testing::Test {
  protected:
    void SetUp() override {
        g_lines.clear();
        prism::set_log_callback(capture);
        prism::set_log_level(0);
        dir = make_temp_dir("system_info");
        src.cpuinfo = dir + "/cpuinfo";
        src.os_release = dir + "/os-release";
        src.drm = dir + "/drm";
        mkdir(src.drm.c_str(), 0755);
    }
    void TearDown() override { prism::set_log_callback(nullptr); }

    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (auto& l : g_lines)
            t.push_back(l.text);
        return t;
    }

    void add_card(const std::string& name, const char* vendor, const char* device,
                  const char* driver) {
        std::string d = src.drm + "/" + name;
        mkdir(d.c_str(), 0755);
        mkdir((d + "/device").c_str(), 0755);
        write_file(d + "/device/vendor", std::string(vendor) + "\n");
        write_file(d + "/device/device", std::string(device) + "\n");
        if (driver) {
            std::string target = dir + "/drivers/" + driver;
            mkdir((dir + "/drivers").c_str(), 0755);
            mkdir(target.c_str(), 0755);
            ASSERT_EQ(symlink(target.c_str(), (d + "/device/driver").c_str()), 0);
        }
    }

    std::string dir;
    prism::system_info::Sources src;
};

TEST_F(SystemInfo, LinesInOrderWithTheLastProcessorName) {
    write_file(src.cpuinfo, "processor\t: 0\nmodel name\t: First CPU\n\nprocessor\t: 1\n"
                            "model name\t: Second CPU  \n");
    write_file(src.os_release, "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    prism::system_info::log(src);
    auto t = texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "CPU model: Second CPU");
    EXPECT_EQ(t[1].rfind("Memory: ", 0), 0u);
    EXPECT_EQ(t[1].substr(t[1].size() - 4), " MiB");
    EXPECT_EQ(t[2], "Architecture: x86_64");
    EXPECT_EQ(t[3].rfind("OS: Debian GNU/Linux 12 (bookworm), Linux ", 0), 0u) << t[3];
    for (auto& l : g_lines) {
        EXPECT_EQ(l.level, prism::LOG_INFO);
        EXPECT_EQ(l.module, "prism::system_info");
    }
}

TEST_F(SystemInfo, UnreadableCpuinfoIsAnErrorAndUnknown) {
    prism::system_info::log(src); // no cpuinfo, no os-release
    ASSERT_GE(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0].level, prism::LOG_ERROR);
    EXPECT_EQ(g_lines[0].text, "Reading /proc/cpuinfo failed");
    EXPECT_EQ(g_lines[1].text, "CPU model: Unknown");
    EXPECT_EQ(g_lines.back().text.rfind("OS: Linux ", 0), 0u) << g_lines.back().text;
}

TEST_F(SystemInfo, OneLinePerCardInNumberOrderWithoutConnectors) {
    write_file(src.cpuinfo, "model name : X\n");
    add_card("card10", "0x10de", "0x2684", "nvidia");
    add_card("card1", "0x8086", "0x9bc4", "i915");
    add_card("card1-HDMI-A-1", "0x0", "0x0", nullptr);
    add_card("renderD128", "0x8086", "0x9bc4", "i915");
    add_card("card2", "0x1af4", "0x1050", nullptr);
    prism::system_info::log(src);
    std::vector<std::string> gpus;
    for (auto& t : texts())
        if (t.rfind("Detected GPU: ", 0) == 0)
            gpus.push_back(t);
    ASSERT_EQ(gpus.size(), 3u);
    EXPECT_EQ(gpus[0], "Detected GPU: 8086:9bc4, i915");
    EXPECT_EQ(gpus[1], "Detected GPU: 1af4:1050, unknown driver");
    EXPECT_EQ(gpus[2], "Detected GPU: 10de:2684, nvidia");
}

TEST_F(SystemInfo, NoCardsNoGpuLines) {
    write_file(src.cpuinfo, "model name : X\n");
    prism::system_info::log(src);
    for (auto& t : texts())
        EXPECT_NE(t.rfind("Detected GPU", 0), 0u) << t;
}

} // namespace
