// The Dear ImGui glue: events and files without a window, and ImGui's drawing over the
// picture in a real window under Xvfb on both CPU adapters.
#include "graphics/config.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/imgui/imgui.h"
#include "graphics/prism.h"
#include "graphics/imgui/imgui_settings_filter.h"
#include "tests/graphics/layer_fixture.h"
#include "tests/graphics/log_capture.h"
#include "tests/graphics/screenshot.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

fs::path work_dir(const std::string& name) {
    const fs::path dir = fs::path(JBX_BINARY_DIR) / "testwork" / "imgui" / name;
    fs::create_directories(dir);
    return dir;
}

prism_window_size window_record(int32_t w, int32_t h, float scale) {
    prism_window_size s{};
    s.width = w;
    s.height = h;
    s.fb_width = s.native_fb_width = static_cast<int32_t>(w * scale);
    s.fb_height = s.native_fb_height = static_cast<int32_t>(h * scale);
    s.scale = scale;
    return s;
}

// A context without a window or device: the rules that need no drawing.
class ImGuiGlueHeadless : public testing::Test {
  protected:
    void SetUp() override {
        saved = prism::config();
        // A folder of its own: the binary's tests run at once as separate processes, and
        // one test's settings file must not be another's.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work_dir("headless-" + test));
        dir = work_dir("headless-" + test) / "";
        settings = dir.string();
        prism::config().config_dir = settings.c_str();
        prism::config().cache_dir = settings.c_str();
    }
    void TearDown() override {
        prism::imgui::shutdown_backends();
        prism::config() = saved;
    }
    prism_init_config saved{};
    fs::path dir;
    std::string settings;
};

} // namespace

TEST_F(ImGuiGlueHeadless, FilesArePlainlyJoinedToTheirFolders) {
    prism::imgui::initialize();
    const ImGuiIO& io = ImGui::GetIO();
    // The folder ends in a separator: the join doubles it, and the files use that path.
    EXPECT_EQ(std::string(io.IniFilename), settings + "/imgui.ini");
    EXPECT_EQ(std::string(io.LogFilename), settings + "/imgui.log");
    EXPECT_NE(std::string(io.IniFilename).find("//imgui.ini"), std::string::npos);
}

TEST_F(ImGuiGlueHeadless, ADamagedSettingsFileIsImGuisToParse) {
    std::ofstream(dir / "imgui.ini", std::ios::binary) << "[Window][\x01\xff\n]]]=\n[Table";
    prism::imgui::initialize();
    prism::imgui::new_frame(window_record(640, 480, 1.0f));
    EXPECT_TRUE(prism::imgui::render());
}

// Another run writing the file truncates it first: an empty file is no settings (this
// ImGui's own reader runs past the end of an empty file, which the sanitizer build sees).
TEST_F(ImGuiGlueHeadless, AnEmptySettingsFileIsNoSettings) {
    std::ofstream(dir / "imgui.ini", std::ios::binary).close();
    prism::imgui::initialize();
    prism::imgui::new_frame(window_record(640, 480, 1.0f));
    ImGui::Begin("Stored");
    const ImVec2 pos = ImGui::GetWindowPos();
    ImGui::End();
    EXPECT_TRUE(prism::imgui::render());
    EXPECT_EQ(pos.x, 60.0f) << "ImGui's default place";
    EXPECT_EQ(pos.y, 60.0f);
}

TEST_F(ImGuiGlueHeadless, StoredWindowPlacesAreTakenFromTheSettingsFile) {
    std::ofstream(dir / "imgui.ini", std::ios::binary)
        << "[Window][Stored]\nPos=123,45\nSize=200,100\n";
    prism::imgui::initialize();
    prism::imgui::new_frame(window_record(640, 480, 1.0f));
    ImGui::Begin("Stored");
    const ImVec2 pos = ImGui::GetWindowPos();
    ImGui::End();
    EXPECT_TRUE(prism::imgui::render());
    EXPECT_EQ(pos.x, 123.0f);
    EXPECT_EQ(pos.y, 45.0f);
}

