// Files, folders, levers and arguments from outside, played against the real program:
// each case gets its line and its exit code, never a crash or a hang, and leaves
// everything that is not the program's own as it was.
#include "tests/support/test_process.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

namespace fs = std::filesystem;

const char kAppFolder[] = "dezodevev [jbx-native]";

// Every file below root with its bytes, as "path=bytes" lines: compared before and after.
std::vector<std::string> snapshot(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string line = it->path().string().substr(root.size());
        if (it->is_symlink(ec))
            line += " -> " + fs::read_symlink(it->path(), ec).string();
        else if (it->is_regular_file(ec))
            line += "=" + read_file(it->path().string());
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A folder holding a copy of the program (a hard link, so that its base folder is this
// one), the user's own folder with a file in it, and a preference folder.
struct Place {
    std::string dir, program, user, prefs;
};

Place make_place(const std::string& tag) {
    Place p;
    p.dir = make_temp_dir("hostile_" + tag);
    p.program = p.dir + "/jbx";
    if (link(JBX_PROGRAM_PATH, p.program.c_str()) != 0)
        fs::copy_file(JBX_PROGRAM_PATH, p.program);
    p.user = p.dir + "/user";
    p.prefs = p.dir + "/data/" + kAppFolder;
    fs::create_directories(p.user + "/notes");
    write_file(p.user + "/notes/keep.txt", "the user's own");
    fs::create_directories(p.prefs);
    return p;
}

void link_content(const Place& p) {
    fs::create_directories(p.dir + "/content");
    fs::create_directory_symlink(JBX_CONTENT_PACK_DIR, p.dir + "/content/TQ4K58");
}

// The content, and a plain file at {dir}/plain where a folder is asked for.
void content_and_a_plain_file(const Place& p) {
    link_content(p);
    write_file(p.dir + "/plain", "a file");
}

std::string pref(const Place& p, const std::string& name) {
    return p.prefs + "/" + name;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::function<void(const Place&)> setup;
    int exit_code;
    std::string line;     // "{dir}" stands for the case's folder
    std::string absent{}; // a line that must not appear
    child_stdio stdio = child_stdio::pipes;
    // What the case must leave behind, checked after the run.
    std::function<void(const Place&)> after = nullptr;
    // Without an adapter the layer draws through SDL's renderer, whose GL driver keeps an
    // allocation and is unloaded before the sanitizer's leak check, where no suppression
    // by library name can reach it: the leak check is off for such a run.
    bool driver_unloaded = false;
};

std::string with_dir(std::string text, const std::string& dir) {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir);
    return text;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"no content beside the program", {"5"}, {}, [](const Place&) {}, 1,
         "[FATAL] no usable game content: looked at \"{dir}/content/TQ4K58\" (beside the "
         "program: content folder is missing: {dir}/content/TQ4K58)"},
        {"damaged content",
         {"5"},
         {},
         [](const Place& p) {
             fs::create_directories(p.dir + "/content");
             fs::copy(JBX_CONTENT_PACK_DIR, p.dir + "/content/TQ4K58",
                      fs::copy_options::recursive);
             fs::resize_file(p.dir + "/content/TQ4K58/sys/boot.bin", 100);
         },
         1, "(beside the program: sys/boot.bin must be exactly 0x440 bytes"},
        {"bad tick budget", {"0"}, {}, link_content, 2,
         "[BOOT] invalid tick budget '0' (expected 1..2147483647)"},
        {"graphics cache below a file",
         {"5"},
         {"JBX_GPU_CACHE_PATH={dir}/plain"},
         content_and_a_plain_file,
         2, "[BOOT] cannot create graphics cache '{dir}/plain/gpu-cache-v3': "},
        {"graphics cache below a file, on a terminal",
         {"5"},
         {"JBX_GPU_CACHE_PATH={dir}/plain"},
         content_and_a_plain_file,
         2, "-- remove what is in the way, or set JBX_GPU_CACHE_PATH to a folder that can be "
            "written", "", child_stdio::terminal},
        {"configuration is a pipe",
         {},
         {},
         [](const Place& p) {
             link_content(p);
             ASSERT_EQ(mkfifo((p.dir + "/jbx_config.json").c_str(), 0644), 0);
         },
         0, "[LAUNCHER] config rejected: file exceeds 8191 bytes or could not be read"},
        {"configuration names a key twice",
         {},
         {},
         [](const Place& p) {
             link_content(p);
             write_file(p.dir + "/jbx_config.json", "{\"video.vsync\": true, \"video.vsync\": 0}");
         },
         0, "[LAUNCHER] config.json refused: key \"video.vsync\" appears twice\n", "",
         child_stdio::pipes,
         [](const Place& p) {
             EXPECT_EQ(read_file(p.dir + "/jbx_config.json"),
                       "{\"video.vsync\": true, \"video.vsync\": 0}");
         }},
        {"imgui.ini is a pipe",
         {"5"},
         {},
         [](const Place& p) {
             link_content(p);
             ASSERT_EQ(mkfifo(pref(p, "imgui.ini").c_str(), 0644), 0);
         },
         0, "imgui.ini' is not a regular file; moved aside to '"},
        {"imgui.ini is a folder",
         {"5"},
         {},
         [](const Place& p) {
             link_content(p);
             fs::create_directories(pref(p, "imgui.ini"));
         },
         0, "imgui.ini' is not a regular file; moved aside to '"},
        {"imgui.ini with a table column count past ImGui's limit",
         {"5"},
         {},
         [](const Place& p) {
             link_content(p);
             write_file(pref(p, "imgui.ini"), "[Table][0x00000001,1000000000]\nColumn 3 Width=1\n");
         },
         0, "imgui.ini': left out 1 entries with values out of range"},
        {"input and cache files are pipes",
         {"5"},
         {},
         [](const Place& p) {
             link_content(p);
             ASSERT_EQ(mkfifo(pref(p, "keyboard_bindings.dat").c_str(), 0644), 0);
             ASSERT_EQ(mkfifo((p.dir + "/initial_pipeline_cache.db").c_str(), 0644), 0);
         },
         0, "keyboard_bindings.dat' is not a regular file; it is not read"},
        {"keyboard_bindings.dat a link to itself",
         {"5"},
         {},
         [](const Place& p) {
             link_content(p);
             ASSERT_EQ(symlink(pref(p, "keyboard_bindings.dat").c_str(),
                               pref(p, "keyboard_bindings.dat").c_str()),
                       0);
         },
         0, "keyboard_bindings.dat' cannot be read (Too many levels of symbolic links); it is "
            "not read"},
        {"window wider than the device allows",
         {"5"},
         {"JBX_WINDOW_SIZE=8193x600"},
         link_content,
         0, "exceeds the device's texture limit of 8192; drawing at 8192x600"},
        {"a software adapter refused by an off text",
         {"5"},
         {"JBX_ALLOW_CPU_ADAPTER=false"},
         link_content,
         0, "[BOOT] reached 5 VIWaitForRetrace ticks",
         "software graphics adapters are accepted", child_stdio::pipes, nullptr, true},
        {"a save interrupted part-way",
         {"5"},
         {},
         [](const Place& p) {
             link_content(p);
             fs::create_directories(p.dir + "/saves/USA/Card A");
             write_file(p.dir + "/saves/USA/Card A/58-TQ4K-GALACRS.gci.tmp", "half");
         },
         0, "Removed 'saves/USA/Card A/58-TQ4K-GALACRS.gci.tmp', left by a save that was "
            "interrupted",
         "", child_stdio::pipes,
         [](const Place& p) {
             EXPECT_FALSE(file_exists(p.dir + "/saves/USA/Card A/58-TQ4K-GALACRS.gci.tmp"));
         }},
        {"arguments not understood, on a terminal",
         {"5", "--help"},
         {},
         link_content,
         0, "jbx: writing the log to {dir}/logs/jbx.log (arguments not understood, ignored: "
            "'--help'",
         "Failed to create adapter", child_stdio::terminal},
        {"a graphics backend this system does not have",
         {"5"},
         {"JBX_GPU_BACKEND=metal"},
         link_content,
         0, "[BOOT] graphics backend metal was asked for, but that backend is not available on "
            "this system; using "},
    };
    return all;
}

