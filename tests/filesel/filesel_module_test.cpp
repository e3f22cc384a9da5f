// The file select as the game runs it: the main loop over the fake console on the
// build's content pack enters overlay 3 and the screen runs to mode select or back,
// with its card a GCI folder in a scratch working folder; the file is read back by the
// test's own reader of the GCI layout.
#include "runtime/frame/event_log.h"
#include "runtime/frame/run_state.h"
#include "src/REL/fileseldll/filesel.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/save.h"
#include "src/game/scene3d/emitter.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/null/shims_manual.h"
#include "tests/support/test_process.h"
#include "tests/game/fake_console.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <map>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct OvlCall {
    int32_t overlay;
    int16_t unload;
    int32_t event;
    uint32_t status;
};
std::vector<OvlCall> s_calls;
struct Copy {
    int32_t x, y, w, h;
    uint32_t format;
    void* dest;
    uint32_t frame;
};
std::vector<Copy> s_copies;
// Sparkle placements that missed the bookmark object's matrix applied to their offset.
int32_t s_sparkles_placed, s_sparkles_off;
// The screen as its last frame before the exit's clean-up left it.
struct Seen {
    void* capture[FILESEL_RECORDS];
    int32_t plate_shows_capture;
    int32_t sparkle_frames; // frames with all five sparkles shown
    uint8_t card_colour[3][2][3]; // box 0's cards: material 0's two colour triples
    int32_t depth_resets[2];      // by camera, while the screen runs
};
Seen s_seen;
void look() {
    if (omCurrentOvlGet() != 3 || !FileSelBox[0].captureBuf)
        return;
    s_seen.plate_shows_capture = 0;
    for (int16_t b = 0; b < FILESEL_RECORDS; ++b) {
        const FILESELBOX& rec = FileSelBox[b];
        s_seen.capture[b] = rec.captureBuf;
        s_seen.plate_shows_capture +=
            rec.plateAnim >= 0 && rec.capture && Ky3DTexAnim[rec.plateAnim].anim == rec.capture;
    }
    for (int c = 0; c < 3; ++c)
        if (KY3DMODEL* m = Ky3DModelLive("look", FileSelBox[0].card[c]); m && m->vxm->materialNum) {
            memcpy(s_seen.card_colour[c][0], m->vxm->material[0].ambColor, 3);
            memcpy(s_seen.card_colour[c][1], m->vxm->material[0].matColor, 3);
        }
    int shown = 0;
    for (int16_t e : FileSelSparkle)
        if (Ky3DEmitter* em = e >= 0 ? Ky3DEmitterGet(e) : nullptr)
            shown += !(em->attr & KY3D_EMITTER_STOP);
    s_seen.sparkle_frames += shown == FILESEL_SPARKLES;
}
std::vector<uint32_t> s_modes;
std::function<bool(int32_t)> s_hook;
bool s_entered;
// The button pressed every 30 frames.
uint16_t s_button = 0x100;
// Frames the run goes on after mode select is called.
int32_t s_after;

void on_boundary(int32_t count) {
    jbx_tick_count = static_cast<uint32_t>(count);
    fake::get().pads[0].buttons = count % 30 == 0 ? s_button : 0;
    if (!s_entered && omCurrentOvlGet() >= 0 && omOvlPendingGet() < 0) {
        s_entered = true;
        omOvlCallEx(3, 1, 0, 0);
    }
    look();
    if (s_hook && !s_hook(count))
        throw fake::stop_loop{};
}

uint16_t be16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}
uint16_t sum(const uint8_t* p, size_t n) {
    uint32_t s = 0;
    for (size_t i = 0; i < n; ++i)
        s += p[i];
    return static_cast<uint16_t>(~s);
}
} // namespace

extern "C" {
int64_t __wrap_OSGetTick(void) {
    return int64_t{fake::get().boundaries} * (OS_TIMER_CLOCK / 60);
}
void __real_Ky3DScreenCopyTex(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format,
                              int32_t half, void* dest);
void __wrap_Ky3DScreenCopyTex(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t format,
                              int32_t half, void* dest) {
    s_copies.push_back({x, y, w, h, format, dest, static_cast<uint32_t>(fake::get().boundaries)});
    __real_Ky3DScreenCopyTex(x, y, w, h, format, half, dest);
}
void __real_Ky3DCameraRestore(int32_t slot);
void __wrap_Ky3DCameraRestore(int32_t slot) {
    if (omCurrentOvlGet() == 3 && Ky3DCameraNo >= 0 && Ky3DCameraNo < 2)
        ++s_seen.depth_resets[Ky3DCameraNo];
    __real_Ky3DCameraRestore(slot);
}
void __real_Ky3DEffPosSet(int16_t e, float x, float y, float z);
void __wrap_Ky3DEffPosSet(int16_t e, float x, float y, float z) {
    // The sparkle process places effect i at the chosen bookmark's frame object times
    // its offset; box 0 is the one chosen.
    static const float kOffset[FILESEL_SPARKLES][2] = {{0, 0}, {40, 10}, {-40, 10}, {20, -40}, {-20, -40}};
    for (int i = 0; i < FILESEL_SPARKLES; ++i)
        if (FileSelSparkle[i] == e) {
            Mtx34 m;
            ObjPosGet(FileSelBox[0].bookmark, "siori_fix02-siori_waku", m);
            Vec3 off{kOffset[i][0], kOffset[i][1], 0}, want;
            PSMTXMultVec(m, &off, &want);
            ++s_sparkles_placed;
            s_sparkles_off += std::fabs(want.x - x) + std::fabs(want.y - y) + std::fabs(want.z - z) > 0.01f;
        }
    __real_Ky3DEffPosSet(e, x, y, z);
}
void __real_vrxSysSetOutputMode(uint32_t mode);
void __wrap_vrxSysSetOutputMode(uint32_t mode) {
    s_modes.push_back(mode);
    __real_vrxSysSetOutputMode(mode);
}
void __real_omOvlCallEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
void __wrap_omOvlCallEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status) {
    s_calls.push_back({overlay, unload, event, status});
    __real_omOvlCallEx(overlay, unload, event, status);
}
}

class FileSelModule : public testing::Test {
  protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = make_temp_dir("filesel_module");
        fs::current_path(dir_);
        s_calls.clear();
        s_modes.clear();
        s_entered = false;
        s_button = 0x100;
        s_after = 0;
    }
    void TearDown() override {
        s_hook = nullptr;
        fs::current_path(old_);
    }
    // What a run leaves behind, carried out of its child process.
    struct Result {
        OvlCall last{-1, 0, 0, 0};
        int32_t calls = 0, to_mode_select = 0;
        uint32_t mode = 0xFFFFFFFF;
        uint32_t enable = 0;
        GWCOMMON common{}, defaults{};
        int32_t hooks_named = 0, missing_named = -1;
        Seen seen{};
        int32_t sparkles_placed = 0, sparkles_off = 0;
        FILESELRIPPLE ripple[FILESEL_RIPPLES] = {};
    };
    // Runs the game from its start, in a child process of its own (a game starts once
    // per process), until mode select is called or the screen has gone (or limit
    // frames pass); returns what it printed.
    std::string run(int32_t limit = 6000) {
        std::string out_path = dir_ + "/run.out", res_path = dir_ + "/run.res";
        std::string copies_path = dir_ + "/run.copies";
        forked_runs_at_once(1, [&](int) {
            s_hook = [](int32_t) {
                for (const OvlCall& c : s_calls)
                    if (c.overlay == 93 && s_after-- <= 0)
                        return false;
                return !(s_entered && omCurrentOvlGet() != 3 && omCurrentOvlGet() >= 0 &&
                         omOvlPendingGet() < 0 && fake::get().boundaries > 200);
            };
            fake::reset();
            fake::fresh_arena();
            os_clock_init();
            fake::get().pads[0].err = 0;
            fake::get().on_boundary = on_boundary;
            s_entered = false;
            s_copies.clear();
            s_sparkles_placed = s_sparkles_off = 0;
            s_seen = Seen{};
            fake::get().stop_after = limit;
            testing::internal::CaptureStdout();
            fake::run_game_main();
            std::string out = testing::internal::GetCapturedStdout();
            Result r;
            r.calls = static_cast<int32_t>(s_calls.size());
            for (const OvlCall& c : s_calls) {
                r.last = c;
                r.to_mode_select += c.overlay == 93;
            }
            if (!s_modes.empty())
                r.mode = s_modes.back();
            r.enable = KySaveEnableGet();
            r.common = GwCommon;
            r.defaults = GwCommonDefault;
            for (int16_t b = 0; b < FILESEL_RECORDS; ++b)
                r.hooks_named += FileSelBox[b].hasCardHook;
            // The background has no hook object: nothing is renamed.
            r.missing_named = FileSelBookmarkHookName(FileSelBgModel, 0);
            r.seen = s_seen;
            r.sparkles_placed = s_sparkles_placed;
            r.sparkles_off = s_sparkles_off;
            memcpy(r.ripple, FileSelRipple, sizeof r.ripple);
            write_file(copies_path, std::string(reinterpret_cast<const char*>(s_copies.data()),
                                                s_copies.size() * sizeof(Copy)));
            write_file(out_path, out);
            std::ofstream(res_path, std::ios::binary)
                .write(reinterpret_cast<const char*>(&r), sizeof r);
            return true;
        });
        result_ = Result{};
        std::ifstream(res_path, std::ios::binary)
            .read(reinterpret_cast<char*>(&result_), sizeof result_);
        std::string copies = read_file(copies_path);
        copies_.resize(copies.size() / sizeof(Copy));
        if (!copies_.empty())
            memcpy(copies_.data(), copies.data(), copies_.size() * sizeof(Copy));
        return read_file(out_path);
    }
    Result result_;
    std::vector<Copy> copies_;
    static std::vector<uint8_t> file() {
        std::ifstream in("saves/USA/Card A/58-TQ4K-GALACRS.gci", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    }
    static void write_gci(const std::vector<uint8_t>& gci) {
        std::ofstream out("saves/USA/Card A/58-TQ4K-GALACRS.gci", std::ios::binary);
        out.write(reinterpret_cast<const char*>(gci.data()), static_cast<long>(gci.size()));
    }
    static int count(const std::string& text, const std::string& needle) {
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }
    fs::path old_;
    std::string dir_;
};

TEST_F(FileSelModule, AFreshCardSavesANewFileInBoxZeroAndGoesToModeSelect) {
    std::string out = run();
    EXPECT_NE(out.find("******* FileSelect ObjectSetup *********\n"), std::string::npos);
    size_t check = out.find("[EVENT] se.play=1167 ");
    size_t save = out.find("[EVENT] se.play=1165 ");
    size_t call = out.find("[EVENT] ovl.call=mdseldll num=93");
    EXPECT_NE(check, std::string::npos);
    EXPECT_LT(check, save);
    EXPECT_LT(save, call) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    std::vector<uint8_t> gci = file();
    ASSERT_EQ(gci.size(), 41024u);
    // The directory entry: game code, maker, file name, block count.
    EXPECT_EQ(std::string(gci.begin(), gci.begin() + 4), "TQ4K");
    EXPECT_EQ(std::string(gci.begin() + 4, gci.begin() + 6), "58");
    EXPECT_EQ(std::string(gci.begin() + 8, gci.begin() + 15), "GALACRS");
    EXPECT_EQ(be16(gci, 0x38), 5);
    const uint8_t* image = gci.data() + 64;
    EXPECT_NE(memcmp(image, "ERASE", 5), 0);
    EXPECT_EQ(be16(gci, 64 + 0x2040), sum(image, 0x2040));
    const uint32_t box[6] = {8258, 11508, 14758, 24576, 27826, 31076};
    EXPECT_EQ(memcmp(image + box[0], "SAVE", 4), 0);
    // A every 30 ticks types eight A, which leave the cursor on the end key; the ninth ends.
    EXPECT_STREQ(reinterpret_cast<const char*>(image + box[0] + 0x10), "AAAAAAAA");
    EXPECT_EQ(be16(gci, 64 + box[0] + 3248), sum(image + box[0], 3248));
    for (int b = 1; b < 3; ++b)
        EXPECT_EQ(memcmp(image + box[b], "EMPT", 4), 0) << b;
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(memcmp(image + box[b], image + box[b + 3], 3250), 0) << b;
    EXPECT_EQ(result_.last.overlay, 93);
    EXPECT_EQ(result_.hooks_named, 4);
    EXPECT_EQ(result_.missing_named, 0);
}

TEST_F(FileSelModule, ASavedFileIsPlayedWithoutRewritingIt) {
    run();
    std::vector<uint8_t> first = file();
    ASSERT_EQ(first.size(), 41024u);
    auto written = fs::last_write_time("saves/USA/Card A/58-TQ4K-GALACRS.gci");
    // A on box 0 opens the menu (play, copy, erase) on play; A plays.
    std::string out = run();
    EXPECT_EQ(out.find("[EVENT] se.play=1165 "), std::string::npos);
    EXPECT_NE(out.find("[EVENT] ovl.call=mdseldll num=93"), std::string::npos);
    EXPECT_EQ(file(), first);
    EXPECT_EQ(fs::last_write_time("saves/USA/Card A/58-TQ4K-GALACRS.gci"), written);
    EXPECT_EQ(result_.enable, 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&result_.common) + 0x10, "AAAAAAAA");
}

TEST_F(FileSelModule, ACutShortCreationIsSavedWholeNext) {
    run();
    std::vector<uint8_t> gci = file();
    ASSERT_EQ(gci.size(), 41024u);
    memcpy(gci.data() + 64, "ERASE", 6);
    write_gci(gci);
    std::string out = run();
    // Three empty boxes: A on box 0 starts a new file, saved whole.
    EXPECT_NE(out.find("[EVENT] se.play=1165 "), std::string::npos);
    std::vector<uint8_t> again = file();
    ASSERT_EQ(again.size(), 41024u);
    EXPECT_EQ(memcmp(again.data() + 64 + 8258, "SAVE", 4), 0);
    EXPECT_NE(memcmp(again.data() + 64, "ERASE", 5), 0);
}

TEST_F(FileSelModule, BBacksOutToTheTitleAndWritesNothing) {
    s_button = 0x200;
    std::string out = run(3000);
    EXPECT_NE(out.find("[EVENT] se.play=3 "), std::string::npos);
    EXPECT_NE(out.find("objman>Ovl Return 1=0(1)"), std::string::npos) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_FALSE(fs::exists("saves/USA/Card A/58-TQ4K-GALACRS.gci"));
    EXPECT_EQ(result_.to_mode_select, 0);
}

TEST_F(FileSelModule, WithoutACardTheGamePlaysOnDefaultsWithSavingOff) {
    // The card folder is a file: the card layer finds no card.
    fs::create_directories("saves/USA");
    { std::ofstream("saves/USA/Card A") << "not a card"; }
    std::string out = run();
    const OvlCall& c = result_.last;
    EXPECT_EQ(c.overlay, 93) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(c.unload, 1);
    EXPECT_EQ(c.event, 0);
    EXPECT_EQ(c.status, 0u);
    EXPECT_EQ(result_.mode, 0u);
    EXPECT_EQ(result_.enable, 0u);
    EXPECT_EQ(result_.common.unk428 & 1, 0);
    // Besides saving off, only the microphone bits the probe sets differ.
    GWCOMMON want = result_.defaults;
    want.unk428 = result_.common.unk428;
    want.settings = static_cast<uint8_t>((want.settings & 0x3F) | (result_.common.settings & 0xC0));
    EXPECT_EQ(memcmp(&result_.common, &want, sizeof want), 0);
}

// Every frame of the box screen copies the four quadrants of the screen's top into the
// four records' captures, which the plates show; the copy's card is orange; the exit's sparkles follow the chosen
// bookmark's frame and its ripple grabs the whole frame every frame it runs.
TEST_F(FileSelModule, TheBoxWindowsAreCapturedAndTheExitSparklesAndRipples) {
    run();
    ASSERT_EQ(result_.last.overlay, 93);
    std::set<void*> buffers;
    for (void* b : result_.seen.capture) {
        EXPECT_NE(b, nullptr);
        buffers.insert(b);
    }
    EXPECT_EQ(buffers.size(), 4u);
    EXPECT_EQ(result_.seen.plate_shows_capture, 4);
    // The copy's card is the erase card's model in orange; the erase card keeps its colours.
    for (int t = 0; t < 2; ++t) {
        const uint8_t* copy = result_.seen.card_colour[2][t];
        const uint8_t* erase = result_.seen.card_colour[1][t];
        EXPECT_EQ(copy[0] << 16 | copy[1] << 8 | copy[2], 0xF17B12) << t;
        EXPECT_NE(erase[0] << 16 | erase[1] << 8 | erase[2], 0xF17B12) << t;
    }
    std::map<uint32_t, int> quadrants; // frame -> copies into the captures
    uint32_t first_grab = 0, last_grab = 0, grabs = 0;
    void* grab = nullptr;
    for (const Copy& c : copies_) {
        for (int b = 0; b < FILESEL_RECORDS; ++b)
            if (c.dest == result_.seen.capture[b]) {
                EXPECT_EQ(c.x, b & 1 ? 320 : 0) << b;
                EXPECT_EQ(c.y, b / 2 * 168) << b;
                EXPECT_EQ(c.w, 320);
                EXPECT_EQ(c.h, 168);
                EXPECT_EQ(c.format, 5u);
                ++quadrants[c.frame];
            }
        if (c.w == 640 && c.h == 480 && c.format == 4 && c.x == 0 && c.y == 0) {
            if (!grab)
                grab = c.dest, first_grab = c.frame;
            EXPECT_EQ(c.dest, grab);
            last_grab = c.frame;
            ++grabs;
        }
    }
    EXPECT_GT(quadrants.size(), 300u); // from the set-up to the fade
    // Camera 0's pass starts from the far plane's depth, so the windows lie over the book.
    EXPECT_GE(result_.seen.depth_resets[0], static_cast<int32_t>(quadrants.size()));
    EXPECT_EQ(result_.seen.depth_resets[1], 0);
    for (auto [frame, n] : quadrants)
        EXPECT_EQ(n, 4) << frame;
    // The ripple starts at the 1164 sound and runs until the overlay ends; each frame
    // every camera that draws grabs the frame.
    const FILESELRIPPLE& r = result_.ripple[0];
    ASSERT_GT(grabs, 0u);
    int32_t ran = static_cast<int32_t>(last_grab - first_grab) + 1;
    EXPECT_GT(r.time, 0);
    EXPECT_NEAR(r.time, 120 - ran, 2);
    EXPECT_GE(grabs, static_cast<uint32_t>(ran));
    EXPECT_FLOAT_EQ(r.warp[0], 0.09f * static_cast<float>(r.time + 1) / 120.0f);
    EXPECT_EQ(result_.ripple[1].time, 0);
    EXPECT_GT(result_.seen.sparkle_frames, 30);
    EXPECT_GT(result_.sparkles_placed, 5 * 30);
    EXPECT_EQ(result_.sparkles_off, 0);
}

// Nothing of the screen outlives it: its processes end with the overlay.
TEST_F(FileSelModule, NoProcessOfTheScreenRunsOnInModeSelect) {
    s_after = 60;
    std::string out = run();
    size_t kill = out.find("[EVENT] ovl.kill", out.find("[EVENT] ovl.call=mdseldll"));
    ASSERT_NE(kill, std::string::npos) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    std::string after = out.substr(kill);
    EXPECT_EQ(after.find("is not in use"), std::string::npos) << after.substr(0, 3000);
    EXPECT_EQ(after.find("out of range"), std::string::npos) << after.substr(0, 3000);
}

// A ripple's warp and scroll shrink with its time; its tint fades in its first 40 frames.
TEST(FileSelRipple, WarpScrollAndTintFollowTheTimeLeft) {
    struct Case {
        int32_t time;
        float warp, scroll;
        uint8_t g, b;
    } cases[] = {{120, 0.09f, -0.02f, 16, 64}, {100, 0.075f, -0.0166667f, 8, 32},
                 {80, 0.06f, -0.0133333f, 0, 0}, {40, 0.03f, -0.0066667f, 0, 0}};
    for (const Case& c : cases) {
        FILESELRIPPLE r{};
        r.time = c.time;
        FileSelRippleParamSet(&r);
        EXPECT_NEAR(r.warp[0], c.warp, 1e-5) << c.time;
        EXPECT_NEAR(r.warp[1], c.warp, 1e-5) << c.time;
        EXPECT_EQ(r.warp[2], 0) << c.time;
        EXPECT_NEAR(r.scroll, c.scroll, 1e-5) << c.time;
        EXPECT_EQ(r.color[1], c.g) << c.time;
        EXPECT_EQ(r.color[2], c.b) << c.time;
    }
}

// Bookmarks from frame 70 and the window 10 frames before the end, whatever the motion.
TEST(FileSelOpening, LengthFollowsTheBookmarkMotionButNeverHidesTheBoxes) {
    struct Case {
        float length;
        int32_t frames;
    } cases[] = {{100, 110}, {70, 80}, {60, 80}, {5, 80}, {0, 80}, {200, 210}};
    for (const Case& c : cases)
        EXPECT_EQ(FileSelOpenFrames(c.length), c.frames) << c.length;
}
