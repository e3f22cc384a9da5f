// The program in game on an X display of its own, on both CPU adapters: F10 shows the
// settings window over the game and hides it again, the frame-rate counter shows, and a
// line typed into the console after the grave-accent key runs and shows in its log. The
// pictures are read through the rectangle test font: each glyph inks (code mod 8) + 1
// columns of a 10-pixel cell.
#include "tests/support/test_process.h"
#include "tests/ui/program_fixture.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using jbx_test::Picture;
using uitest::count_colour;

constexpr uint32_t kWindowBackground = 0x16181d, kLogText = 0xe8e8ec, kCounterText = 0x9be07a,
                   kCommandBar = 0x1c1f27;

// Each run of one text colour on one glyph band, as the code of each 10-pixel cell mod 8
// ("-" for an empty cell).
std::set<std::string> texts(const Picture& p, uint32_t ink) {
    std::set<std::string> out;
    auto is_ink = [&](uint32_t x, uint32_t y) { return p.rgb_at(x, y) == ink; };
    std::vector<bool> top(p.height, false);
    for (uint32_t y = 1; y + 12 <= p.height; ++y)
        for (uint32_t x = 0; x < p.width && !top[y]; ++x)
            top[y] = is_ink(x, y) && !is_ink(x, y - 1) && is_ink(x, y + 11) &&
                     (y + 12 == p.height || !is_ink(x, y + 12));
    for (uint32_t y = 0; y < p.height; ++y) {
        if (!top[y])
            continue;
        const uint32_t row = y + 6;
        uint32_t x = 0;
        while (x < p.width) {
            while (x < p.width && !is_ink(x, row))
                ++x;
            if (x == p.width)
                break;
            const uint32_t origin = x - 1;
            std::string text;
            uint32_t gap = 0;
            for (uint32_t cell = origin; cell + 10 <= p.width && gap < 3; cell += 10) {
                int width = 0;
                for (uint32_t c = cell; c < cell + 10; ++c)
                    width += is_ink(c, row);
                gap = width ? 0 : gap + 1;
                text += width ? char('0' + (width - 1) % 8) : '-';
                x = cell + 10;
            }
            while (!text.empty() && text.back() == '-')
                text.pop_back();
            out.insert(text);
        }
    }
    return out;
}

double share(const Picture& p, uint32_t colour) {
    return p.width ? double(count_colour(p, colour)) / (double(p.width) * p.height) : 0;
}

class OverlayProgram : public uitest::ProgramTest {};

TEST_P(OverlayProgram, F10ShowsTheSettingsAndTheConsoleRunsATypedLine) {
    run.use_test_font();
    write_file(run.dir() + "/jbx_config.json",
               "{\"launcher.skip\": true, \"video.show_fps\": true, \"video.fps_corner\": 3}");
    start();
    ASSERT_TRUE(run.wait_for("******* Boot ObjectSetup", 600)) << run.output();

    run.keys("F10");
    const Picture shown =
        run.shot_until([](const Picture& p) { return share(p, kWindowBackground) > 0.3; }, 120);
    run.save(shown, "settings_shown");
    EXPECT_GT(share(shown, kWindowBackground), 0.3) << "the settings window over the game";
    run.keys("F10");
    const Picture hidden =
        run.shot_until([](const Picture& p) { return share(p, kWindowBackground) < 0.01; }, 120);
    run.save(hidden, "settings_hidden");
    EXPECT_LT(share(hidden, kWindowBackground), 0.01) << "F10 again hides it";
    // "<n> FPS" ("F" 6, "P" 0, "S" 3), or "<n> / <r> Hz <mode>" on a display with a rate.
    const std::regex counter("[0-7]+-(603|7-[0-7]+-02-[0-7]+)");
    bool counted = false;
    for (const std::string& t : texts(hidden, kCounterText))
        counted |= std::regex_match(t, counter);
    EXPECT_TRUE(counted) << "the frame-rate counter in its corner";

    run.keys("grave");
    // The input takes focus two frames after the bar opens: the typing waits for the bar.
    const Picture bar =
        run.shot_until([](const Picture& p) { return share(p, kCommandBar) > 0.01; }, 120);
    run.save(bar, "console_input");
    EXPECT_GT(share(bar, kCommandBar), 0.01) << "the command bar";
    // Keys can still be lost while a slow adapter's frames catch up (the input takes focus
    // frames after the bar opens): the line is typed again, cleared first, until the input
    // shows it, and the Return pressed again until the input is empty.
    // "echo hi": "e" 5, "c" 3, "h" 0, "o" 7, "i" 1.
    // The input's caret, drawn in the text's colour, may add a cell after the line.
    auto shows_line = [](const Picture& p) {
        for (const std::string& t : texts(p, kLogText))
            if (t.rfind("5307-0", 0) == 0)
                return true;
        return false;
    };
    Picture typed;
    for (int attempt = 0; attempt < 4 && !shows_line(typed); ++attempt) {
        if (attempt > 0)
            run.keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "
                     "BackSpace BackSpace BackSpace BackSpace BackSpace",
                     60);
        run.keys("e c h o space h i", 60);
        typed = run.shot_until(shows_line, 20);
    }
    ASSERT_TRUE(shows_line(typed)) << "the typed line in the input";
    Picture submitted = typed;
    for (int attempt = 0; attempt < 3 && shows_line(submitted); ++attempt) {
        run.keys("Return");
        submitted = run.shot_until([&](const Picture& p) { return !shows_line(p); }, 20);
    }
    run.keys("grave"); // the log page
    // "> echo hi": ">" 6, "e" 5, "c" 3, "h" 0, "o" 7, "i" 1; a typed grave accent would
    // stand between "> " and "echo".
    const Picture log = run.shot_until(
        [](const Picture& p) { return texts(p, kLogText).count("6-5307-01") > 0; }, 120);
    run.save(log, "console_log");
    EXPECT_EQ(texts(log, kLogText).count("6-5307-01"), 1u) << "\"> echo hi\" in the log";
}

JBX_PROGRAM_TEST_ON_BOTH_ADAPTERS(OverlayProgram);

} // namespace
