#include "tests/ui/ui_fixture.h"

#include "graphics/prism.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"
#include "ui/launcher.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace uitest {
namespace {

bool g_started;
std::string g_resources;
std::string g_dir;

// The program's sheets and the test font under each name the UI loads.
void make_resources() {
    g_dir = make_temp_dir("ui_toolkit");
    g_resources = g_dir + "/res";
    fs::create_directories(g_resources + "/rml");
    for (const auto& sheet : fs::directory_iterator(std::string(JBX_BINARY_DIR) + "/bin/res/rml"))
        if (sheet.path().extension() == ".rcss")
            fs::copy_file(sheet.path(), g_resources + "/rml/" + sheet.path().filename().string(),
                          fs::copy_options::overwrite_existing);
    ASSERT_TRUE(install_test_font(g_resources + "/fonts"));
}

} // namespace

void UiTest::start_layer(jbx_test::CpuAdapter adapter) {
    if (g_started)
        return;
    make_resources();
    // The resource root is found in the working folder.
    ASSERT_EQ(chdir(g_dir.c_str()), 0);
    jbx::ui::reset_resource_root_for_tests(nullptr);
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    jbx_test::select_cpu_adapter(adapter);
    setenv("JBX_LAUNCHER", "1", 1);
    launcher_config_use_path((g_dir + "/jbx_config.json").c_str());
    testing::internal::CaptureStdout();
    load_launcher_config(false, false, nullptr);
    testing::internal::GetCapturedStdout();
    prism_init_config config{};
    config.app_name = kTitle;
    config.config_dir = config.cache_dir = g_dir.c_str();
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.window_width = kWidth;
    config.window_height = kHeight;
    config.backend = adapter == jbx_test::CpuAdapter::Vulkan ? 4 : 6;
    config.allow_cpu_adapter = true;
    prism_init_info info{};
    prism_initialize(&info, 0, nullptr, &config);
    ASSERT_NE(prism::rmlui::get_context(), nullptr);
    g_started = true;
}

void UiTest::stop_layer() {
    if (!g_started)
        return;
    prism_shutdown();
    g_started = false;
}

void UiTest::SetUp() {
    ASSERT_TRUE(g_started);
    jbx_ui_init(prism_window());
    ASSERT_TRUE(jbx::ui::jbx_ui_up());
}

void UiTest::TearDown() {
    jbx_ui_shutdown();
    jbx::ui::jbx_ui_toast_queue().clear();
    // The context outlives the case: a pointer left over a button would hover-focus
    // whatever the next case builds there.
    context()->ProcessMouseLeave();
    context()->Update();
}

Rml::Context* UiTest::context() {
    return prism::rmlui::get_context();
}

void UiTest::frame(int count) {
    for (int i = 0; i < count; ++i) {
        jbx_ui_frame();
        context()->Update();
    }
}

void UiTest::key(Rml::Input::KeyIdentifier key, int modifiers) {
    context()->ProcessKeyDown(key, modifiers);
    context()->ProcessKeyUp(key, modifiers);
}

void UiTest::hover(Rml::Element* element) {
    const int x = static_cast<int>(element->GetAbsoluteLeft() + element->GetOffsetWidth() / 2);
    const int y = static_cast<int>(element->GetAbsoluteTop() + element->GetOffsetHeight() / 2);
    context()->ProcessMouseMove(x, y, 0);
}

void UiTest::click(Rml::Element* element) {
    hover(element);
    context()->ProcessMouseButtonDown(0, 0);
    context()->ProcessMouseButtonUp(0, 0);
}

jbx::ui::Document* UiTest::push_document(const std::string& body, bool show) {
    return jbx::ui::jbx_ui_push_document(
        std::make_unique<jbx::ui::Document>("<rml><head></head><body>" + body + "</body></rml>"),
        show, false);
}

jbx::ui::Document* UiTest::push_styled(const std::string& body) {
    const std::string rml =
        "<rml><head><link type=\"text/rcss\" href=\"res/rml/tabbing.rcss\"/>"
        "<link type=\"text/rcss\" href=\"res/rml/window.rcss\"/></head><body>" +
        body + "</body></rml>";
    return jbx::ui::jbx_ui_push_document(
        std::make_unique<jbx::ui::Document>(jbx::ui::rewrite_rml(rml.c_str())), true, false);
}

std::string UiTest::resource_dir() {
    return g_resources;
}

void UiTest::present_for(int ms) {
    const uint64_t end = SDL_GetTicksNS() + uint64_t(ms) * 1000000;
    while (SDL_GetTicksNS() < end) {
        prism_update();
        jbx_ui_frame();
        if (prism_begin_frame())
            prism_end_frame();
    }
}

ScreenCheck UiTest::check_until_passed(const std::vector<Rml::ElementDocument*>& documents,
                                       const std::string& tag, jbx_test::Picture* picture) {
    const std::string dir = make_temp_dir(tag);
    char title[128];
    snprintf(title, sizeof title, "Gala Crossing \xE2\x80\x94 Native Port %s", build_version());
    ScreenCheck check;
    jbx_test::Picture shot;
    // The frame rate on a CPU adapter follows the machine's load: fades may still run.
    for (int attempt = 0; attempt < 20 && !check.passed(); ++attempt) {
        present_for(attempt == 0 ? 600 : 200);
        shot = jbx_test::screenshot(getenv("DISPLAY"), dir, title, kWidth, kHeight);
        if (shot.width != kWidth)
            continue;
        check = check_screen(shot, documents);
    }
    if (picture)
        *picture = std::move(shot);
    return check;
}

std::vector<Rml::ElementDocument*>
UiTest::under_overlay(std::vector<Rml::ElementDocument*> documents) {
    for (auto& d : jbx::ui::jbx_ui_overlay_stack())
        documents.push_back(d->document());
    return documents;
}

void UiAdapterTest::SetUp() {
    start_layer(std::string(GetParam()) == "sv" ? jbx_test::CpuAdapter::Vulkan
                                                : jbx_test::CpuAdapter::OpenGLES);
    UiTest::SetUp();
}

std::string describe(const ScreenCheck& check) {
    return std::to_string(check.wrong) + " wrong of " + std::to_string(check.background) + " + " +
           std::to_string(check.ink) + " pixels; first " + check.first;
}

} // namespace uitest
