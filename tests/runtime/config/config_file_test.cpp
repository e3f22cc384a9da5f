// jbx_config.json: strict reading, the key rules, the writer and safe saving.
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "tests/runtime/config/fake_desktop.h"
#include "tests/support/test_process.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kRejected =
    "[LAUNCHER] config.json is malformed, ambiguous, or out of range -- using defaults\n"
    "[LAUNCHER] config rejected; defaults retained for this launch\n";

struct parsed {
    int rc;
    jbx_launcher_config cfg;
    std::string out;
};

parsed parse(const std::string& text) {
    parsed p;
    testing::internal::CaptureStdout();
    p.rc = launcher_config_parse(text.data(), text.size(), &p.cfg);
    p.out = testing::internal::GetCapturedStdout();
    return p;
}

jbx_launcher_config defaults() {
    jbx_launcher_config c;
    launcher_config_defaults(&c);
    return c;
}

bool same(const jbx_launcher_config& a, const jbx_launcher_config& b) {
    return !memcmp(&a, &b, sizeof a);
}

std::string formatted(const jbx_launcher_config& c) {
    static char buf[16384];
    size_t len = 0;
    if (!launcher_config_format(&c, buf, sizeof buf, &len))
        return "<refused>";
    return std::string(buf, len);
}

class ConfigFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = make_temp_dir("config_file");
        path = dir + "/jbx_config.json";
        launcher_config_reset();
        jbx_enh_reset();
    }
    void TearDown() override { launcher_config_reset(); }

    parsed read(const std::string& text) {
        write_file(path, text);
        parsed p;
        testing::internal::CaptureStdout();
        p.rc = launcher_config_read_file(path.c_str(), &p.cfg);
        p.out = testing::internal::GetCapturedStdout();
        return p;
    }

    std::string dir, path;
};

TEST_F(ConfigFile, EmptyObjectLoadsDefaults) {
    parsed p = read("{}");
    EXPECT_EQ(p.rc, JBX_CONFIG_LOADED);
    EXPECT_EQ(p.out, "[LAUNCHER] config loaded from " + path + "\n");
    EXPECT_TRUE(same(p.cfg, defaults()));
}

TEST_F(ConfigFile, MissingFileKeepsDefaults) {
    parsed p;
    testing::internal::CaptureStdout();
    p.rc = launcher_config_read_file(path.c_str(), &p.cfg);
    p.out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.rc, JBX_CONFIG_MISSING);
    EXPECT_EQ(p.out, "[LAUNCHER] no config at " + path +
                         " -- defaults (file is created on first settings change)\n");
}

TEST_F(ConfigFile, RefusedTextsKeepEveryDefault) {
    const std::string cases[] = {
        "",
        "{} x",
        "{\"video.aa\": 3,}",
        "{'video.vsync': true}",
        "{\"video.vsync\": true, \"video.vsync\": false}",
        "{\"video.msaa\": 4, \"video.msaa\": 4}",
        "\xEF\xBB\xBF{}",
        "[]",
        "\"text\"",
        "{\"video.aa\" 3}",
        "{\"video.aa\": 01}",
        "{\"video.aa\": 1.}",
        "{\"video.aa\": +1}",
        "{\"game.tick_hz\": 1e400}",
        "{\"video.display\": \"a\\u0000b\"}",
        "{\"video.display\": \"\\udc00\"}",
        "{\"video.display\": \"\\ud800x\"}",
        "{\"video.display\": \"\xC0\xAF\"}",
        "{\"video.display\": \"\xED\xA0\x80\"}",
        "{\"video.display\": \"tab\there\"}",
        "{\"video.display\": \"" + std::string(1024, 'd') + "\"}",
        "{\"" + std::string(64, 'k') + "\": 1}",
        "{\"x\": " + std::string(32, '[') + std::string(32, ']') + "}",
        "{\"video.vsync\": true} {}",
        "{\"a\": tru}",
        "{\"a\": NaN}",
        "{\"a\": 1} // c",
    };
    for (const auto& text : cases) {
        parsed p = parse(text);
        EXPECT_EQ(p.rc, JBX_CONFIG_REJECTED) << text;
        // The reason first, then what is done instead.
        EXPECT_EQ(p.out.rfind("[LAUNCHER] config.json refused: ", 0), 0u) << p.out;
        EXPECT_TRUE(p.out.ends_with(kRejected)) << text << p.out;
        EXPECT_EQ(std::count(p.out.begin(), p.out.end(), '\n'), 3) << p.out;
        EXPECT_TRUE(same(p.cfg, defaults())) << text;
    }
}