// Settings ImGui cannot take never reach it: the entry goes, the rest of the file stays.
TEST(ImGuiSettingsFilter, EntriesWithNumbersOutOfRangeAreLeftOut) {
    const struct {
        const char* entry;
        bool kept;
    } cases[] = {
        {"[Window][A]\nPos=-32768,32767\nSize=0,32767\nCollapsed=1\n", true},
        {"[Window][A]\nPos=32768,0\n", false},
        {"[Window][A]\nSize=-1,10\n", false},
        {"[Window][A]\nSize=10,99999999999\n", false},
        {"[Window][A]\nCollapsed=2\n", false},
        {"[Window][]\n", false},
        {"[Table][0x00000001,1000000000]\n", false}, // the heap overrun of this ImGui
        {"[Table][0x00000001,0]\n", false},
        {"[Table][0x00000001,-3]\n", false},
        {"[Table][0x00000001,64]\nColumn 63 Width=10\n", true},
        {"[Table][0x00000001,65]\n", false},
        {"[Table][0x00000001,3]\nColumn 3 Width=10\n", false},
        {"[Table][0x00000001,3]\nColumn 0 Order=3\n", false},
        {"[Table][0x00000001,3]\nColumn 0 Sort=2^\n", true},
        {"[Table][0x00000001,3]\nColumn 0 Sort=5v\n", false},
        {"[Table][0x00000001,3]\nColumn 0 Weight=nan\n", false},
        {"[Table][0x00000001,3]\nRefScale=13\nColumn 0  UserID=0xABCD Width=8 Visible=0\n",
         true},
        {"[Table][0x00000001,3]\nRefScale=1e30\n", false},
        {"[Docking][Data]\n", false}, // no such settings in this ImGui
    };
    for (const auto& c : cases) {
        std::string text = std::string("[Window][Before]\nPos=1,2\n\n") + c.entry +
                           "\n[Window][After]\nPos=3,4\n";
        prism::imgui::SettingsFilterResult r = prism::imgui::filter_settings(text.data(), text.size());
        EXPECT_EQ(r.kept, c.kept ? 3u : 2u) << c.entry;
        EXPECT_EQ(r.dropped, c.kept ? 0u : 1u) << c.entry;
        EXPECT_EQ(r.text.find(c.entry) != std::string::npos, c.kept) << c.entry << r.text;
        EXPECT_NE(r.text.find("[Window][After]\nPos=3,4\n"), std::string::npos) << c.entry;
    }
}

TEST(ImGuiSettingsFilter, EntriesPastTheLimitAndLargeFilesAreLeftOut) {
    std::string text;
    for (size_t i = 0; i < prism::imgui::SETTINGS_ENTRY_LIMIT + 5; ++i)
        text += "[Window][w" + std::to_string(i) + "]\nPos=1,1\n";
    prism::imgui::SettingsFilterResult r = prism::imgui::filter_settings(text.data(), text.size());
    EXPECT_EQ(r.kept, prism::imgui::SETTINGS_ENTRY_LIMIT);
    EXPECT_EQ(r.dropped, 5u);
    std::string large(prism::imgui::SETTINGS_FILE_LIMIT + 1, '\n');
    EXPECT_EQ(prism::imgui::filter_settings(large.data(), large.size()).kept, 0u);
}

TEST_F(ImGuiGlueHeadless, ATableColumnCountPastImGuisLimitNeverReachesIt) {
    std::ofstream(dir / "imgui.ini", std::ios::binary)
        << "[Table][0x00000001,1000000000]\nColumn 3 Width=1\n\n"
           "[Window][Stored]\nPos=123,45\nSize=200,100\n";
    jbx_test::LogCapture log("prism::imgui");
    prism::imgui::initialize();
    EXPECT_TRUE(log.has("warning: Settings file '" + settings +
                        "/imgui.ini': left out 1 entries with values out of range or past 1024 "
                        "entries"));
    prism::imgui::new_frame(window_record(640, 480, 1.0f));
    ImGui::Begin("Stored");
    const ImVec2 pos = ImGui::GetWindowPos();
    ImGui::End();
    EXPECT_TRUE(prism::imgui::render());
    EXPECT_EQ(pos.x, 123.0f) << "the valid entry stays";
}

