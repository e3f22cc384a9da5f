#include "tests/ui/program_fixture.h"

#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"
#include "tests/ui/screen_check.h"
#include "ui/screens/launcher_menu.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace uitest {

namespace fs = std::filesystem;

namespace {
std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The time in the program's last whole "picture held" line (-1 for none): the window shows
// a picture that holds every event the program read by then, and stays until the next draw.
int64_t last_hold(const std::string& output) {
    const size_t length = std::strlen(jbx::ui::kPictureHeldLine);
    for (size_t at = output.rfind(jbx::ui::kPictureHeldLine); at != std::string::npos;
         at = at ? output.rfind(jbx::ui::kPictureHeldLine, at - 1) : std::string::npos) {
        const char* digits = output.c_str() + at + length;
        char* stop = nullptr;
        const long long t = std::strtoll(digits, &stop, 10);
        if (stop != digits && *stop == '\n')
            return t;
    }
    return -1;
}
} // namespace

ProgramOnDisplay::~ProgramOnDisplay() {
    program_.reset();
    presents_.stop();
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
}

std::string ProgramOnDisplay::prepare(const std::string& tag, bool pack) {
#if !defined(JBX_PROGRAM_PATH) || !defined(JBX_CONTENT_PACK_DIR)
    (void)tag;
    (void)pack;
    return "the program is not built";
#else
    if (shell("command -v xdotool").empty() || shell("command -v xprop").empty())
        return "xdotool or xprop is missing (scripts/setup-deps.sh installs them)";
    // Room for the window whatever size a case gives it.
    xvfb_ = xvfb_start("1920x1200x24", &display_);
    if (xvfb_ < 0)
        return kNoDisplay;
    dir_ = make_temp_dir(tag);
    const fs::path bin = fs::path(JBX_PROGRAM_PATH).parent_path();
    fs::copy_file(JBX_PROGRAM_PATH, dir_ + "/jbx");
    fs::copy(bin / "res", dir_ + "/res", fs::copy_options::recursive);
    if (pack) {
        fs::create_directories(dir_ + "/content");
        fs::copy(JBX_CONTENT_PACK_DIR, dir_ + "/content/TQ4K58", fs::copy_options::recursive);
    }
    return {};
#endif
}

void ProgramOnDisplay::use_test_font() {
    ASSERT_TRUE(install_test_font(dir_ + "/res/fonts"));
}

std::string ProgramOnDisplay::case_tag() {
    std::string tag = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : tag)
        c = c == '/' ? '_' : c;
    return tag;
}