// A refusal names the key it is about, or says where the text stops being JSON.
TEST_F(ConfigFile, ARefusalSaysWhy) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\"video.vsync\": true, \"video.vsync\": false}", "key \"video.vsync\" appears twice"},
        {"{\"video.display\": \"" + std::string(1024, 'd') + "\"}",
         "the value of \"video.display\" is longer than 1023 bytes"},
        {"{\"video.aa\" 3}", "not valid JSON at byte 13 (after the key \"video.aa\")"}, // from 1
        {"{\"video.vsync\": true, \"video.window_x\": 1e400}",
         "not valid JSON at byte 45 (after the key \"video.window_x\")"},
        {"[]", "the file is not one JSON object"},
        {"\xEF\xBB\xBF{}", "the file begins with a byte-order mark"},
        {"", "the file is empty"},
        {"{\"x\": " + std::string(32, '[') + std::string(32, ']') + "}",
         "values nest deeper than 32 levels"},
    };
    for (const auto& [text, why] : cases)
        EXPECT_EQ(parse(text).out, "[LAUNCHER] config.json refused: " + why + "\n" + kRejected)
            << text;
}

TEST_F(ConfigFile, AcceptedEdges) {
    const std::string cases[] = {
        "{\"extra\": 1, \"extra\": 2}",
        " \t\r\n{ \"video.vsync\" : false } \n",
        "{\"x\": " + std::string(31, '[') + std::string(31, ']') + "}",
        "{\"" + std::string(63, 'k') + "\": 1}",
        "{\"x\": \"a\\u0000b\", \"video.vsync\": \"yes\", \"video.window_x\": true}",
        "{\"video.display\": \"" + std::string(1023, 'd') + "\"}",
        "{\"k\": {\"video.vsync\": 1, \"video.vsync\": 2}}",
    };
    for (const auto& text : cases)
        EXPECT_EQ(parse(text).rc, JBX_CONFIG_LOADED) << text;
}

// A value the reader does not take is named, once per key, and the rest is read.
TEST_F(ConfigFile, KeysNotTakenAreNamedOnce) {
    parsed p = parse("{\"extra\": 1, \"extra\": 2, \"video.vsync\": \"yes\", \"video.window_x\": "
                     "{\"a\": 1}, \"video.show_fps\": [true], \"game.tick_hz\": null, "
                     "\"video.fps_corner\": 2}");
    EXPECT_EQ(p.rc, JBX_CONFIG_LOADED);
    EXPECT_EQ(p.out,
              "[LAUNCHER] config.json: \"extra\" is not a key this program reads; ignored\n"
              "[LAUNCHER] config.json: \"video.vsync\" holds a text where true or false belongs; "
              "ignored\n"
              "[LAUNCHER] config.json: \"video.window_x\" holds an object where a number belongs; "
              "ignored\n"
              "[LAUNCHER] config.json: \"video.show_fps\" holds a list where true or false "
              "belongs; ignored\n"
              "[LAUNCHER] config.json: \"game.tick_hz\" holds null where a number belongs; "
              "ignored\n");
    EXPECT_EQ(p.cfg.fps_corner, 2);
    EXPECT_EQ(parse("{\"video.vsync\": false}").out, "");
}

TEST_F(ConfigFile, SizeCap) {
    std::string body = "{\"video.vsync\": false}";
    std::string at_cap = body + std::string(JBX_CONFIG_MAX_BYTES - body.size(), ' ');
    parsed p = read(at_cap);
    EXPECT_EQ(p.rc, JBX_CONFIG_LOADED);
    EXPECT_EQ(p.cfg.vsync, 0);

    p = read(at_cap + " ");
    EXPECT_EQ(p.rc, JBX_CONFIG_REJECTED);
    EXPECT_EQ(p.out, "[LAUNCHER] config rejected: file exceeds 8191 bytes or could not be read "
                     "completely\n");
    EXPECT_TRUE(same(p.cfg, defaults()));
}

// A pipe or a device under the file's name is refused at once, never waited on, and
// never kept aside or saved over.
TEST_F(ConfigFile, NonRegularFilesAreRejectedWithoutWaiting) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    alarm(20); // a blocking open would hang here
    for (const std::string& p : {path, std::string("/dev/zero")}) {
        parsed r;
        testing::internal::CaptureStdout();
        r.rc = launcher_config_read_file(p.c_str(), &r.cfg);
        r.out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r.rc, JBX_CONFIG_REJECTED) << p;
        EXPECT_EQ(r.out, "[LAUNCHER] config rejected: file exceeds 8191 bytes or could not be "
                         "read completely\n")
            << p;
        EXPECT_TRUE(same(r.cfg, defaults())) << p;
    }
    env_scope launcher("JBX_LAUNCHER", "1");
    launcher_config_use_path(path.c_str());
    testing::internal::CaptureStdout();
    load_launcher_config(false, false, nullptr);
    save_launcher_config();
    std::string out = testing::internal::GetCapturedStdout();
    alarm(0);
    EXPECT_NE(out.find("[LAUNCHER] could not keep the rejected config aside -- not saving over " +
                       path + "\n"),
              std::string::npos)
        << out;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ConfigFile, KeyRules) {
    struct rule {
        const char* member;
        std::function<bool(const jbx_launcher_config&)> holds;
    };
    const rule rules[] = {
        {"\"launcher.skip\": true", [](auto& c) { return c.launcher_skip == 1; }},
        {"\"video.window_mode\": \"fullscreen\"", [](auto& c) { return c.window_mode == 1; }},
        {"\"video.window_mode\": \"Fullscreen\"", [](auto& c) { return c.window_mode == 0; }},
        {"\"video.window_scale\": 1.5", [](auto& c) { return c.window_scale == 1.5f; }},
        {"\"video.window_scale\": 16", [](auto& c) { return c.window_scale == 16.0f; }},
        {"\"video.window_scale\": 16.5", [](auto& c) { return c.window_scale == 0.0f; }},
        {"\"video.window_scale\": -1", [](auto& c) { return c.window_scale == 0.0f; }},
        {"\"video.vsync\": false", [](auto& c) { return c.vsync == 0; }},
        {"\"video.vsync\": 0", [](auto& c) { return c.vsync == 1; }},
        {"\"video.backend\": \"vulkan\"", [](auto& c) { return !strcmp(c.backend, "vulkan"); }},
        {"\"video.backend\": \"Vulkan\"", [](auto& c) { return !strcmp(c.backend, "auto"); }},
        {"\"video.display\": \"\"", [](auto& c) { return !strcmp(c.display, "auto"); }},
        {"\"video.display\": \"DELL U2720Q\"",
         [](auto& c) { return !strcmp(c.display, "DELL U2720Q"); }},
        {"\"video.window_x\": 12.5", [](auto& c) { return c.window_x == -1; }},
        {"\"video.window_x\": -32768", [](auto& c) { return c.window_x == -32768; }},
        {"\"video.window_y\": 32768", [](auto& c) { return c.window_y == -1; }},
        {"\"video.window_y\": 1e2", [](auto& c) { return c.window_y == 100; }},
        {"\"video.show_fps\": true", [](auto& c) { return c.show_fps == 1; }},
        {"\"video.fps_corner\": 3", [](auto& c) { return c.fps_corner == 3; }},
        {"\"video.fps_corner\": 4", [](auto& c) { return c.fps_corner == 0; }},
        {"\"game.tick_hz\": 0", [](auto& c) { return c.tick_hz == 0.0; }},
        {"\"game.tick_hz\": -0e2",
         [](auto& c) { return c.tick_hz == 0.0 && !std::signbit(c.tick_hz); }},
        {"\"game.tick_hz\": 0.5", [](auto& c) { return c.tick_hz == 60.0; }},
        {"\"game.tick_hz\": 59.94", [](auto& c) { return c.tick_hz == 59.94; }},
        {"\"game.tick_hz\": 1000.5", [](auto& c) { return c.tick_hz == 60.0; }},
        {"\"game.content_root\": \"D:/games/gc\"",
         [](auto& c) { return !strcmp(c.content_root, "D:/games/gc"); }},
        {"\"audio.master_volume\": 55", [](auto& c) { return c.master_volume == 55; }},
        {"\"audio.master_volume\": 101", [](auto& c) { return c.master_volume == 100; }},
        {"\"audio.master_volume\": 50.5", [](auto& c) { return c.master_volume == 100; }},
        {"\"video.widescreen\": false", [](auto& c) { return c.widescreen == 0; }},
        {"\"video.shadow_quality\": 16", [](auto& c) { return c.shadow_quality == 16; }},
        {"\"video.shadow_quality\": 3", [](auto& c) { return c.shadow_quality == 1; }},
        {"\"video.unlocked_fps\": false", [](auto& c) { return c.unlocked_fps == 0; }},
        {"\"video.aa\": 4", [](auto& c) { return c.aa == 4; }},
        {"\"video.aa\": 5", [](auto& c) { return c.aa == 0; }},
        {"\"video.msaa\": 4", [](auto& c) { return c.aa == 1; }},
        {"\"video.msaa\": 8", [](auto& c) { return c.aa == 2; }},
        {"\"video.aa\": 3, \"video.msaa\": 4", [](auto& c) { return c.aa == 3; }},
        {"\"video.msaa\": 4, \"video.aa\": 0", [](auto& c) { return c.aa == 0; }},
        {"\"enhancements.widescreen\": false", [](auto& c) { return c.widescreen == 0; }},
        {"\"video.widescreen\": false, \"enhancements.widescreen\": true",
         [](auto& c) { return c.widescreen == 1; }},
        {"\"enhancements.shadow_quality\": 8", [](auto& c) { return c.shadow_quality == 8; }},
        {"\"enhancements.shadow_quality\": 2000", [](auto& c) { return c.shadow_quality == 1; }},
        {"\"enhancements.aa\": 3.5", [](auto& c) { return c.aa == 0; }},
        {"\"enhancements.sfx_voices\": 16", [](auto& c) { return c.sfx_voices == 16; }},
        {"\"enhancements.sfx_voices\": 24", [](auto& c) { return c.sfx_voices == 16; }},
        {"\"enhancements.heap_scale\": 1", [](auto& c) { return c.heap_scale == 1; }},
        {"\"enhancements.heap_scale\": 2", [](auto& c) { return c.heap_scale == 1; }},
        {"\"enhancements.ambient_occlusion\": 2", [](auto& c) { return c.ambient_occlusion == 2; }},
        {"\"enhancements.ambient_occlusion\": 3", [](auto& c) { return c.ambient_occlusion == 0; }},
        {"\"enhancements.preset\": \"vanilla\", \"enhancements.aa\": 2",
         [](auto& c) {
             return c.widescreen == 0 && c.unlocked_fps == 0 && c.shadow_quality == 1 &&
                    c.aa == 2 && c.sfx_voices == 16 && c.heap_scale == 1;
         }},
        {"\"enhancements.preset\": \"Vanilla Plus\", \"video.widescreen\": true",
         [](auto& c) { return c.widescreen == 0 && c.sfx_voices == 32; }},
        {"\"enhancements.preset\": \"bogus\", \"video.aa\": 1", [](auto& c) { return c.aa == 1; }},
        {"\"touch.enabled\": false", [](auto& c) { return c.touch.enabled == 0; }},
        {"\"touch.size\": 160", [](auto& c) { return c.touch.size == 100; }},
        {"\"touch.size\": 75", [](auto& c) { return c.touch.size == 75; }},
        {"\"touch.opacity\": 19", [](auto& c) { return c.touch.opacity == 55; }},
        {"\"touch.opacity\": 100", [](auto& c) { return c.touch.opacity == 100; }},
        {"\"touch.floating\": true", [](auto& c) { return c.touch.floating == 1; }},
        {"\"touch.layout\": \"1;5;1,2;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;3,4;\"",
         [](auto& c) {
             return c.touch.mask == 5 && c.touch.x[0] == 1 && c.touch.y[0] == 2 &&
                    c.touch.x[10] == 3 && c.touch.y[10] == 4;
         }},
        {"\"touch.layout\": \"1;5;1,-1;\"", [](auto& c) { return c.touch.mask == 2047; }},
    };
    for (const auto& r : rules) {
        std::string text = std::string("{") + r.member + "}";
        parsed p = parse(text);
        ASSERT_EQ(p.rc, JBX_CONFIG_LOADED) << text;
        EXPECT_TRUE(r.holds(p.cfg)) << text;
    }
}

TEST_F(ConfigFile, TooLongContentRootIsDroppedAlone) {
    std::string text =
        "{\"game.content_root\": \"" + std::string(1024, 'r') + "\", \"video.vsync\": false}";
    parsed p = parse(text);
    EXPECT_EQ(p.rc, JBX_CONFIG_LOADED);
    EXPECT_EQ(p.out, "[LAUNCHER] config.json: game.content_root is too long -- keeping auto "
                     "resolution\n");
    EXPECT_STREQ(p.cfg.content_root, "");
    EXPECT_EQ(p.cfg.vsync, 0);
}

TEST_F(ConfigFile, LongDisplayNameIsCutAtACharacter) {
    std::string name = std::string(62, 'a') + "\xC3\xA9" + "z"; // é straddles the 63-byte cut
    parsed p = parse("{\"video.display\": \"" + name + "\"}");
    ASSERT_EQ(p.rc, JBX_CONFIG_LOADED);
    EXPECT_EQ(std::string(p.cfg.display), std::string(62, 'a'));
    EXPECT_EQ(parse(formatted(p.cfg)).rc, JBX_CONFIG_LOADED);
}

TEST_F(ConfigFile, WriterTemplate) {
    jbx_launcher_config c = defaults();
    EXPECT_EQ(formatted(c),
              "{\n"
              "    \"launcher.skip\": false,\n"
              "    \"video.window_mode\": \"windowed\",\n"
              "    \"video.window_scale\": 0,\n"
              "    \"video.vsync\": true,\n"
              "    \"video.backend\": \"auto\",\n"
              "    \"video.display\": \"auto\",\n"
              "    \"video.window_x\": -1,\n"
              "    \"video.window_y\": -1,\n"
              "    \"video.show_fps\": false,\n"
              "    \"video.fps_corner\": 0,\n"
              "    \"game.tick_hz\": 60,\n"
              "    \"game.content_root\": \"\",\n"
              "    \"audio.master_volume\": 100,\n"
              "    \"video.widescreen\": true,\n"
              "    \"video.shadow_quality\": 4,\n"
              "    \"video.unlocked_fps\": true,\n"
              "    \"video.aa\": 2,\n"
              "    \"enhancements.preset\": \"Modern\",\n"
              "    \"enhancements.widescreen\": true,\n"
              "    \"enhancements.unlocked_fps\": true,\n"
              "    \"enhancements.shadow_quality\": 4,\n"
              "    \"enhancements.aa\": 2,\n"
              "    \"enhancements.sfx_voices\": 32,\n"
              "    \"enhancements.heap_scale\": 4,\n"
              "    \"enhancements.ambient_occlusion\": 0,\n"
              "    \"touch.enabled\": true,\n"
              "    \"touch.size\": 100,\n"
              "    \"touch.opacity\": 55,\n"
              "    \"touch.floating\": false,\n"
              "    \"touch.layout\": "
              "\"1;2047;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;-1,-1;"
              "\"\n"
              "}\n");
}

