#include "runtime/host/host.h"
#include "graphics/sdl3_adapter/regular_file.h"
#include "graphics/sdl3_adapter/sdl3_io.h"
#include "tests/support/test_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string guard(const std::string& p) {
    char out[HOST_PATH_MAX_UNITS * 4];
    return host_wide_path(p.c_str(), out, sizeof out) == 0 ? std::string(out) : std::string("<refused>");
}
} // namespace

TEST(HostWidePath, GuardRules) {
    struct {
        std::string path;
        bool ok;
    } cases[] = {
        {"logs/jbx.log", true},
        {"/tmp/a b/c.txt", true},
        {"caf\xC3\xA9.txt", true},                 // valid two-byte sequence
        {"\xF0\x9F\x8E\xB2.bin", true},            // four bytes: two UTF-16 units
        {"bad\xC3(.txt", false},                    // broken continuation
        {"over\xC0\xAF.txt", false},                // overlong "/"
        {"sur\xED\xA0\x80.txt", false},             // surrogate
        {"//?/C:/x", false},                        // device namespace
        {"\\\\.\\pipe\\x", false},
        {"/\\?/x", false},                          // mixed separators
        {"//x/y", true},                            // plain double slash is a path
        {"/" + std::string(258, 'a'), true},        // 259 units + terminator = 260
        {"/" + std::string(259, 'a'), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(guard(c.path) != "<refused>", c.ok);
    }
}

TEST(HostWidePath, MadeAbsoluteAgainstWorkingFolder) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(guard("saves"), std::string(cwd) + "/saves");
    // A relative path that is short can still be too long once absolute.
    std::string rel(HOST_PATH_MAX_UNITS - 2, 'r');
    EXPECT_EQ(guard(rel), "<refused>");
    char tiny[4];
    EXPECT_EQ(host_wide_path("/tmp/x", tiny, sizeof tiny), -1);
}

// Where a file is expected, a pipe, a device or a folder is refused at once in every mode
// (a pipe with no writer would block the open), and a regular file opens.
TEST(HostFiles, OnlyRegularFilesOpenWhereAFileIsExpected) {
    std::string dir = make_temp_dir("regular");
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
    write_file(dir + "/file", "kept");
    for (const char* mode : {"rb", "wb", "ab", "r+b"}) {
        for (std::string path : {dir + "/pipe", std::string("/dev/zero"), dir}) {
            EXPECT_EQ(fopen_regular_file(path.c_str(), mode), nullptr) << path << " " << mode;
            SDL_IOStream* s = SDL_IOFromFile(path.c_str(), mode);
            EXPECT_EQ(s, nullptr) << path << " " << mode;
        }
    }
    EXPECT_EQ(SDL_IOFromFile((dir + "/pipe").c_str(), "rb"), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()), "Couldn't open " + dir + "/pipe: not a regular file");
    EXPECT_LT(host_open_regular((dir + "/pipe").c_str()), 0);
    EXPECT_EQ(host_fopen_regular((dir + "/pipe").c_str()), nullptr);
    // A refused open never truncates what is there.
    EXPECT_EQ(read_file(dir + "/file"), "kept");
    FILE* f = fopen_regular_file((dir + "/file").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[8] = {};
    EXPECT_EQ(fread(text, 1, sizeof text, f), 4u);
    fclose(f);
    f = fopen_regular_file((dir + "/file").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(read_file(dir + "/file"), "") << "w truncates a regular file";
    EXPECT_EQ(fopen_regular_file((dir + "/file").c_str(), "wxb"), nullptr) << "x: must not exist";
    EXPECT_EQ(errno, EEXIST);
}

TEST(HostFiles, MkdirRefusesFilesAndLinks) {
    std::string dir = make_temp_dir("mkdir");
    EXPECT_EQ(host_mkdir((dir + "/new").c_str()), 0);
    EXPECT_EQ(host_mkdir((dir + "/new").c_str()), 0); // existing folder is fine
    write_file(dir + "/file", "x");
    EXPECT_EQ(host_mkdir((dir + "/file").c_str()), -1);
    ASSERT_EQ(symlink((dir + "/new").c_str(), (dir + "/link").c_str()), 0);
    EXPECT_EQ(host_mkdir((dir + "/link").c_str()), -1);
    EXPECT_EQ(host_mkdir((dir + "/missing/deeper").c_str()), -1);
}

TEST(HostFiles, SavesDirNeedsSixBytes) {
    char buf[6];
    EXPECT_EQ(host_saves_dir(buf, 5), -1);
    EXPECT_EQ(host_saves_dir(buf, 6), 0);
    EXPECT_STREQ(buf, "saves");
}

TEST(HostFiles, ReplaceMovesOrReplaces) {
    std::string dir = make_temp_dir("replace");
    write_file(dir + "/new1", "first");
    EXPECT_EQ(host_replace_file((dir + "/new1").c_str(), (dir + "/dest").c_str()), 0);
    EXPECT_EQ(read_file(dir + "/dest"), "first");
    EXPECT_FALSE(file_exists(dir + "/new1"));
    write_file(dir + "/new2", "second");
    EXPECT_EQ(host_replace_file((dir + "/new2").c_str(), (dir + "/dest").c_str()), 0);
    EXPECT_EQ(read_file(dir + "/dest"), "second");
    EXPECT_EQ(host_replace_file((dir + "/absent").c_str(), (dir + "/dest").c_str()), -1);
    EXPECT_EQ(read_file(dir + "/dest"), "second");
    EXPECT_EQ(host_flush_file((dir + "/dest").c_str()), 0);
    EXPECT_EQ(host_flush_file((dir + "/absent").c_str()), -1);
}

TEST(HostFiles, WriterKilledMidWayLeavesOldFileWhole) {
    std::string dir = make_temp_dir("killed");
    const std::string dest = dir + "/config.json", tmp = dir + "/config.json.tmp";
    write_file(dest, "old contents");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // Writes the temp file slowly, so it is killed long before any replace.
        FILE* f = fopen(tmp.c_str(), "wb");
        std::string chunk(4096, 'n');
        for (int i = 0;; ++i) {
            fwrite(chunk.data(), 1, chunk.size(), f);
            fflush(f);
            if (i == 4) {
                (void)!write(ready[1], "r", 1);
            }
            usleep(1000);
            if (i > 100000)
                break;
        }
        fclose(f);
        host_replace_file(tmp.c_str(), dest.c_str());
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read_file(dest), "old contents");
    close(ready[0]);
    close(ready[1]);
}
