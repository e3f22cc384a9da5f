// The engine's files through SDL's streams, below the layer's base directory.
#include "graphics/config.h"
#include "graphics/log.h"
#include "graphics/rmlui/file_interface_sdl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_lines;
void capture(uint32_t, const char* module, const char* message, size_t length) {
    g_lines.push_back(std::string(module) + ": " + std::string(message, length));
}

class RmlUiFile : public testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        prism::set_log_callback(capture);
    }
    void TearDown() override {
        prism::config().base_dir = nullptr;
        prism::set_log_callback(nullptr);
    }
    prism::rmlui::FileInterface_SDL files;
};

TEST_F(RmlUiFile, OpenResolvesRelativePathsBelowTheBaseDirectory) {
    struct Case {
        const char* base;
        const char* path;
        const char* opened;
    };
    const Case cases[] = {
        {"C:/game/", "file://res/ui.rml", "C:/game/res/ui.rml"},
        {"C:/game", "file://res/ui.rml", "C:/gameres/ui.rml"},
        {"C:/game/", "C:\\a.rml", "C:\\a.rml"},
        {"C:/game/", "/tmp/a.rml", "/tmp/a.rml"},
        {"C:/game/", "\\\\server\\a.rml", "\\\\server\\a.rml"},
        {"", "res/ui.rml", "res/ui.rml"},
        {nullptr, "file:///x/y.rml", "/x/y.rml"},
    };
    for (const Case& c : cases) {
        prism::config().base_dir = c.base;
        EXPECT_EQ(prism::rmlui::FileInterface_SDL::resolve(c.path), c.opened) << c.path;
    }
    // A failed open names the path it tried.
    prism::config().base_dir = "/nonexistent-base/";
    g_lines.clear();
    EXPECT_EQ(files.Open("file://res/ui.rml"), 0u);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].rfind("prism::rmlui::FileInterface: Failed to open file "
                               "'/nonexistent-base/res/ui.rml': ",
                               0),
              0u)
        << g_lines[0];
}

TEST_F(RmlUiFile, AShortFileReadsWhatItHasQuietly) {
    const std::string path = "rmlui_file_40.bin";
    std::ofstream(path, std::ios::binary) << std::string(40, 'x');
    Rml::FileHandle f = files.Open(path);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(files.Length(f), 40u);
    char buffer[100];
    EXPECT_EQ(files.Read(buffer, sizeof buffer, f), 40u);
    EXPECT_EQ(files.Tell(f), 40u);
    EXPECT_TRUE(files.Seek(f, 10, SEEK_SET));
    EXPECT_EQ(files.Read(buffer, 5, f), 5u);
    EXPECT_EQ(files.Tell(f), 15u);
    EXPECT_FALSE(files.Seek(f, -100, SEEK_CUR));
    files.Close(f);
    EXPECT_EQ(g_lines.size(), 1u) << "only the refused seek";
}

TEST_F(RmlUiFile, NullHandlesAndBuffersAreRefusedWithAWarning) {
    char b[4];
    EXPECT_EQ(files.Read(b, 4, 0), 0u);
    EXPECT_FALSE(files.Seek(0, 0, SEEK_SET));
    EXPECT_EQ(files.Tell(0), 0u);
    EXPECT_EQ(files.Length(0), 0u);
    files.Close(0);
    const std::string path = "rmlui_file_4.bin";
    std::ofstream(path, std::ios::binary) << "abcd";
    Rml::FileHandle f = files.Open(path);
    EXPECT_EQ(files.Read(nullptr, 4, f), 0u);
    EXPECT_EQ(files.Read(nullptr, 0, f), 0u);
    files.Close(f);
    const std::vector<std::string> expected = {
        "prism::rmlui::FileInterface: Attempted to read with null file handle",
        "prism::rmlui::FileInterface: Attempted to seek null file handle",
        "prism::rmlui::FileInterface: Attempted to tell with null file handle",
        "prism::rmlui::FileInterface: Attempted to get length with null file handle",
        "prism::rmlui::FileInterface: Attempted to read 4 bytes into null buffer",
    };
    EXPECT_EQ(g_lines, expected);
}

} // namespace