void ProgramOnDisplay::start(jbx_test::CpuAdapter adapter, const std::vector<std::string>& args,
                             const std::vector<std::string>& extra) {
    const bool vulkan = adapter == jbx_test::CpuAdapter::Vulkan;
    std::vector<std::string> env = {"DISPLAY=" + display_, "JBX_ALLOW_CPU_ADAPTER=1",
                                    std::string("JBX_GPU_BACKEND=") + (vulkan ? "vulkan" : "opengles"),
                                    "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir_ + "/cache"};
    if (vulkan)
        env.push_back(std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD);
    env.insert(env.end(), extra.begin(), extra.end());
    window_.clear();
    presents_.stop();
    input_at_ = now_ns();
    program_ = std::make_unique<ProgramChild>((dir_ + "/jbx").c_str(), dir_, args, env);
}

std::string ProgramOnDisplay::output() const {
    return program_ ? program_->output() : std::string();
}

bool ProgramOnDisplay::wait_for(const std::string& text, int seconds, int times) {
    return program_ && program_->wait_for(text, times, seconds);
}

std::string ProgramOnDisplay::x(const std::string& command) {
    return shell("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
}

const std::string& ProgramOnDisplay::window(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (window_.empty() && program_ && std::chrono::steady_clock::now() < end) {
        // The program's only mapped window; SDL may make an unmapped helper first.
        window_ = x("xdotool search --onlyvisible --pid " + std::to_string(program_->pid()) +
                    " | head -1");
        if (window_.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return window_;
}

std::string ProgramOnDisplay::window_name() {
    return x("xdotool getwindowname " + window());
}

std::string ProgramOnDisplay::window_property(const std::string& name, const std::string& fields) {
    return x("xprop -id " + window() + " -notype 32c " + name + " | cut -d, -f" + fields);
}

void ProgramOnDisplay::keys(const std::string& names, int delay_ms) {
    x("xdotool windowfocus --sync " + window() + " key --delay " + std::to_string(delay_ms) + " " +
      names);
    input_at_ = now_ns();
}

void ProgramOnDisplay::click(uint32_t px, uint32_t py, int button) {
    x("xdotool mousemove --sync --window " + window() + " " + std::to_string(px) + " " +
      std::to_string(py) + " sleep 0.2 click " + std::to_string(button));
    input_at_ = now_ns();
}

jbx_test::Picture ProgramOnDisplay::shot() {
    return jbx_test::screenshot_of(display_, dir_, window(), width, height);
}

jbx_test::Picture ProgramOnDisplay::shot_until(const std::function<bool(const jbx_test::Picture&)>& done,
                                               int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    jbx_test::Picture p;
    do {
        p = shot();
        if (p.width == width && done(p))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return p;
}

jbx_test::Picture ProgramOnDisplay::shot_settled(
    const std::function<bool(const jbx_test::Picture&)>& done, int seconds) {
    if (!presents_.watching() && !window().empty() &&
        !presents_.watch(display_, uint32_t(std::stoul(window_))))
        ADD_FAILURE() << "no DAMAGE extension on " << display_ << " to see the frames by";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    jbx_test::Picture p, last;
    // Alike pictures in a row: the draws counted after the first of them was taken, and how
    // many of them were taken in one hold of the program's picture with no draw between.
    int alike = 0, drawn_from = 0, still = 0, still_drawn = 0;
    int64_t still_hold = -1;
    do {
        const int drawn = presents_.count();
        const int64_t hold = last_hold(output());
        p = shot();
        const bool same = p.width == width && done(p) && p.rgb == last.rgb;
        if (same) {
            ++alike;
        } else {
            alike = 0;
            drawn_from = presents_.count();
        }
        if (same && hold == still_hold && drawn == still_drawn) {
            ++still;
        } else {
            still = 0;
            still_hold = hold;
            still_drawn = drawn;
        }
        if (alike >= 2 && (drawn - drawn_from >= 2 || !presents_.watching()))
            break;
        // A hold that began after the last keys or click: no draw will come to count.
        if (still >= 2 && still_hold >= input_at_)
            break;
        last = p;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    } while (std::chrono::steady_clock::now() < end);
    return p;
}

void ProgramOnDisplay::save(const jbx_test::Picture& picture, const std::string& name) const {
    if (picture.width == 0)
        return;
    const std::string raw = dir_ + "/" + name + ".rgb";
    if (FILE* f = fopen(raw.c_str(), "wb")) {
        fwrite(picture.rgb.data(), 1, picture.rgb.size(), f);
        fclose(f);
    }
    shell("convert -size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
          " -depth 8 rgb:" + raw + " " + dir_ + "/" + name + ".png && rm -f " + raw);
}

int count_colour(const jbx_test::Picture& picture, uint32_t rgb) {
    int n = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            n += picture.rgb_at(x, y) == rgb;
    return n;
}

void ProgramTest::SetUp() {
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "pictures are the normal build's";
    const std::string why = run.prepare(ProgramOnDisplay::case_tag(), with_pack);
    if (why == ProgramOnDisplay::kNoDisplay)
        FAIL() << why;
    if (!why.empty())
        GTEST_SKIP() << why;
}

std::string adapter_case_name(const testing::TestParamInfo<jbx_test::CpuAdapter>& info) {
    return jbx_test::cpu_adapter_short_name(info.param);
}

} // namespace uitest