// A folder, a pipe or an oversized file where the settings belong: moved aside with one
// line, the run starts with default settings and may save its own.
TEST_F(ImGuiGlueHeadless, ASettingsFileThatIsNoFileOrTooLargeIsMovedAside) {
    const struct {
        const char* name;
        const char* reason;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"folder", "is not a regular file", [](const fs::path& p) { fs::create_directory(p); }},
        {"pipe", "is not a regular file",
         [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"large", "is larger than 1 MiB",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary)
                 << std::string(prism::imgui::SETTINGS_FILE_LIMIT + 1, '\n');
         }},
    };
    for (const auto& c : cases) {
        const fs::path ini = dir / "imgui.ini";
        fs::remove_all(ini);
        fs::remove_all(dir / "imgui.ini.bad");
        c.make(ini);
        jbx_test::LogCapture log("prism::imgui");
        prism::imgui::initialize();
        EXPECT_TRUE(log.has("warning: Settings file '" + settings + "/imgui.ini' " + c.reason +
                            "; moved aside to '" + settings +
                            "/imgui.ini.bad', starting with default settings"))
            << c.name;
        EXPECT_FALSE(fs::exists(ini)) << c.name;
        EXPECT_TRUE(fs::exists(dir / "imgui.ini.bad")) << c.name;
        EXPECT_NE(ImGui::GetIO().IniFilename, nullptr) << c.name;
        prism::imgui::shutdown_backends();
    }
    fs::remove_all(dir / "imgui.ini.bad");
}

TEST_F(ImGuiGlueHeadless, FileReadsCountWholeElements) {
    const fs::path file = dir / "seven.bin";
    std::ofstream(file, std::ios::binary) << "abcdefg";
    ImFileHandle f = ImFileOpen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ImFileGetSize(f), 7u);
    char buffer[12] = {};
    EXPECT_EQ(ImFileRead(buffer, 3, 4, f), 2u);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_TRUE(ImFileClose(f));
}

TEST_F(ImGuiGlueHeadless, WantsEventFollowsImGuisCapture) {
    SDL3_Event key{};
    key.type = SDL3_EVENT_KEY_DOWN;
    EXPECT_FALSE(prism::imgui::wants_event(key)) << "no context";

    prism::imgui::initialize();
    prism::imgui::new_frame(window_record(640, 480, 1.0f));
    enum Kind { Keyboard, Mouse, Neither };
    const struct {
        uint32_t type;
        Kind kind;
    } events[] = {
        {SDL3_EVENT_KEY_DOWN, Keyboard},
        {SDL3_EVENT_KEY_UP, Keyboard},
        {SDL3_EVENT_TEXT_INPUT, Keyboard},
        {SDL3_EVENT_MOUSE_MOTION, Mouse},
        {SDL3_EVENT_MOUSE_BUTTON_DOWN, Mouse},
        {SDL3_EVENT_MOUSE_BUTTON_UP, Mouse},
        {SDL3_EVENT_MOUSE_WHEEL, Mouse},
        {SDL3_EVENT_FINGER_DOWN, Mouse},
        {SDL3_EVENT_FINGER_UP, Mouse},
        {SDL3_EVENT_FINGER_MOTION, Mouse},
        {SDL3_EVENT_FINGER_CANCELED, Mouse},
        {SDL3_EVENT_QUIT, Neither},
        {SDL3_EVENT_GAMEPAD_BUTTON_DOWN, Neither},
        {SDL3_EVENT_WINDOW_RESIZED, Neither},
    };
    const struct {
        bool keyboard, text, mouse;
    } captures[] = {{false, false, false},
                    {true, false, false},
                    {false, true, false},
                    {false, false, true},
                    {true, true, true}};
    ImGuiIO& io = ImGui::GetIO();
    for (const auto& c : captures) {
        io.WantCaptureKeyboard = c.keyboard;
        io.WantTextInput = c.text;
        io.WantCaptureMouse = c.mouse;
        for (const auto& e : events) {
            SDL3_Event ev{};
            ev.type = e.type;
            const bool want = e.kind == Keyboard ? c.keyboard || c.text
                              : e.kind == Mouse  ? c.mouse
                                                 : false;
            EXPECT_EQ(prism::imgui::wants_event(ev), want)
                << "event " << std::hex << e.type << " keyboard " << c.keyboard << " text "
                << c.text << " mouse " << c.mouse;
        }
    }
    prism::imgui::render();
}

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr uint32_t kBackground = 0x14283C; // the picture under ImGui: 20, 40, 60
constexpr char kTitle[] = "ImGuiGlue";