TEST_F(ConfigFile, PresetWithAnEditedValueIsWrittenAsCustom) {
    parsed p = parse("{\"enhancements.preset\": \"vanilla\", \"enhancements.aa\": 2}");
    ASSERT_EQ(p.rc, JBX_CONFIG_LOADED);
    std::string text = formatted(p.cfg);
    EXPECT_NE(text.find("\"enhancements.preset\": \"Custom\",\n"), std::string::npos);
    EXPECT_NE(text.find("\"video.aa\": 2,\n"), std::string::npos);
    EXPECT_NE(text.find("\"enhancements.heap_scale\": 1,\n"), std::string::npos);
}

TEST_F(ConfigFile, RoundTripOfEveryField) {
    jbx_launcher_config c = defaults();
    c.launcher_skip = 1;
    c.window_mode = 1;
    c.window_scale = 1.1f;
    c.vsync = 0;
    strcpy(c.backend, "vulkan");
    strcpy(c.display, "Mon \"1\" \\ \x01 caf\xC3\xA9");
    c.window_x = -200;
    c.window_y = 32767;
    c.show_fps = 1;
    c.fps_corner = 2;
    c.tick_hz = 59.94;
    strcpy(c.content_root, "C:\\Games\\\tTab\nNL\x1f\bB\fF\rR");
    c.master_volume = 0;
    jbx_enh_settings vp;
    jbx_enh_preset_values(2, &vp);
    launcher_config_enh_set(&c, &vp);
    c.touch.enabled = 0;
    c.touch.size = 150;
    c.touch.opacity = 20;
    c.touch.floating = 1;
    c.touch.mask = 7;
    c.touch.x[3] = 10;
    c.touch.y[3] = 0;

    ASSERT_EQ(launcher_config_write_file(path.c_str(), &c), 0);
    std::string text = read_file(path);
    EXPECT_NE(text.find("\"game.content_root\": \"C:\\\\Games\\\\\\tTab\\nNL\\u001F\\bB\\fF\\rR\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"enhancements.preset\": \"Vanilla Plus\""), std::string::npos);
    EXPECT_NE(text.find("\"video.window_scale\": 1.1,"), std::string::npos);
    EXPECT_NE(text.find("\"game.tick_hz\": 59.94,"), std::string::npos);
    parsed p = read(text);
    ASSERT_EQ(p.rc, JBX_CONFIG_LOADED);
    EXPECT_TRUE(same(p.cfg, c)) << formatted(p.cfg);
}

