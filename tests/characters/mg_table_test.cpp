// The minigame table and the score conversion.
#include "characters/minigame.h"
#include "tools/contentpack/mes_writer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

TEST(MgTable, OverlaysSixToEightySevenAreTheRows) {
    const struct {
        int16_t overlay;
        int32_t row;
    } cases[] = {{6, 0}, {7, 1}, {87, 81}, {5, -1}, {88, -1}, {0, -1}, {-1, -1}, {1000, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(MgNoToIndex(c.overlay), c.row) << c.overlay;
}

TEST(MgTable, RowsFollowTheirNumbers) {
    const struct {
        int row;
        uint8_t category, flags;
        const char* movie;
        const char* night;
    } cases[] = {
        {0, 0, 0, "movie/m601.thp", "movie/m601n.thp"},
        {22, 0, 0, "movie/m623.thp", "movie/m623n.thp"},
        {23, 1, 0, "movie/m624.thp", "movie/m624n.thp"},
        {39, 2, 0, "movie/m640.thp", "movie/m640n.thp"},
        {45, 2, 0x20, "movie/m646.thp", "movie/m646n.thp"},
        {50, 2, 0x20, "movie/m651.thp", "movie/m651n.thp"},
        {51, 3, 0, "movie/m652.thp", "movie/m652n.thp"},
        {57, 4, 0x40, "movie/m658.thp", "movie/m658n.thp"},
        {60, 5, 0, "movie/m661.thp", "movie/m661n.thp"},
        {63, 6, 0, "movie/m664.thp", "movie/m664n.thp"},
        {77, 6, 0, "movie/m678.thp", "movie/m678n.thp"},
        {78, 7, 0x80, "movie/m679.thp", "movie/m679n.thp"},
        {81, 8, 0x80, "movie/m682.thp", "movie/m682n.thp"},
    };
    for (const auto& c : cases) {
        const MgTableRow& r = MgTableRowTbl[c.row];
        EXPECT_EQ(r.ovl, 6 + c.row);
        EXPECT_EQ(r.category, c.category) << c.row;
        EXPECT_EQ(r.flags, c.flags) << c.row;
        EXPECT_EQ(r.nameMes, 0x50000u + c.row);
        EXPECT_EQ(r.dataNum, uint32_t(0x3C + c.row) << 16);
        EXPECT_EQ(r.ff, 0xFF);
        EXPECT_STREQ(r.movie[0], c.movie);
        EXPECT_STREQ(r.movie[3], c.night);
        for (int i : {1, 2, 4, 5})
            EXPECT_STREQ(r.movie[i], "");
    }
    EXPECT_EQ(MgTableRowTbl[MGTABLE_ROWS].ovl, MGTABLE_END);
}

TEST(MgTable, CategoriesHaveTheirRowCounts) {
    int count[9] = {};
    for (int k = 0; k < MGTABLE_ROWS; ++k) {
        ASSERT_LT(MgTableRowTbl[k].category, 9);
        ++count[MgTableRowTbl[k].category];
    }
    const int want[9] = {23, 16, 12, 6, 3, 3, 15, 3, 1};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(count[c], want[c]) << c;
}

// Every message a row names is a text of the pack's rules directory, each row's texts are
// its own, and the pause screen's instruction entry 1 is there in every row but the last.
TEST(MgTable, MessageSetsGiveEveryPauseLayoutARow) {
    const jbx::contentpack::MesFile pack = jbx::contentpack::pack_messages(1);
    const size_t rules = pack.dirs.at(0x41).messages.size();
    std::map<uint32_t, int> owner;
    for (int k = 0; k < MGTABLE_ROWS; ++k) {
        const MgTableRow& r = MgTableRowTbl[k];
        for (const uint32_t* set : {r.mes0, r.mes1, r.mes2})
            for (int i = 0; i < 5; ++i) {
                const uint32_t id = set[i];
                if (id == 0)
                    continue;
                EXPECT_EQ(id >> 16, 0x41u) << k << " " << i;
                EXPECT_LT(id & 0xFFFF, rules) << k << " " << i;
                EXPECT_EQ(owner.emplace(id, k).first->second, k) << std::hex << id;
            }
        EXPECT_EQ(r.mes0[1] != 0, k != 81) << k;
    }
}

std::pair<int32_t, std::string> conv(int32_t type, int32_t raw) {
    testing::internal::CaptureStdout();
    int32_t points = MgScoreConv(type, raw);
    return {points, testing::internal::GetCapturedStdout()};
}

TEST(MgTable, ScoreConversionFollowsTheTables) {
    const struct {
        int32_t type, raw, points;
    } cases[] = {
        {0, 0, 0},
        {0, 1350, 1000},
        {0, 4500, 0},
        {0, 2700, 325},
        {0, 1000, 1000},
        {0, 9999, 0},
        {2, 50, 1000},
        {2, 0, 0},
        {2, 8, 100},
        {3, 120, 617},
        {3, 150, 1000},
        {4, 0, 0},
        {4, 15000, 275},
        {4, 50, 1000},
        {5, -3, 0},
        {5, 30, 1000},
        {6, 2600, 620},
        {7, 3000, 0},
        {7, 400, 950},
        {8, 1600, 550},
        {9, 1000, 0},
        {9, 2500, 375},
        {9, 0, 0},
        {12, 7, 1000},
        {10, 5, 1000},
        {-1, 5, 1000},
        {INT32_MIN, 1, 1000},
        {1, INT32_MAX, 0},
        {1, INT32_MIN, 1000},
        {3, INT32_MAX, 1000},
        {3, INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        auto [points, out] = conv(c.type, c.raw);
        EXPECT_EQ(points, c.points) << c.type << " " << c.raw;
        EXPECT_EQ(out, std::to_string(c.raw) + "\n");
    }
}

TEST(MgTable, ScoreTablesKeepTheirIds) {
    const uint32_t ids[MGSCORE_TYPES] = {502, 504, 563, 506, 507, 510, 511, 513, 512, 514};
    for (int t = 0; t < MGSCORE_TYPES; ++t) {
        EXPECT_EQ(MgScoreTbl[t].id, ids[t]);
        const MgScoreTable& s = MgScoreTbl[t];
        for (int j = 1; j < s.num; ++j)
            EXPECT_TRUE(s.dir == 1 ? s.entry[j].key >= s.entry[j - 1].key
                                   : s.entry[j].key <= s.entry[j - 1].key)
                << t << " " << j;
    }
}
} // namespace
