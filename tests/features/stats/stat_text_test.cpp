// The panel texts: line shapes, titles, the present window, the memory rows, the stage
// table and the buffer's limit.
#include "features/stats/stat_samples.h"
#include "features/stats/stat_text.h"
#include "features/stats/stats.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<std::string> text_lines(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class StatText : public testing::Test {
  protected:
    void SetUp() override {
        jbx_stat_overlay_enable(1);
        jbx_stat_reset_after_restore();
        g_stat.prof_count = g_stat.prof_dropped = 0;
        memset(g_stat.render_shown, 0, sizeof g_stat.render_shown);
    }
    void TearDown() override { jbx_stat_overlay_enable(0); }
    static void presents_at(std::vector<int64_t> ms, int interpolated = 0) {
        for (size_t i = 0; i < ms.size(); ++i)
            g_stat.present[i] = {ms[i] * 1000000, static_cast<uint8_t>(i < size_t(interpolated))};
        g_stat.present_head = static_cast<int32_t>(ms.size());
        g_stat.present_retained = static_cast<int32_t>(ms.size());
    }
};

TEST_F(StatText, EveryPanelIsKindLinesUnderTheLimit) {
    jbx_stat_bar_set_mode(1);
    for (int i = 0; i < 30; ++i)
        jbx_stat_sample_tick(1000000, 2000000, 500000, 0, 0, 0, 0);
    const char* titles[] = {nullptr,
                            "FPS [STATGROUP_FPS]",
                            "Scene Rendering [STATGROUP_SceneRendering]",
                            "Game [STATGROUP_Game]",
                            "GPU [STATGROUP_GPU]",
                            "Memory [STATGROUP_Memory]",
                            "Audio [STATGROUP_Audio]",
                            "Board [STATGROUP_Board]"};
    for (int panel = 1; panel <= 8; ++panel) {
        SCOPED_TRACE(panel);
        const std::string text = jbx_stat_build_text(panel);
        ASSERT_FALSE(text.empty());
        EXPECT_LE(text.size(), 16383u);
        EXPECT_EQ(text.back(), '\n');
        for (const std::string& line : text_lines(text.c_str())) {
            ASSERT_GE(line.size(), 2u) << line;
            EXPECT_NE(std::string("TGCRMN").find(line[0]), std::string::npos) << line;
            EXPECT_EQ(line[1], '\t') << line;
        }
        const std::string first = text_lines(text.c_str())[0];
        if (titles[panel - 1])
            EXPECT_EQ(first, std::string("T\t") + titles[panel - 1]);
        else
            EXPECT_NE(first[0], 'T') << "the unit panel has no title";
    }
    EXPECT_STREQ(jbx_stat_build_text(0), "");
    EXPECT_STREQ(jbx_stat_build_text(9), "");
}

TEST_F(StatText, PresentWindowOverTheRetainedPresents) {
    presents_at({0, 10, 30}, 1);
    jbx_present_window pw;
    jbx_stat_present_window(&pw);
    EXPECT_EQ(pw.intervals, 2);
    EXPECT_EQ(pw.interpolated, 1);
    EXPECT_DOUBLE_EQ(pw.average_ms, 15);
    EXPECT_DOUBLE_EQ(pw.max_ms, 20);
    EXPECT_DOUBLE_EQ(pw.min_ms, 10);
    EXPECT_DOUBLE_EQ(pw.p99_ms, 20);
    EXPECT_DOUBLE_EQ(pw.p999_ms, 20);
    EXPECT_DOUBLE_EQ(pw.span_s, 0.03);

    presents_at({5}, 1);
    jbx_stat_present_window(&pw);
    EXPECT_EQ(pw.intervals, 0) << "one present has no interval";
    EXPECT_EQ(pw.interpolated, 1);
    EXPECT_EQ(pw.average_ms, 0);
    const std::string fps = jbx_stat_build_text(2);
    EXPECT_NE(
        fps.find("G\tFrame-time percentiles -- 0 retained presents over 0.00 s, 1 replayed\n"),
        std::string::npos)
        << fps;
    EXPECT_NE(fps.find("R\t.\t0\tticks/s (measured)\t-\t-\t-\n"), std::string::npos)
        << "empty accumulators before the first window";
    EXPECT_NE(fps.find("R\t.\t100\t0.1% low\t0.000\n"), std::string::npos);
}