TEST_F(ConfigFile, FailedSaveLeavesThePreviousFile) {
    const std::string old = "{\"video.vsync\": false, \"audio.master_volume\": 7}\n";
    write_file(path, old);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 64; // the new text is larger: its write fails
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStdout();
    jbx_launcher_config fresh = defaults();
    int rc = launcher_config_write_file(path.c_str(), &fresh);
    std::string out = testing::internal::GetCapturedStdout();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(out, "[LAUNCHER] config save failed; previous config is unchanged\n");
    EXPECT_EQ(read_file(path), old);
    EXPECT_FALSE(file_exists(path + ".tmp.00"));
}

TEST_F(ConfigFile, StaleTemporaryFilesDoNotBlockSaving) {
    char name[64];
    for (unsigned n = 0; n < 32; ++n) {
        snprintf(name, sizeof name, ".tmp.%02u", n);
        write_file(path + name, "left by a crash");
    }
    jbx_launcher_config fresh = defaults();
    ASSERT_EQ(launcher_config_write_file(path.c_str(), &fresh), 0);
    EXPECT_EQ(read_file(path), formatted(defaults()));
    for (unsigned n = 0; n < 32; ++n) {
        snprintf(name, sizeof name, ".tmp.%02u", n);
        EXPECT_FALSE(file_exists(path + name)) << name;
    }
}

// True once /proc/locks shows the process waiting for a lock, within ten seconds.
bool waits_for_a_lock(pid_t pid) {
    const std::string mark = " " + std::to_string(pid) + " ";
    for (int i = 0; i < 1000; ++i) {
        std::string locks = read_file("/proc/locks");
        for (size_t at = locks.find("->"); at != std::string::npos; at = locks.find("->", at + 2))
            if (locks.substr(at, locks.find('\n', at) - at).find(mark) != std::string::npos)
                return true;
        usleep(10000);
    }
    return false;
}

// A second instance in the middle of its save holds the folder's lock: the save waits
// for it and never removes the temporary file that instance is writing.
TEST_F(ConfigFile, ASaveWaitsForAnotherInstancesSaveAndSparesItsTemporaryFile) {
    int other = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    write_file(path + ".tmp.00", "{\"video.vsync\": false}");
    pid_t pid = fork();
    if (pid == 0) {
        close(other); // the lock stays with the parent's descriptor
        alarm(30);
        jbx_launcher_config fresh = defaults();
        _exit(launcher_config_write_file(path.c_str(), &fresh) == 0 ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waits_for_a_lock(pid));
    EXPECT_EQ(read_file(path + ".tmp.00"), "{\"video.vsync\": false}");
    // The other instance completes its save and lets go.
    ASSERT_EQ(rename((path + ".tmp.00").c_str(), path.c_str()), 0);
    close(other);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_file(path), formatted(defaults()));
    EXPECT_FALSE(file_exists(path + ".tmp.00"));
}

TEST_F(ConfigFile, LauncherLoadAppliesTheEnhancements) {
    env_scope launcher("JBX_LAUNCHER", "1");
    write_file(path, "{\"launcher.skip\": true, \"enhancements.preset\": \"Vanilla Plus\"}");
    launcher_config_use_path(path.c_str());
    int32_t menu = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_launcher_config(true, false, &menu), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(menu, 1); // forced by JBX_LAUNCHER=1 despite launcher.skip
    EXPECT_EQ(jbx_enh_sfx_voices(), 32);
    EXPECT_EQ(jbx_enh_widescreen(), 0);
    EXPECT_EQ(jbx_enh_unlocked_fps(), 1);
    EXPECT_FALSE(launcher_inactive());
    EXPECT_STREQ(launcher_config_path(), path.c_str());
}

TEST_F(ConfigFile, LauncherOffReadsNothing) {
    env_scope launcher("JBX_LAUNCHER", "0");
    write_file(path, "{\"video.vsync\": false}");
    launcher_config_use_path(path.c_str());
    int32_t menu = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_launcher_config(false, false, &menu), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(menu, 0);
    EXPECT_TRUE(launcher_inactive());
    EXPECT_EQ(jbx_enh_sfx_voices(), 16); // the stored "Vanilla" row
    save_launcher_config();
    EXPECT_EQ(read_file(path), "{\"video.vsync\": false}");
}

TEST_F(ConfigFile, RejectedFileIsKeptAsideOnceBeforeTheFirstSave) {
    env_scope launcher("JBX_LAUNCHER", "1");
    const std::string bad = "{\"video.vsync\": false, \"video.vsync\": true}";
    write_file(path, bad);
    write_file(path + ".rejected", "an older one");
    launcher_config_use_path(path.c_str());
    testing::internal::CaptureStdout();
    load_launcher_config(false, false, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("malformed, ambiguous, or out of range"), std::string::npos);
    EXPECT_EQ(read_file(path), bad); // nothing is written at load

    testing::internal::CaptureStdout();
    save_launcher_config();
    save_launcher_config();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[LAUNCHER] the rejected config was kept as " + path +
                       ".rejected.1 before saving over it\n");
    EXPECT_EQ(read_file(path + ".rejected.1"), bad);
    EXPECT_EQ(read_file(path + ".rejected"), "an older one");
    EXPECT_EQ(read_file(path), formatted(defaults()));
}

TEST_F(ConfigFile, ContentRootIsUsedOnlyOnceValid) {
    env_scope launcher("JBX_LAUNCHER", "1");
    std::string missing = dir + "/no-such-content";
    write_file(path, "{\"game.content_root\": \"" + missing + "\"}");
    launcher_config_use_path(path.c_str());
    testing::internal::CaptureStdout();
    load_launcher_config(false, false, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[LAUNCHER] config.json: game.content_root \"" + missing +
                       "\" is not usable content ("),
              std::string::npos)
        << out;
    // What happens instead: the menu, never the content beside the program.
    EXPECT_NE(out.find(") -- not used: the launcher menu opens to choose the game content\n"),
              std::string::npos)
        << out;
    EXPECT_STREQ(config_content_root(), "");
    EXPECT_STREQ(launcher_config()->content_root, missing.c_str()); // kept for the next save

    strcpy(launcher_config()->content_root, dir.c_str()); // a folder, but no content
    EXPECT_STREQ(config_content_root(), "");
    strcpy(launcher_config()->content_root, JBX_CONTENT_PACK_DIR);
    EXPECT_STREQ(config_content_root(), JBX_CONTENT_PACK_DIR);
}

} // namespace

namespace {

// A locale whose decimal separator is a comma, built for the test when the system has
// the locale sources; numbers in the file must not follow it.
TEST(ConfigFileLocale, NumbersIgnoreTheDecimalComma) {
    std::string dir = make_temp_dir("config_locale");
    std::string cmd = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (system(cmd.c_str()) != 0)
        GTEST_SKIP() << "no locale sources to build a comma-decimal locale";
    setenv("LOCPATH", dir.c_str(), 1);
    ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char probe[16];
    snprintf(probe, sizeof probe, "%g", 1.5);
    EXPECT_STREQ(probe, "1,5");

    jbx_launcher_config c = defaults();
    c.window_scale = 1.5f;
    c.tick_hz = 59.94;
    std::string text = formatted(c);
    jbx_launcher_config back;
    int rc = launcher_config_parse(text.data(), text.size(), &back);
    std::string input = "{\"game.tick_hz\": 29.97}";
    jbx_launcher_config typed;
    int rc2 = launcher_config_parse(input.data(), input.size(), &typed);
    setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");

    EXPECT_NE(text.find("\"video.window_scale\": 1.5,"), std::string::npos);
    EXPECT_NE(text.find("\"game.tick_hz\": 59.94,"), std::string::npos);
    ASSERT_EQ(rc, JBX_CONFIG_LOADED);
    EXPECT_TRUE(same(back, c));
    ASSERT_EQ(rc2, JBX_CONFIG_LOADED);
    EXPECT_EQ(typed.tick_hz, 29.97);
}

} // namespace
