// Documents drawn by the probe's --render on both CPU adapters: the pixels the rules give
// for plain boxes, opacity, filters, text and gradients, the passes and the formats.
#include "tests/support/param_names.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kBin = std::string(JBX_BINARY_DIR) + "/bin/";
constexpr int kW = 320, kH = 240;
using Texel = std::array<int, 4>;

struct Picture {
    std::vector<uint8_t> rgb, alpha;
    Texel at(int x, int y) const {
        const size_t i = size_t(y) * kW + size_t(x);
        return {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], alpha[i]};
    }
};

std::vector<uint8_t> read_netpbm(const std::string& path, const char* magic, size_t channels) {
    std::ifstream in(path, std::ios::binary);
    std::string m;
    int w = 0, h = 0, max = 0;
    in >> m >> w >> h >> max;
    in.get();
    std::vector<uint8_t> bytes(size_t(kW) * kH * channels);
    if (m != magic || w != kW || h != kH || max != 255 ||
        !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return {};
    return bytes;
}

class RmlUiRenderPictures : public ::testing::TestWithParam<const char*> {
  protected:
    static std::string dir() { return std::string(JBX_BINARY_DIR) + "/testwork/"; }
    std::string name(const std::string& what) const {
        return dir() + "rmlui_render_" + GetParam() + "_" + what;
    }
    // The body's content drawn at 320 x 240; the transcript (with --passes) in `out`.
    Picture render(const std::string& what, const std::string& body,
                   const std::vector<std::string>& extra = {}, std::string* out = nullptr) {
        const std::string doc = name(what) + ".rml";
        std::ofstream(doc) << "<rml><body style='margin:0px;padding:0px'>" << body
                           << "</body></rml>";
        std::vector<std::string> args = {"--size", "320x240", "--render", name(what),
                                         "--adapter", GetParam()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(doc);
        process_options options;
        options.timeout_seconds = 300;
        const process_result r = run_process(kBin + "jbx_rmlprobe", args, options);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        if (out)
            *out = r.out;
        Picture p{read_netpbm(name(what) + ".ppm", "P6", 3),
                  read_netpbm(name(what) + ".alpha.pgm", "P5", 1)};
        EXPECT_FALSE(p.rgb.empty() || p.alpha.empty()) << "no picture of " << what;
        return p;
    }
    static std::string box(int x, int y, int w, int h, const std::string& style) {
        std::ostringstream s;
        s << "<div style='position:absolute;left:" << x << "px;top:" << y << "px;width:" << w
          << "px;height:" << h << "px;" << style << "'/>";
        return s.str();
    }
    // Every texel: `inside` within the rectangles, transparent black elsewhere.
    static void expect_rects(const Picture& p, const std::vector<std::array<int, 4>>& rects,
                             Texel inside, int tolerance = 0) {
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                bool in = false;
                for (const auto& r : rects)
                    in |= x >= r[0] && y >= r[1] && x < r[2] && y < r[3];
                const Texel want = in ? inside : Texel{0, 0, 0, 0};
                const Texel got = p.at(x, y);
                for (int c = 0; c < 4; ++c)
                    if (std::abs(got[c] - want[c]) > tolerance && wrong++ < 5)
                        ADD_FAILURE() << "texel " << x << "," << y << " channel " << c << ": "
                                      << got[c] << " for " << want[c];
            }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_P(RmlUiRenderPictures, ABoxIsExactlyItsColour) {
    const std::string div = box(10, 20, 100, 50, "background-color:rgb(200,100,50)");
    std::string out;
    expect_rects(render("box", div, {"--passes"}, &out), {{10, 20, 110, 70}}, {200, 100, 50, 255});
    EXPECT_EQ(out, "pass RmlUi transparent base layer pass\n");
    // Stored as B, G, R, A: written as R, G, B all the same.
    expect_rects(render("box_bgra", div, {"--format", "bgra8"}), {{10, 20, 110, 70}},
                 {200, 100, 50, 255});
    const Picture over = render("box_backdrop", div, {"--passes", "--backdrop", "9,8,7"}, &out);
    EXPECT_EQ(out, "pass RmlUi game frame copy pass\npass RmlUi base layer pass\n");
    EXPECT_EQ(over.at(0, 0), (Texel{9, 8, 7, 255}));
    EXPECT_EQ(over.at(10, 20), (Texel{200, 100, 50, 255}));
}

TEST_P(RmlUiRenderPictures, OpacityAndFiltersFollowTheirRules) {
    expect_rects(render("opacity", box(10, 20, 100, 50, "background-color:rgb(200,100,50);opacity:0.5")),
                 {{10, 20, 110, 70}}, {100, 50, 25, 128}, 1);
    expect_rects(render("invert", box(30, 40, 60, 30, "background-color:rgb(10,20,30);filter:invert(1)")),
                 {{30, 40, 90, 70}}, {245, 235, 225, 255}, 1);
    // A blur needs the window-sized filter targets, made when a filter first needs them (a
    // plain box holds none: its transcript above is its one pass). The box keeps its
    // colour in the middle and nothing reaches far from it.
    std::string out;
    const Picture blurred = render(
        "blur", box(40, 40, 100, 60, "background-color:rgb(200,100,50);filter:blur(2px)"),
        {"--passes"}, &out);
    EXPECT_NE(out.find("postprocess layers held\n"), std::string::npos) << out;
    EXPECT_EQ(blurred.at(90, 70), (Texel{200, 100, 50, 255}));
    EXPECT_EQ(blurred.at(200, 200), (Texel{0, 0, 0, 0}));
}

TEST_P(RmlUiRenderPictures, TextInksTheGlyphRectangles) {
    const std::string font = dir() + "rmlui_render_box.ttf";
    ASSERT_EQ(run_process(kBin + "jbx_uifont", {font}).exit_code, 0);
    // 'A' and 'B' of the rectangle font at 20 px from the pen at 0 and 10.
    expect_rects(render("text",
                        "<div style=\"font-family:'JBX Box';font-size:20px;line-height:normal;"
                        "color:#ffffff\">AB</div>",
                        {"--font", font}),
                 {{1, 4, 3, 16}, {11, 4, 14, 16}}, {255, 255, 255, 255});
}

TEST_P(RmlUiRenderPictures, ALinearGradientSmoothstepsBetweenItsStops) {
    const Picture p =
        render("gradient", box(0, 0, 256, 10, "decorator:linear-gradient(90deg, #ff0000, #0000ff)"));
    EXPECT_EQ(p.at(0, 5), (Texel{255, 0, 0, 255}));
    EXPECT_EQ(p.at(255, 5), (Texel{0, 0, 255, 255}));
    const Texel mid = p.at(128, 5);
    EXPECT_NEAR(mid[0], 128, 2);
    EXPECT_EQ(mid[1], 0);
    EXPECT_NEAR(mid[2], 127, 2);
    EXPECT_EQ(mid[3], 255);
}

INSTANTIATE_TEST_SUITE_P(RmlUiRender, RmlUiRenderPictures, ::testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace
