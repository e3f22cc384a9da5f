// The board's pictures in the program's window on the CPU adapters. An unpaced run of the
// repository's party (its script and levers, so the same party every time) on the null
// backend takes a state at each screen as the event that opens it is posted: the board at
// its first turn, the pause screen, a guest event, a shop and the result's standings, shown
// on both adapters, and the party's other items on SwiftShader. That run is the board party
// program test's, whose states are kept (tests/support/board_party_states.h); without them
// this test plays the party itself. Each adapter run loads one
// state and shows its screen: the board's ground and the markers of the pack's models that
// stand on that screen must be drawn in their exact colours (unlit plain colours, the same
// on every adapter), the landed guest's and the shopkeeper's markers at the pixels the
// board camera puts them on, the shop's message window in its frame's colours, the
// standings as four lines of window letters below the window's top frame band.
#include "tests/board/board_party_script.h"
#include "tests/support/board_party_states.h"
#include "tests/support/sanitized.h"
#include "tests/ui/program_fixture.h"
#include "tools/contentpack/board_w01.h"
#include "tools/contentpack/capsule_event_content.h"
#include "tools/contentpack/host_content.h"
#include "tools/contentpack/screen_models.h"
#include "tools/contentpack/shop_content.h"
#include "tools/contentpack/space_file.h"
#include "tools/contentpack/win_pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#if defined(JBX_PROGRAM_PATH) && defined(JBX_BOARD_PARTY_SCRIPT)
namespace {

using jbx_test::CpuAdapter;
using jbx_test::Picture;

// A pixel of the window that must show a colour.
struct Spot {
    uint32_t x, y, rgb;
};

// A screen shown from the state taken at the board party's event of the same place
// (board_party_state_events()).
struct BoardScreen {
    const char* name;
    std::vector<uint32_t> markers; // data numbers whose marker must show
    int least;                     // pixels of each marker at the least
    bool ground;                   // the board's ground shows in its plain colour
    int lines = 0;                 // lines of window text (white letters) at the least
    bool paced = false;            // shown for a few seconds only: at half the game's pace
    bool vulkan_only = false;      // a screen of the party's board, pictured on SwiftShader
    std::vector<Spot> (*spots)(bool night) = nullptr; // by day or by night
    bool standings = false;        // the standings window's top band, pixel by pixel
    // A screen the game itself shows for a few ticks only: the tick after the load at which
    // the script stops the program, holding that frame for the pictures (0: it waits).
    int held = 0;
};

uint32_t rgb_of(std::array<uint8_t, 3> c) {
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

uint32_t marker_rgb(uint32_t number) {
    return rgb_of(jbx::contentpack::screen_marker_color(number));
}

// The window's pixel of a screen point of the game's 576 x 480 screen, drawn at 640 x 480.
std::array<uint32_t, 2> window_pixel(double x, double y) {
    return {static_cast<uint32_t>(std::lround(x * 640.0 / 576.0 * (uitest::kProgramWidth / 640.0))),
            static_cast<uint32_t>(std::lround(y * (uitest::kProgramHeight / 480.0)))};
}

// Where the board camera shows a point `q` away from the point it looks at from `distance`:
// tilted 35 degrees down, looking along -z, a field of view of 30 degrees up the screen,
// which is 1.2 times as wide (576 x 480).
std::array<uint32_t, 2> board_camera_pixel(std::array<double, 3> q, double distance) {
    const double pi = 3.14159265358979323846, tilt = 35.0 * pi / 180.0;
    const double up = q[1] * std::cos(tilt) - q[2] * std::sin(tilt);
    const double depth = distance - q[1] * std::sin(tilt) - q[2] * std::cos(tilt);
    const double half = depth * std::tan(15.0 * pi / 180.0);
    return window_pixel(288.0 + 288.0 * q[0] / (1.2 * half), 240.0 - 240.0 * up / half);
}

// A marker's centre and four pixels around it, well inside its flat square.
std::vector<Spot> marker_spots(std::array<uint32_t, 2> c, uint32_t rgb) {
    constexpr uint32_t kAround = 8;
    return {{c[0], c[1], rgb},
            {c[0] - kAround, c[1], rgb},
            {c[0] + kAround, c[1], rgb},
            {c[0], c[1] - kAround, rgb},
            {c[0], c[1] + kAround, rgb}};
}

// The guest who has jumped down stands 80 right of and 80 behind the tree's hook; the
// camera looks at 100 over the hook from 1500 away.
std::vector<Spot> guest_spots(bool) {
    using namespace jbx::contentpack;
    return marker_spots(board_camera_pixel({80.0, double(EVENT_GUEST_MARKER_Y) - 100.0, -80.0}, 1500.0),
                        marker_rgb(HOST_VISITOR_DIR << 16 | EVENT_GUEST_FILE));
}

// The computer buying in the shop stands on the shop's path's last but one space (15)
// with the camera looking at 100 over it from 1600 away; the keeper stands 100 beyond the
// path's end (16), 30 higher by night. The message window of the purchase opens in the
// default frame at its place (36, 344), 32 x 6 tiles of 16.
std::vector<Spot> shop_spots(bool night) {
    using namespace jbx::contentpack;
    const auto spaces = space_file_w01();
    const float* stand = spaces.at(14).pos;
    const float* end = spaces.at(15).pos;
    const double dx = end[0] - stand[0], dz = end[2] - stand[2], l = std::hypot(dx, dz);
    const std::array<double, 3> q = {end[0] + 100.0 * dx / l - stand[0],
                                     (night ? 30.0 : 0.0) + double(SHOP_KEEPER_MARKER_Y) - 100.0,
                                     end[2] + 100.0 * dz / l - stand[2]};
    std::vector<Spot> spots = marker_spots(
        board_camera_pixel(q, 1600.0),
        marker_rgb(SHOP_DIR << 16 | (night ? SHOP_KEEPER_NIGHT_FILE : SHOP_KEEPER_DAY_FILE)));
    // The top, bottom, left and right edges 3 units in from the window's sides (in the
    // frame's band), and the inside at the right end, where the message's one line does not
    // reach.
    constexpr uint32_t kDefaultFrame = 0x06;
    const struct {
        double x, y;
        int tile;
    } tiles[] = {{292, 347, 7}, {292, 437, 6}, {39, 392, 4}, {545, 392, 5}, {524, 392, 8}};
    for (const auto& t : tiles) {
        const auto p = window_pixel(t.x, t.y);
        const auto c = win_tile_color(kDefaultFrame, t.tile);
        spots.push_back({p[0], p[1], rgb_of({c[0], c[1], c[2]})});
    }
    return spots;
}

bool spots_show(const Picture& p, const std::vector<Spot>& spots) {
    for (const Spot& s : spots)
        if (p.rgb_at(s.x, s.y) != s.rgb)
            return false;
    return true;
}

// The board's ground quad, by day or by night, covers a good part of the window on every
// screen of the board: an empty frame or one of another screen has none of it.
constexpr int kGroundLeast = 100000;

const std::vector<BoardScreen>& board_screens() {
    static const std::vector<BoardScreen> screens = {
        // The first turn: the noted model's marker, seen edge-on from the board's camera.
        {"turn", {0xD70002}, 30, true},
        {"dicespinout", {}, 0, true, 0, false, true},
        // The option panel of the pause screen (language 1's directory), over the dimmed board.
        {"pause", {0x090025}, 2000, false},
        // The rest of the party's items in the order the party meets them first, each on the
        // board it happens on. A computer's purchase, as its window opens: it is open with
        // the message's first words from about 12 ticks after the state to about 24, when
        // the computer's own key closes it.
        {"shop", {}, 0, true, 1, false, false, shop_spots, false, 18},
        {"climb", {}, 0, true, 0, false, true},
        // The guest landed beside the tree, as it first speaks.
        {"guest", {}, 0, true, 0, false, false, guest_spots},
        {"star", {}, 0, true, 0, false, true},
        {"red", {}, 0, true, 0, false, true},
        {"capsule", {}, 0, true, 0, false, true},
        {"gate", {}, 0, true, 0, false, true},
        {"jump", {}, 0, true, 0, false, true},
        {"miracle", {}, 0, true, 0, false, true},
        {"antagonist", {}, 0, true, 0, false, true},
        {"duel", {}, 0, true, 0, false, true},
        // The standings window as it opens: it wipes in and stands for four seconds of play,
        // a line a player.
        {"result", {}, 0, false, 4, true, false, nullptr, true},
    };
    return screens;
}

// Bands of rows holding a window's letters: the pack's font cells are opaque and window
// text is white, so every letter is pure white where nothing covers it.
int text_lines(const Picture& p) {
    constexpr uint32_t kWhite = 0xFFFFFF;
    constexpr uint32_t kLeastHeight = 8; // a letter's height at the least, in pixels
    int lines = 0;
    uint32_t run = 0;
    for (uint32_t y = 0; y <= p.height; ++y) {
        bool ink = false;
        for (uint32_t x = 0; y < p.height && x < p.width && !ink; ++x)
            ink = p.rgb_at(x, y) == kWhite;
        if (ink) {
            ++run;
            continue;
        }
        lines += run >= kLeastHeight;
        run = 0;
    }
    return lines;
}

// The standings window (544 x 160 units at (16, 140) of the 576 x 480 sprite space, frame
// type 0) from its top edge down to its first line: the frame's band in the top edge's
// colour, then the inside colour, then the first line's letters, whose layout starts 8
// units below the edge. The pixels at a unit boundary are left out (filtering).
// Empty when it holds, else the first pixel that does not.
std::string standings_band(const Picture& p) {
    namespace cp = jbx::contentpack;
    const double sx = p.width / 576.0, sy = p.height / 480.0;
    constexpr int kTop = 140, kLeft = 16 + 16, kRight = 16 + 544 - 16; // the top edge tiles
    constexpr int kLetters = kTop + 8;
    auto rows = [&](int from, int to, std::array<uint8_t, 4> want, const char* what) {
        const uint32_t rgb = uint32_t{want[0]} << 16 | uint32_t{want[1]} << 8 | want[2];
        for (uint32_t y = uint32_t(from * sy) + 1; y + 1 < uint32_t(to * sy); ++y)
            for (uint32_t x = uint32_t(kLeft * sx) + 1; x + 1 < uint32_t(kRight * sx); ++x)
                if (p.rgb_at(x, y) != rgb)
                    return std::string(what) + " at (" + std::to_string(x) + ", " +
                           std::to_string(y) + ")";
        return std::string();
    };
    std::string miss = rows(kTop, kTop + cp::WIN_FRAME_BORDER, cp::win_tile_color(0x06, 7),
                            "the frame's band");
    if (miss.empty())
        miss = rows(kTop + cp::WIN_FRAME_BORDER, kLetters, cp::win_tile_color(0x06, 8),
                    "the inside above the letters");
    if (!miss.empty())
        return miss;
    for (uint32_t y = uint32_t(kLetters * sy) + 1; y < uint32_t((kLetters + 8) * sy); ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            if (p.rgb_at(x, y) == 0xFFFFFF)
                return "";
    return "no letters below the inside";
}

std::string tail(const std::string& out) {
    return out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

class BoardPicturesProgram : public testing::Test {
  protected:
    void SetUp() override {
        if (!jbx_test::kProgramPictures)
            GTEST_SKIP() << "pictures are the normal build's";
        const std::string why = run.prepare(uitest::ProgramOnDisplay::case_tag());
        ASSERT_NE(why, uitest::ProgramOnDisplay::kNoDisplay);
        if (!why.empty())
            GTEST_SKIP() << why;
    }
    // The party on the null backend until its last state is taken, where the board party
    // program test kept none.
    bool take_states(const std::string& state) {
        std::vector<std::string> env = {
            "DISPLAY=" + run.display(), "JBX_BOOT_TO=mdparty", "JBX_GPU_BACKEND=null",
            "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + run.dir() + "/cache"};
        for (const std::string& lever : board_party_states_env(state))
            env.push_back(lever);
        ProgramChild jbx((run.dir() + "/jbx").c_str(), run.dir(),
                         {"8000000", "--input-script", board_party_script()}, env);
        const std::string last = "[SAVESTATE] captured " + state + "." +
                                 std::to_string(board_party_state_events().size() - 1) + ":";
        const bool taken = jbx.wait_for(last, 1, 600);
        jbx.stop(SIGKILL);
        EXPECT_TRUE(taken) << tail(jbx.output());
        return taken;
    }
    uitest::ProgramOnDisplay run;
};

TEST_F(BoardPicturesProgram, EachScreenOfTheBoardShowsItsModelsMarkersOnBothAdapters) {
    ASSERT_EQ(board_screens().size(), board_party_state_events().size());
    std::string state = board_party_kept_states();
    if (!kept_board_party_states()) {
        state = run.dir() + "/board.jbxstate";
        ASSERT_TRUE(take_states(state));
    }
    for (CpuAdapter adapter : {CpuAdapter::Vulkan, CpuAdapter::OpenGLES}) {
        const std::string a = jbx_test::cpu_adapter_short_name(adapter);
        for (size_t i = 0; i < board_screens().size(); ++i) {
            const BoardScreen& screen = board_screens()[i];
            if (screen.vulkan_only && adapter != CpuAdapter::Vulkan)
                continue;
            SCOPED_TRACE(a + " " + screen.name + " at " + board_party_state_events()[i]);
            const std::string path = state + "." + std::to_string(i);
            // The run keeps its own script over the party's, which would press on at once:
            // it waits, so that a screen waiting for a key stays until its picture is
            // taken, or stops the program at a held screen's tick.
            constexpr int kLoadTick = 10;
            std::vector<std::string> env = {"JBX_SAVESTATE_PATH=" + path,
                                            "JBX_SAVESTATE_LOAD_AT_TICK=" + std::to_string(kLoadTick),
                                            "JBX_SAVESTATE_KEEP_SCRIPT=1"};
            if (screen.paced)
                env.push_back("JBX_TICK_HZ=30");
            const std::string script =
                screen.held ? "wait:" + std::to_string(kLoadTick + screen.held) + ";stop:self"
                            : "wait:10000000";
            run.start(adapter, {"8000000", "--input-script", script}, env);
            ASSERT_TRUE(run.wait_for("[SAVESTATE] restored " + path, 120)) << tail(run.output());
            if (screen.held) {
                ASSERT_TRUE(run.wait_for("[TEST] input-script: stopping the program", 120))
                    << tail(run.output());
            }
            auto ground = [](const Picture& p) {
                return uitest::count_colour(p, rgb_of(jbx::contentpack::w01_ground_color(false))) +
                       uitest::count_colour(p, rgb_of(jbx::contentpack::w01_ground_color(true)));
            };
            auto night = [](const Picture& p) {
                return uitest::count_colour(p, rgb_of(jbx::contentpack::w01_ground_color(true))) >=
                       kGroundLeast;
            };
            auto spots = [&](const Picture& p) {
                return screen.spots ? screen.spots(night(p)) : std::vector<Spot>{};
            };
            auto shows = [&](const Picture& p) {
                for (uint32_t m : screen.markers)
                    if (uitest::count_colour(p, marker_rgb(m)) < screen.least)
                        return false;
                return (!screen.ground || ground(p) >= kGroundLeast) &&
                       text_lines(p) >= screen.lines && spots_show(p, spots(p)) &&
                       (!screen.standings || standings_band(p).empty());
            };
            const Picture shown = run.shot_until(shows, 60);
            run.save(shown, screen.name + std::string("_") + a);
            if (screen.ground) {
                EXPECT_GE(ground(shown), kGroundLeast);
            }
            for (uint32_t m : screen.markers)
                EXPECT_GE(uitest::count_colour(shown, marker_rgb(m)), screen.least) << std::hex << m;
            EXPECT_GE(text_lines(shown), screen.lines);
            for (const Spot& spot : spots(shown))
                EXPECT_EQ(shown.rgb_at(spot.x, spot.y), spot.rgb)
                    << "at " << spot.x << ", " << spot.y;
            if (screen.standings) {
                EXPECT_EQ(standings_band(shown), "");
            }
            EXPECT_EQ(run.output().find("[FATAL]"), std::string::npos) << tail(run.output());
        }
    }
}

} // namespace
#endif
