// The minigame table (one row per minigame of the game, none of which is present) and the
// conversion of a raw minigame result into points by fixed tables.
#include "characters/minigame.h"

#include "src/null/shims_manual.h"

#include <cmath>
#include <utility>

namespace {
constexpr int kFirstOverlay = 6;
constexpr int kFirstNumber = 601;
// Rows per category, in row order.
constexpr int kCategoryRows[9] = {23, 16, 12, 6, 3, 3, 15, 3, 1};

struct MovieNames {
    char plain[MGTABLE_ROWS][16];
    char night[MGTABLE_ROWS][17];
};

// "movie/m%03d.thp" and "movie/m%03dn.thp" of each row's minigame number.
constexpr MovieNames make_movies() {
    MovieNames m{};
    for (int k = 0; k < MGTABLE_ROWS; ++k) {
        int n = kFirstNumber + k;
        const char digits[3] = {char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10)};
        const char head[] = "movie/m";
        int at = 0;
        for (int i = 0; head[i]; ++i, ++at)
            m.plain[k][at] = m.night[k][at] = head[i];
        for (char d : digits) {
            m.plain[k][at] = m.night[k][at] = d;
            ++at;
        }
        m.night[k][at] = 'n';
        const char tail[] = ".thp";
        for (int i = 0; tail[i]; ++i) {
            m.plain[k][at + i] = tail[i];
            m.night[k][at + 1 + i] = tail[i];
        }
    }
    return m;
}
constexpr MovieNames kMovies = make_movies();
constexpr char kNoMovie[] = "";

constexpr uint8_t category_of(int k) {
    uint8_t c = 0;
    int end = kCategoryRows[0];
    while (c < 8 && k >= end)
        end += kCategoryRows[++c];
    return c;
}

constexpr uint8_t flags_of(int k) {
    uint8_t f = 0;
    if (k >= 78)
        f |= 0x80; // single-player use
    if (k >= 57 && k <= 59)
        f |= 0x40; // coins from the score
    if (k >= 45 && k <= 50)
        f |= 0x20;
    return f;
}

constexpr MgTableRow make_row(int k) {
    MgTableRow r{};
    for (const char*& p : r.movie)
        p = kNoMovie;
    if (k == MGTABLE_ROWS) {
        r.ovl = MGTABLE_END;
        return r;
    }
    r.ovl = static_cast<uint16_t>(kFirstOverlay + k);
    r.category = category_of(k);
    r.flags = flags_of(k);
    r.ff = 0xFF;
    r.nameMes = 0x50000 + k;
    r.dataNum = static_cast<uint32_t>(0x3C + k) << 16;
    r.movie[0] = kMovies.plain[k];
    r.movie[3] = kMovies.night[k];
    // Every layout of the pause screen has rows: two instruction texts, one, or none.
    for (int i = 0; i < 5; ++i) {
        uint32_t mes = 0x410000 + 5 * k + i;
        if ((k >= 78 && i == 2) || (k == 81 && i == 1))
            mes = 0;
        r.mes0[i] = r.mes1[i] = r.mes2[i] = mes;
    }
    return r;
}

template <size_t... K>
constexpr std::array<MgTableRow, sizeof...(K)> make_rows(std::index_sequence<K...>) {
    return {make_row(K)...};
}

static_assert(category_of(22) == 0 && category_of(23) == 1 && category_of(56) == 3 &&
              category_of(80) == 7 && category_of(81) == 8);

// How a raw value becomes the table's key: divided first; a raw 0 may mean no result.
struct ScoreInput {
    float divisor;
    bool zeroIsNone;
};
constexpr ScoreInput kScoreInput[MGSCORE_TYPES] = {
    {50, true}, {50, true}, {1, false}, {1, false}, {1000, true},
    {1, false}, {50, true}, {50, true}, {50, true}, {100, false},
};
} // namespace

const std::array<MgTableRow, MGTABLE_ROWS + 1> MgTableRowTbl =
    make_rows(std::make_index_sequence<MGTABLE_ROWS + 1>());

const MgScoreTable MgScoreTbl[MGSCORE_TYPES] = {
    {502, 0, 5, {{0, 90}, {100, 66}, {550, 42}, {800, 31}, {1000, 27}}},
    {504, 0, 5, {{0, 90}, {100, 72}, {450, 42}, {800, 23}, {1000, 15}}},
    {563, 1, 7, {{0, 0}, {100, 8}, {350, 18}, {700, 28}, {800, 31}, {950, 39}, {1000, 44}}},
    {506, 1, 6, {{0, 0}, {100, 60}, {400, 100}, {650, 123}, {850, 140}, {1000, 150}}},
    {507, 0, 5, {{0, 30}, {150, 20}, {400, 10}, {700, 3}, {1000, 0.1f}}},
    {510, 1, 7, {{0, 0}, {50, 5}, {150, 10}, {300, 15}, {500, 20}, {700, 25}, {1000, 30}}},
    {511, 0, 7, {{0, 90}, {100, 75}, {250, 65}, {500, 55}, {700, 50}, {850, 45}, {1000, 37}}},
    {513, 0, 7, {{0, 60}, {50, 25}, {300, 17}, {550, 13}, {750, 11}, {950, 8}, {1000, 6}}},
    {512, 0, 7, {{0, 90}, {200, 48}, {400, 38}, {500, 33}, {650, 30}, {900, 28}, {1000, 27}}},
    {514, 1, 7, {{0, 0}, {0, 12.32f}, {150, 20}, {600, 30}, {900, 40}, {980, 45}, {1000, 48}}},
};

extern "C" int32_t MgNoToIndex(int16_t overlay) {
    const uint16_t ovl = static_cast<uint16_t>(overlay);
    for (int32_t k = 0; MgTableRowTbl[k].ovl != MGTABLE_END; ++k)
        if (MgTableRowTbl[k].ovl == ovl)
            return k;
    return -1;
}

extern "C" int32_t MgScoreConv(int32_t type, int32_t raw) {
    sdk_report_printf("%d\n", raw);
    if (type < 0 || type >= MGSCORE_TYPES)
        return 1000;
    const ScoreInput& in = kScoreInput[type];
    if (in.zeroIsNone && raw == 0)
        return 0;
    const MgScoreTable& t = MgScoreTbl[type];
    if (t.num <= 0)
        return 1000;
    const float s = static_cast<float>(raw) / in.divisor;
    const MgScoreEntry* e = t.entry;
    const bool higher = t.dir == 1;
    if (higher ? s <= e[0].key : s >= e[0].key)
        return 0;
    int j = 1;
    while (j < t.num && (higher ? e[j].key < s : e[j].key > s))
        ++j;
    if (j == t.num)
        return 1000;
    const MgScoreEntry& a = e[j - 1];
    const MgScoreEntry& b = e[j];
    const float along = higher ? (s - a.key) / (b.key - a.key) : (a.key - s) / (a.key - b.key);
    const float points = std::trunc(a.points) + along * (b.points - a.points);
    if (!(points > 0.0f))
        return 0;
    return points >= 1000.0f ? 1000 : static_cast<int32_t>(points);
}
