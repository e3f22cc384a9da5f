// The program itself on the file-select screen (JBX_BOOT_TO=filesel) under Xvfb, with its
// card a GCI folder in an empty working folder: a name typed over both key pages, with the
// box screen's and the name entry's pictures on the OpenGL ES CPU adapter (loaded from
// states the typing run takes); on the null GPU backend a fresh card's save read back from
// the GCI file, a saved card played without a rewrite, a run killed during the new file's
// save, and a broken box and banner repaired.
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {
using jbx_test::Picture;
namespace fs = std::filesystem;
constexpr char kTitle[] = "dezodevev [jbx-native]";
constexpr uint32_t kW = 1280, kH = 960;
constexpr char kGci[] = "saves/USA/Card A/58-TQ4K-GALACRS.gci";
constexpr char kModeSelect[] = "[EVENT] ovl.call=mdseldll num=93";
// A every 30 ticks from the start: past the boot screens, then on whatever file select asks.
constexpr char kAEvery30[] = "period:30;timeout:1000000;pressuntil:a/ovl.call/mdseldll";

// The save file as the card keeps it: a 64-byte directory entry, then the 40960-byte image.
struct SaveFile {
    std::vector<uint8_t> bytes;
    static constexpr size_t kEntry = 64, kImage = 40960;
    static constexpr uint32_t kBox[6] = {0x2042, 0x2CF4, 0x39A6, 0x6000, 0x6CB2, 0x7964};
    static constexpr uint32_t kBoxSize = 3250;

    static SaveFile read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})};
    }
    bool whole() const { return bytes.size() == kEntry + kImage; }
    std::string text(size_t at, size_t n) const {
        return std::string(bytes.begin() + static_cast<long>(at),
                           bytes.begin() + static_cast<long>(at + n));
    }
    uint16_t be16(size_t at) const { return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]); }
    const uint8_t* image() const { return bytes.data() + kEntry; }
    const uint8_t* box(int b) const { return image() + kBox[b]; }
    // The complement of the byte sum, low 16 bits.
    static uint16_t sum(const uint8_t* p, size_t n) {
        uint32_t s = 0;
        for (size_t i = 0; i < n; ++i)
            s += p[i];
        return static_cast<uint16_t>(~s);
    }
    bool header_sum_holds() const { return be16(kEntry + 0x2040) == sum(image(), 0x2040); }
    bool box_sum_holds(int b) const {
        return be16(kEntry + kBox[b] + kBoxSize - 2) == sum(box(b), kBoxSize - 2);
    }
    bool backups_equal() const {
        for (int b = 0; b < 3; ++b)
            if (memcmp(box(b), box(b + 3), kBoxSize) != 0)
                return false;
        return true;
    }
    std::string name(int b) const { return reinterpret_cast<const char*>(box(b) + 0x10); }
};

int count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

std::string tail(const std::string& out) {
    return out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

class FileSelProgram : public testing::Test {
  protected:
    void SetUp() override {
        display_ = xvfb_display();
        ASSERT_FALSE(display_.empty()) << "no Xvfb";
        dir_ = make_temp_dir("filesel_program");
    }
    // The program in the working folder (or `dir`), routed to file select, with the input
    // script; on the null GPU backend unless it is `on_adapter` for pictures; `extra` is added.
    std::unique_ptr<ProgramChild> start(const std::string& script, bool on_adapter = false,
                                        const std::vector<std::string>& extra = {},
                                        const std::string& dir = "") {
        const std::string in = dir.empty() ? dir_ : dir;
        std::vector<std::string> env = {"DISPLAY=" + display_, "JBX_ALLOW_CPU_ADAPTER=1",
                                        "JBX_GPU_BACKEND=opengles", "JBX_BOOT_TO=filesel",
                                        "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + in + "/cache"};
        env.insert(env.end(), extra.begin(), extra.end());
        return std::make_unique<ProgramChild>(
            JBX_PROGRAM_PATH, in, std::vector<std::string>{"2000000", "--input-script", script},
            jbx_test::program_env(env, on_adapter));
    }
    // A run with A every 30 ticks to the call of mode select; what it printed.
    std::string run_to_mode_select() {
        auto jbx = start(kAEvery30);
        EXPECT_TRUE(jbx->wait_for(kModeSelect, 1, 400)) << tail(jbx->output());
        jbx->stop(SIGKILL);
        return jbx->output();
    }
    SaveFile save() const { return SaveFile::read(fs::path(dir_) / kGci); }
    void check_pictures(const std::string& state);
    // The screen of the state `<state>.<n>` on the OpenGL ES adapter, in a folder of its own,
    // until `done` holds for its picture (for at most `seconds`); the last picture taken.
    Picture loaded_shot(const std::string& state, int n, int seconds,
                        const std::function<bool(const Picture&)>& done);
    std::string display_, dir_;
};

bool is(const Picture& p, uint32_t x, uint32_t y, uint32_t rgb) {
    return p.rgb_at(x, y) == rgb;
}

// The bounding box of the pixels of one colour.
struct Rect {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};
Rect extent(const Picture& p, uint32_t rgb) {
    Rect r;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            if (p.rgb_at(x, y) == rgb) {
                r.x0 = std::min(r.x0, int(x));
                r.y0 = std::min(r.y0, int(y));
                r.x1 = std::max(r.x1, int(x));
                r.y1 = std::max(r.y1, int(y));
            }
    return r;
}

constexpr uint32_t kHand = 0xFF00FF, kHighlight = 0xFFFF00, kWinInside = 0x003736;

// Window pixel of a point of the 576 x 480 screen (each EFB pixel is 2 x 2).
uint32_t wx(double x) {
    return static_cast<uint32_t>(x * 1280.0 / 576.0);
}
uint32_t wy(double y) {
    return static_cast<uint32_t>(y * 2);
}

} // namespace

// The box screen, then the name entry: its hand and highlight on key 'A' and, one push
// right, on 'B'; then A, up, A, left, A, right, down, right, A (page 1), up, A, START, A
// type 'A', 'o', 0xC3 and the icon 0x0E06.
TEST_F(FileSelProgram, ShowsTheBoxScreenAndTheEntryAndTypesOverBothPages) {
    // The road on the null backend; for the pictures it takes a state at each screen they
    // look at: the box screen's sound, the entry's first key sound and the next one.
    const std::string state = dir_ + "/screen.jbxstate";
    std::vector<std::string> states;
    if (jbx_test::kProgramPictures)
        states = {"JBX_SAVESTATE_PATH=" + state,
                  "JBX_SAVESTATE_SAVE_AT_EVENTS=se.play/1167,se.play/0,se.play/0"};
    auto jbx = start("period:30;timeout:1000000;pressuntil:a/ovl.start/fileseldll;"
                     "waitev:se.play/1167;wait:450;press:a;waitev:se.play/0;wait:300;"
                     "stick:right;wait:300;stick:left;wait:20;"
                     "press:a;wait:20;stick:up;wait:20;press:a;wait:20;stick:left;wait:20;"
                     "press:a;wait:20;stick:right;wait:20;stick:down;wait:20;stick:right;wait:20;"
                     "press:a;wait:30;stick:up;wait:20;press:a;wait:20;press:start;wait:20;"
                     "press:a;waitev:ovl.call/mdseldll",
                     false, states);
    ASSERT_TRUE(jbx->wait_for(kModeSelect, 1, 400)) << tail(jbx->output());
    jbx->stop(SIGKILL);
    const std::string out = jbx->output();
    // The page turns after the box's A, three characters and the page key.
    size_t check = out.find("[EVENT] se.play=1167 ");
    size_t page = out.find("[EVENT] se.play=1162 ");
    ASSERT_NE(page, std::string::npos) << tail(out);
    ASSERT_LT(check, page);
    EXPECT_EQ(count(out.substr(check, page - check), "[EVENT] se.play=1 "), 1 + 3 + 1) << tail(out);
    SaveFile f = save();
    ASSERT_TRUE(f.whole());
    EXPECT_EQ(f.name(0), std::string("Ao\xC3\x0E\x06"));
    EXPECT_TRUE(f.box_sum_holds(0));
    if (jbx_test::kProgramPictures) {
        for (int n = 0; n < 3; ++n)
            ASSERT_NE(out.find("[SAVESTATE] captured " + state + "." + std::to_string(n)),
                      std::string::npos)
                << n << "\n" << tail(out);
        check_pictures(state);
    }
}

Picture FileSelProgram::loaded_shot(const std::string& state, int n, int seconds,
                                    const std::function<bool(const Picture&)>& done) {
    const std::string dir = make_temp_dir("filesel_screen");
    const std::string file = state + "." + std::to_string(n);
    // The run keeps its own script, which only waits, over the typing road's, whose next
    // press would end the screen after a fixed number of ticks.
    auto jbx = start("wait:10000000", true,
                     {"JBX_SAVESTATE_PATH=" + file, "JBX_SAVESTATE_LOAD_AT_TICK=10",
                      "JBX_SAVESTATE_KEEP_SCRIPT=1"},
                     dir);
    if (!jbx->wait_for("[SAVESTATE] restored " + file, 1, 120)) {
        ADD_FAILURE() << "state " << n << " not loaded\n" << tail(jbx->output());
        return {};
    }
    return jbx_test::screenshot_until(display_, dir, kTitle, kW, kH, seconds, done);
}

// The box screen's window, then the entry's hand and highlight on 'A' and, after one push
// right, on 'B': each loaded from its state.
void FileSelProgram::check_pictures(const std::string& state) {
    // The main window (16, 360, 544 x 80) shows its frame's inside tile left and right of
    // the centred prompt: the centres of tiles in columns 2-3 and 30-31, rows 1-3.
    std::string first;
    auto window_shown = [&](const Picture& p) {
        for (int col : {2, 3, 30, 31})
            for (int row : {1, 2, 3}) {
                uint32_t x = wx(16 + 16 * col + 8), y = wy(360 + 16 * row + 8);
                if (!is(p, x, y, kWinInside)) {
                    first = "tile " + std::to_string(col) + "," + std::to_string(row) + " is " +
                            std::to_string(p.rgb_at(x, y));
                    return false;
                }
            }
        return true;
    };
    Picture boxes = loaded_shot(state, 0, 90, window_shown);
    ASSERT_EQ(boxes.width, kW) << "no screenshot of the box screen";
    EXPECT_TRUE(window_shown(boxes)) << first;

    // The entry opens on key 'A' (80, 140): the hand's 16 x 16 about (104, 128), the
    // highlight's 24 x 24 about (90, 152).
    auto at_key = [&](double kx, double ky) {
        return [=, &first](const Picture& p) {
            Rect hand = extent(p, kHand), light = extent(p, kHighlight);
            first = "hand " + std::to_string(hand.x0) + "," + std::to_string(hand.y0) + " " +
                    std::to_string(hand.w()) + "x" + std::to_string(hand.h()) + ", highlight " +
                    std::to_string(light.x0) + "," + std::to_string(light.y0) + " " +
                    std::to_string(light.w()) + "x" + std::to_string(light.h());
            auto near = [](int v, double want, double slack) { return std::abs(v - want) <= slack; };
            return near(hand.x0, wx(kx + 24 - 8), 1.5) && near(hand.y0, wy(ky - 12 - 8), 1.5) &&
                   near(hand.w(), 35.5, 1.5) && near(hand.h(), 32, 1.5) &&
                   near(light.x0, wx(kx + 10 - 12), 1.5) && near(light.y0, wy(ky + 12 - 12), 1.5) &&
                   near(light.w(), 53.3, 1.5) && near(light.h(), 48, 1.5);
        };
    };
    Picture on_a = loaded_shot(state, 1, 60, at_key(80, 140));
    ASSERT_EQ(on_a.width, kW) << "no screenshot of the entry";
    EXPECT_TRUE(at_key(80, 140)(on_a)) << first;
    Picture on_b = loaded_shot(state, 2, 60, at_key(110, 140));
    EXPECT_TRUE(at_key(110, 140)(on_b)) << first;
    EXPECT_NEAR(extent(on_b, kHand).x0 - extent(on_a, kHand).x0, 66.7, 1.5);
    EXPECT_NEAR(extent(on_b, kHighlight).x0 - extent(on_a, kHighlight).x0, 66.7, 1.5);
}

// A fresh card: set-up, the check, the save of box 0 with the typed name, mode select;
// the next run plays that box (A on box 0, A on play) and leaves the file as it was.
TEST_F(FileSelProgram, AFreshCardIsSavedAndTheNextRunPlaysItWithoutARewrite) {
    std::string out = run_to_mode_select();
    size_t setup = out.find("******* FileSelect ObjectSetup *********");
    size_t check = out.find("[EVENT] se.play=1167 ");
    size_t saving = out.find("[EVENT] se.play=1165 ");
    size_t call = out.find(kModeSelect);
    ASSERT_NE(call, std::string::npos) << tail(out);
    EXPECT_LT(setup, check);
    EXPECT_LT(check, saving);
    EXPECT_LT(saving, call);
    // Eight A fill the name and leave the cursor on the end key; the ninth ends it.
    EXPECT_EQ(count(out.substr(check, saving - check), "[EVENT] se.play=1 "), 1 + 8);

    SaveFile f = save();
    ASSERT_TRUE(f.whole()) << f.bytes.size();
    EXPECT_EQ(f.text(0, 4), "TQ4K");
    EXPECT_EQ(f.text(4, 2), "58");
    EXPECT_EQ(f.text(8, 8), std::string("GALACRS\0", 8));
    EXPECT_EQ(f.be16(0x38), 5);
    EXPECT_NE(f.text(64, 5), "ERASE");
    EXPECT_TRUE(f.header_sum_holds());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.box(0)), 4), "SAVE");
    EXPECT_EQ(f.name(0), "AAAAAAAA");
    EXPECT_TRUE(f.box_sum_holds(0));
    for (int b = 1; b < 3; ++b)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.box(b)), 4), "EMPT") << b;
    EXPECT_TRUE(f.backups_equal());

    const auto written = fs::last_write_time(fs::path(dir_) / kGci);
    out = run_to_mode_select();
    EXPECT_NE(out.find(kModeSelect), std::string::npos) << tail(out);
    EXPECT_EQ(out.find("[EVENT] se.play=1165 "), std::string::npos);
    EXPECT_EQ(save().bytes, f.bytes);
    EXPECT_EQ(fs::last_write_time(fs::path(dir_) / kGci), written);
}

// Killed as the new file's save starts: the card holds no file, a created file whose mark
// is not yet written (all zeros), a file still marked "ERASE" or a whole save, and the
// next run gets to mode select having saved. The script stops the program at the frame
// after the save's sound, where the card is not yet written (its writes come some ticks
// later, in one frame): a kill that came after them would leave a saved card, which the
// next run plays without saving.
TEST_F(FileSelProgram, ARunKilledDuringTheNewFilesSaveLeavesACardTheNextRunSaves) {
    {
        auto jbx = start("period:30;timeout:1000000;pressuntil:a/se.play/1165;stop:self");
        ASSERT_TRUE(jbx->wait_for("[TEST] input-script: stopping the program", 1, 400))
            << tail(jbx->output());
        EXPECT_NE(jbx->output().find("[EVENT] se.play=1165 "), std::string::npos);
        jbx->stop(SIGKILL);
    }
    if (fs::exists(fs::path(dir_) / kGci)) {
        SaveFile f = save();
        ASSERT_TRUE(f.whole()) << f.bytes.size();
        const bool unmarked = std::all_of(f.image(), f.image() + SaveFile::kImage,
                                          [](uint8_t b) { return b == 0; });
        if (!unmarked && f.text(64, 5) != "ERASE") {
            EXPECT_TRUE(f.header_sum_holds());
            EXPECT_TRUE(f.box_sum_holds(0));
        }
    }
    std::string out = run_to_mode_select();
    EXPECT_NE(out.find("[EVENT] se.play=1165 "), std::string::npos) << tail(out);
    SaveFile f = save();
    ASSERT_TRUE(f.whole());
    EXPECT_NE(f.text(64, 5), "ERASE");
    EXPECT_TRUE(f.header_sum_holds());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.box(0)), 4), "SAVE");
    EXPECT_TRUE(f.box_sum_holds(0));
}