class HostileInputs : public testing::TestWithParam<size_t> {};

TEST_P(HostileInputs, EachCaseSaysWhatWasWrongAndTouchesNothingElse) {
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    Place p = make_place(std::to_string(GetParam()));
    c.setup(p);
    std::vector<std::string> user_before = snapshot(p.user);
    std::vector<std::string> content_before = snapshot(JBX_CONTENT_PACK_DIR);

    process_options opt;
    opt.cwd = p.dir;
    opt.stdio = c.stdio;
    opt.timeout_seconds = 30;
    // A run without a budget opens the launcher menu, which waits for its user: a stop
    // signal answers it.
    opt.signal_after = "[LAUNCHER] menu open (interactive launch)";
    opt.send_signal = SIGTERM;
    // The program's own folders only: nothing of the user's, and a home of its own.
    opt.unset_env = {"JBX_LAUNCHER",  "JBX_AUTO_START_TICKS", "JBX_WINDOW_SIZE", "JBX_VSYNC",
                     "JBX_MSAA",      "JBX_SSAA",             "JBX_FXAA",        "JBX_TICK_HZ",
                     "JBX_WIDESCREEN", "JBX_ENH_AA"};
    opt.env = {"HOME=" + p.user, "XDG_DATA_HOME=" + p.dir + "/data",
               "XDG_CACHE_HOME=" + p.dir + "/cache", "XDG_CONFIG_HOME=" + p.dir + "/config"};
    bool cache_given = false;
    for (const std::string& e : c.env) {
        opt.env.push_back(with_dir(e, p.dir));
        cache_given = cache_given || e.rfind("JBX_GPU_CACHE_PATH=", 0) == 0;
        // The unset names apply after the set ones: a lever the case gives stays.
        std::string name = e.substr(0, e.find('='));
        opt.unset_env.erase(std::remove(opt.unset_env.begin(), opt.unset_env.end(), name),
                            opt.unset_env.end());
    }
    if (!cache_given)
        opt.env.push_back("JBX_GPU_CACHE_PATH=" + p.dir + "/gpu");
    // A sanitizer report is never hidden behind the program's own crash handler.
    const char* asan = getenv("ASAN_OPTIONS");
    opt.env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                      "allow_user_segv_handler=0" + (c.driver_unloaded ? ":detect_leaks=0" : ""));
    process_result r = run_process(p.program, c.args, opt);
    std::string all = r.out + r.err;
    if (c.stdio != child_stdio::terminal)
        all += read_file(p.dir + "/logs/jbx.log");

    EXPECT_EQ(r.signal, 0) << "ended by a signal (a crash, or killed after hanging)\n" << all;
    EXPECT_EQ(r.exit_code, c.exit_code) << all;
    EXPECT_NE(all.find(with_dir(c.line, p.dir)), std::string::npos)
        << "expected: " << with_dir(c.line, p.dir) << "\n" << all;
    if (!c.absent.empty()) {
        EXPECT_EQ(all.find(c.absent), std::string::npos) << c.absent << "\n" << all;
    }
    for (const char* never : {"[JBX-CRASH]", "PANIC", "AddressSanitizer", "runtime error:",
                              "terminate called"})
        EXPECT_EQ(all.find(never), std::string::npos) << never << "\n" << all;
    EXPECT_EQ(snapshot(p.user), user_before) << "the user's folder changed";
    EXPECT_EQ(snapshot(JBX_CONTENT_PACK_DIR), content_before) << "the content changed";
    if (c.after)
        c.after(p);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInputs, testing::Range<size_t>(0, cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string n = cases()[info.param].name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// A full disk under the log and the saves: the terminal is told that the log cannot be
// written and gets its lines instead, and the run ends as it would have.
TEST(HostileInputs, AFullDiskUnderTheLogSendsItsLinesToTheTerminal) {
    Place p = make_place("full_disk");
    link_content(p);
    const std::string full = p.dir + "/full";
    fs::create_directories(full);
    if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << strerror(errno);
    fs::create_directories(full + "/logs");
    fs::create_directories(full + "/saves");
    {
        FILE* f = fopen((full + "/filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        static const char block[4096] = {};
        while (fwrite(block, 1, sizeof block, f) == sizeof block && fflush(f) == 0) {
        }
        fclose(f);
    }
    fs::create_directory_symlink(full + "/logs", p.dir + "/logs");
    fs::create_directory_symlink(full + "/saves", p.dir + "/saves");
    process_options opt;
    opt.cwd = p.dir;
    opt.stdio = child_stdio::terminal;
    opt.timeout_seconds = 60;
    opt.env = {"HOME=" + p.user, "XDG_DATA_HOME=" + p.dir + "/data",
               "JBX_GPU_CACHE_PATH=" + p.dir + "/gpu"};
    process_result r = run_process(p.program, {"5"}, opt);
    umount(full.c_str());
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("jbx: the log cannot be written at " + p.dir +
                         "/logs/jbx.log (No space left on device); its lines go here"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[CARD] could not create a safe save directory tree"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[BOOT] reached 5 VIWaitForRetrace ticks"), std::string::npos) << r.out;
}

#ifdef JBX_CONTENTPACK_PATH
// The content tool refuses a chunk size its format does not take, at once, naming the
// range, and writes nothing.
TEST(HostileInputs, TheContentToolRefusesAChunkItsFormatDoesNotTake) {
    std::string dir = make_temp_dir("hostile_chunk");
    process_options opt;
    opt.timeout_seconds = 30;
    process_result r = run_process(
        JBX_CONTENTPACK_PATH, {"--disc", dir + "/x.gcz", "--format", "gcz", "--chunk", "3"}, opt);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("[CONTENTPACK] chunk size 3 is not allowed for gcz: the chunk must be a "
                         "power of two from 32768 (32 KiB) to 67108864 (64 MiB)"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(file_exists(dir + "/x.gcz"));
}

// The content tool writes a folder of its own: one holding the user's files is refused,
// unchanged, with a line saying so; its own folder, or an empty one, is written (again).
TEST(HostileInputs, TheContentToolNeverReplacesAFolderItDidNotWrite) {
    std::string dir = make_temp_dir("hostile_pack");
    process_options opt;
    opt.timeout_seconds = 120;
    fs::create_directories(dir + "/mine");
    write_file(dir + "/mine/letter.txt", "dear");
    process_result r = run_process(JBX_CONTENTPACK_PATH, {dir + "/mine/"}, opt);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("[CONTENTPACK] \"" + dir + "/mine\" holds files this tool did not "
                         "write (\"letter.txt\"); nothing was changed"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir + "/mine/letter.txt"), "dear");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    fs::create_directories(dir + "/pack");
    for (int run = 0; run < 2; ++run) {
        r = run_process(JBX_CONTENTPACK_PATH, {dir + "/pack"}, opt);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(file_exists(dir + "/pack/sys/fst.bin"));
        EXPECT_TRUE(file_exists(dir + "/pack/.jbx-contentpack"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << "no staging or old folder is left";
}
#endif

} // namespace
#endif