TEST_F(StatText, MemoryRows) {
    jbx_stat_mem_row row;
    stat_mem_pool_row(&row, "HEAP_HEAP", 25.0 * 1048576, 100.0 * 1048576, "KyMem");
    const char* buf = jbx_stat_build_text(0);
    stat_mem_row_write(row);
    EXPECT_STREQ(buf, "R\tp\t25\tHEAP_HEAP\t25.00 MB\t25.0%\tKyMem\t100.00 MB\n");

    // No heap exists in this process: the five heaps sort last, in their order.
    const std::vector<std::string> lines = text_lines(jbx_stat_build_text(6));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[2], "C\tCounter\tUsedMax\tMem%\tMemPool\tPool Capacity");
    const char* heaps[] = {"HEAP_HEAP", "HEAP_SOUND", "HEAP_MODEL", "HEAP_DVD", "HEAP_SPACE"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[lines.size() - 5 + i],
                  std::string("R\tx\t0\t") + heaps[i] + "\t-\t-\tKyMem\tnever created");
}

TEST_F(StatText, MemoryCapacityFromTheWatchdogCap) {
    const struct {
        const char* env;
        const char* capacity;
    } cases[] = {{"512", "512.00 MB"},
                 {"0", "4096.00 MB"},
                 {"-3", "4096.00 MB"},
                 {"lots", "4096.00 MB"},
                 {nullptr, "4096.00 MB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env ? c.env : "unset");
        if (c.env)
            setenv("JBX_RSS_CAP_MB", c.env, 1);
        else
            unsetenv("JBX_RSS_CAP_MB");
        const std::string text = jbx_stat_build_text(6);
        const size_t at = text.find("\tprocess RSS\t");
        ASSERT_NE(at, std::string::npos);
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), c.capacity);
    }
    unsetenv("JBX_RSS_CAP_MB");
}

TEST_F(StatText, GamePanelShows24EntryPointsAndTheDropped) {
    EXPECT_NE(std::string(jbx_stat_build_text(4)).find("N\tCollecting samples...\n"),
              std::string::npos);
    g_stat.prof_count = 30;
    for (int i = 0; i < 30; ++i) {
        jbx_prof_entry& e = g_stat.prof[i];
        e = {};
        e.entry = 0x70000000u + static_cast<uint32_t>(i) * 16; // no symbol there
        e.prev_count = 2;
        e.prev_total_ns = (i == 3 ? 40 : 10) * 1000000LL;
        e.prev_max_ns = 30 * 1000000LL;
    }
    g_stat.prof_dropped = 5;
    const std::vector<std::string> lines = text_lines(jbx_stat_build_text(4));
    ASSERT_GE(lines.size(), 30u);
    EXPECT_EQ(lines[2],
              "C\tStage\tCallCount\tInclusiveAvg\tInclusiveMax\tExclusiveAvg\tExclusiveMax");
    EXPECT_EQ(lines[3], "R\t.\t100\t0x70000030\t2\t20.00\t30.00\t20.00\t30.00");
    EXPECT_EQ(lines[4], "R\t.\t25\t0x70000000\t2\t5.00\t30.00\t5.00\t30.00")
        << "equal averages keep their order";
    EXPECT_EQ(lines[27], "M\t[6 more stats ...]");
    EXPECT_EQ(lines[28], "N\t5 slice(s) dropped: more than 64 distinct process entry points.");
    EXPECT_EQ(std::string(g_stat.prof[0].name), "0x70000000");
}

TEST_F(StatText, AFullBufferDropsTheRest) {
    const char* buf = jbx_stat_build_text(0);
    stat_put("%s", std::string(20000, 'x').c_str());
    EXPECT_EQ(strlen(buf), 16383u);
    stat_end_line();
    stat_title("more");
    EXPECT_EQ(strlen(buf), 16383u);
}

TEST_F(StatText, UnitBudgetRows) {
    jbx_stat_bar_set_mode(1);
    // Ticks of 20 ms game time against no tick period: over the 16.667 ms budget; an
    // end-frame shorter than its overlay counts 0 toward Draw.
    for (int i = 0; i < 4; ++i)
        jbx_stat_sample_tick(20000000, 1000000, 3000000, 2000000, 0, 0, 0);
    presents_at({0, 16, 32});
    const std::vector<std::string> lines = text_lines(jbx_stat_build_text(1));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "R\tg\t0\tFrame\t16.00 ms");
    EXPECT_EQ(lines[1], "R\tr\t0\tGame\t20.00 ms");
    EXPECT_EQ(lines[2], "R\tg\t0\tDraw\t0.00 ms");
    EXPECT_EQ(lines[3], "R\tg\t0\tFI\t2.00 ms");
    EXPECT_EQ(lines.back(), "R\tx\t0\tOverlay\t3.00 ms excl");
}

} // namespace