struct Adapter {
    jbx_test::CpuAdapter adapter;
    const char* name;
};

class ImGuiGlue : public jbx_test::LayerTest, public testing::WithParamInterface<Adapter> {
  protected:
    void start_window(const char* test) {
        dir = work_dir(std::string(GetParam().name) + "-" + test);
        paths = dir.string();
        start(GetParam().adapter, true, window_config(kTitle, paths.c_str(), kWidth, kHeight));
        ASSERT_NE(info.window, nullptr);
        prism::gx::draw_state.clear_color[0] = 20 / 255.0f;
        prism::gx::draw_state.clear_color[1] = 40 / 255.0f;
        prism::gx::draw_state.clear_color[2] = 60 / 255.0f;
        prism::gx::draw_state.clear_color[3] = 1.0f;
    }
    // A few frames with the same ImGui drawing, so one reaches the configured surface.
    void frames(const std::function<void()>& draw, int count = 4) {
        for (int i = 0; i < count; ++i) {
            prism_update();
            if (prism_begin_frame()) {
                draw();
                prism_end_frame();
            }
        }
        prism::gfx::render_worker::sync();
    }
    jbx_test::Picture window_picture() {
        jbx_test::Picture p = jbx_test::screenshot(getenv("DISPLAY"), dir, kTitle, kWidth, kHeight);
        EXPECT_EQ(p.width, kWidth) << "no screenshot of the window";
        return p;
    }
    fs::path dir;
    std::string paths;
};

std::string adapter_name(const testing::TestParamInfo<Adapter>& info) {
    return info.param.name;
}

// Every pixel is the background except the rectangle [x0, x1) x [y0, y1), whose colour
// `inside` gives.
void expect_picture(const jbx_test::Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                    const std::function<uint32_t(uint32_t, uint32_t)>& inside) {
    for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            const uint32_t want = in ? inside(x, y) : kBackground;
            ASSERT_EQ(p.rgb_at(x, y), want) << std::hex << "pixel " << std::dec << x << ", " << y;
        }
    }
}

} // namespace

TEST_P(ImGuiGlue, AFilledRectangleCoversExactlyItsPixels) {
    start_window("rectangle");
    frames([] {
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(50, 30),
                                                      IM_COL32(200, 100, 50, 255));
    });
    const jbx_test::Picture p = window_picture();
    ASSERT_EQ(p.width, kWidth);
    expect_picture(p, 10, 10, 50, 30, [](uint32_t, uint32_t) { return 0xC86432u; });
}

TEST_P(ImGuiGlue, AnAddedImageShowsItsTexelsOneToOne) {
    start_window("image");
    uint8_t texels[4 * 4 * 4];
    for (uint32_t i = 0; i < 16; ++i) {
        texels[i * 4 + 0] = uint8_t(i * 16);
        texels[i * 4 + 1] = uint8_t(255 - i * 16);
        texels[i * 4 + 2] = uint8_t(i * 37 % 256);
        texels[i * 4 + 3] = 255;
    }
    void* id = prism::imgui::add_texture(4, 4, texels);
    ASSERT_NE(id, nullptr);
    frames(
        [id] { ImGui::GetForegroundDrawList()->AddImage(id, ImVec2(100, 100), ImVec2(104, 104)); });
    const jbx_test::Picture p = window_picture();
    ASSERT_EQ(p.width, kWidth);
    expect_picture(p, 100, 100, 104, 104, [&](uint32_t x, uint32_t y) {
        const uint8_t* t = &texels[((y - 100) * 4 + (x - 100)) * 4];
        return uint32_t{t[0]} << 16 | uint32_t{t[1]} << 8 | t[2];
    });
}

TEST_P(ImGuiGlue, AFrameWithoutDrawListsDrawsNothing) {
    start_window("empty");
    const uint32_t groups = prism::imgui::detail::counters().debug_groups;
    frames([] {});
    EXPECT_EQ(prism::imgui::detail::counters().debug_groups, groups);
    const jbx_test::Picture p = window_picture();
    ASSERT_EQ(p.width, kWidth);
    expect_picture(p, 0, 0, 0, 0, [](uint32_t, uint32_t) { return 0u; });
    // A drawn frame does push the group.
    frames([] { ImGui::GetForegroundDrawList()->AddLine(ImVec2(0, 0), ImVec2(5, 5), ~0u); }, 1);
    EXPECT_EQ(prism::imgui::detail::counters().debug_groups, groups + 1);
}

TEST_P(ImGuiGlue, ImageRowsArePaddedTo256Bytes) {
    start_window("upload");
    const std::vector<uint8_t> pixels(64 * 3 * 4, 0x7F);
    ASSERT_NE(prism::imgui::add_texture(10, 3, pixels.data()), nullptr);
    EXPECT_EQ(prism::imgui::detail::counters().upload_bytes_per_row, 256u);
    EXPECT_EQ(prism::imgui::detail::counters().upload_buffer_size, 768u);
    ASSERT_NE(prism::imgui::add_texture(64, 3, pixels.data()), nullptr);
    EXPECT_EQ(prism::imgui::detail::counters().upload_bytes_per_row, 256u);
    EXPECT_EQ(prism::imgui::detail::counters().upload_buffer_size, 768u);
    ASSERT_NE(prism::imgui::add_texture(65, 1, pixels.data()), nullptr);
    EXPECT_EQ(prism::imgui::detail::counters().upload_bytes_per_row, 512u);
    prism::gfx::render_worker::sync();
}

TEST_P(ImGuiGlue, AScaleChangeRecreatesTheDeviceObjectsOnce) {
    const uint32_t before = prism::imgui::detail::counters().device_object_creations;
    start_window("scale");
    // The first frame makes them for the font atlas, not for the scale it first sees.
    frames([] {}, 1);
    EXPECT_EQ(prism::imgui::detail::counters().device_object_creations, before + 1);
    frames([] {}, 1);
    EXPECT_EQ(prism::imgui::detail::counters().device_object_creations, before + 1);
    for (int i = 0; i < 3; ++i) {
        prism::imgui::new_frame(window_record(int32_t(kWidth), int32_t(kHeight), 1.5f));
        prism::imgui::render();
    }
    EXPECT_EQ(prism::imgui::detail::counters().device_object_creations, before + 2);
    // And drawing goes on with the new font texture.
    frames([] {
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(50, 30),
                                                      IM_COL32(200, 100, 50, 255));
    });
    EXPECT_EQ(prism::imgui::detail::counters().device_object_creations, before + 3);
    const jbx_test::Picture p = window_picture();
    ASSERT_EQ(p.width, kWidth);
    EXPECT_EQ(p.rgb_at(20, 20), 0xC86432u);
}

INSTANTIATE_TEST_SUITE_P(Adapters, ImGuiGlue,
                         testing::Values(Adapter{jbx_test::CpuAdapter::Vulkan, "swiftshader"},
                                         Adapter{jbx_test::CpuAdapter::OpenGLES, "llvmpipe"}),
                         adapter_name);