// B on the box screen: the cancel sound, back one level to the title, nothing written.
TEST_F(FileSelProgram, BOnTheBoxScreenGoesBackToTheTitleAndWritesNothing) {
    auto jbx = start("period:30;timeout:1000000;pressuntil:a/ovl.start/fileseldll;"
                     "pressuntil:b/ovl.start/bootdll");
    ASSERT_TRUE(jbx->wait_for("objman>Ovl Return 1=0(1)", 1, 400)) << tail(jbx->output());
    jbx->stop(SIGKILL);
    const std::string out = jbx->output();
    EXPECT_NE(out.find("[EVENT] se.play=3 "), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(dir_) / kGci));
}

// A saved card broken on disk between runs: first box 0's sum (its backup still good),
// then only the banner area. Each run repairs the card and goes on to mode select.
TEST_F(FileSelProgram, ABrokenBoxAndABrokenBannerAreRepairedOnTheCard) {
    ASSERT_NE(run_to_mode_select().find(kModeSelect), std::string::npos);
    const fs::path path = fs::path(dir_) / kGci;
    SaveFile saved = save();
    ASSERT_TRUE(saved.whole());
    auto poke = [&](size_t image_at) {
        SaveFile f = save();
        f.bytes[SaveFile::kEntry + image_at] ^= 0x5A;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<long>(f.bytes.size()));
    };

    poke(SaveFile::kBox[0] + 40);
    std::string out = run_to_mode_select();
    EXPECT_NE(out.find("Box0 Broken!"), std::string::npos) << tail(out);
    SaveFile f = save();
    ASSERT_TRUE(f.whole());
    EXPECT_TRUE(f.backups_equal());
    EXPECT_TRUE(f.header_sum_holds());
    for (int b = 0; b < 6; ++b)
        EXPECT_TRUE(f.box_sum_holds(b)) << b;
    EXPECT_TRUE(std::equal(f.bytes.begin() + SaveFile::kEntry, f.bytes.end(),
                           saved.bytes.begin() + SaveFile::kEntry));

    poke(0x100);
    out = run_to_mode_select();
    EXPECT_NE(out.find("IconBanner Area Broken!"), std::string::npos) << tail(out);
    EXPECT_EQ(out.find("Box0 Broken!"), std::string::npos);
    f = save();
    ASSERT_TRUE(f.whole());
    EXPECT_TRUE(f.header_sum_holds());
    EXPECT_TRUE(std::equal(f.bytes.begin() + SaveFile::kEntry + SaveFile::kBox[0], f.bytes.end(),
                           saved.bytes.begin() + SaveFile::kEntry + SaveFile::kBox[0]));
}
// A save cut by one byte between runs cannot be used: file select says the card is
// damaged and offers its repair; the player (A: play without saving) goes on to mode
// select and the file stays as it was.
TEST_F(FileSelProgram, ASaveCutByOneByteIsAnsweredByTheRepairQuestion) {
    ASSERT_NE(run_to_mode_select().find(kModeSelect), std::string::npos);
    const fs::path path = fs::path(dir_) / kGci;
    SaveFile cut = save();
    ASSERT_TRUE(cut.whole());
    cut.bytes.pop_back();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(cut.bytes.data()), static_cast<long>(cut.bytes.size()));
    const std::string out = run_to_mode_select();
    EXPECT_NE(out.find(kModeSelect), std::string::npos) << tail(out);
    EXPECT_NE(out.find("' cannot be used; the card is reported as damaged"), std::string::npos)
        << tail(out);
    EXPECT_EQ(out.find("Failed to create file"), std::string::npos) << tail(out);
    EXPECT_EQ(save().bytes, cut.bytes);
}
// A second program started on the same card folder while the first plays says so and
// runs without the card, so that neither overwrites the other's saves.
TEST_F(FileSelProgram, ASecondProgramOnTheSameCardRunsWithoutIt) {
    auto first = start(kAEvery30);
    ASSERT_TRUE(first->wait_for("[CARD] slot A wired", 1, 400)) << tail(first->output());
    auto second = start(kAEvery30);
    EXPECT_TRUE(second->wait_for("is in use by another program: this run has no card and saves "
                                 "nothing",
                                 1, 400))
        << tail(second->output());
    EXPECT_TRUE(second->wait_for("[CARD] self-probe slot A: result=-3 ", 1, 60))
        << tail(second->output());
    second->stop(SIGKILL);
    first->stop(SIGKILL);
    EXPECT_EQ(first->output().find("in use by another program"), std::string::npos);
}
#endif
