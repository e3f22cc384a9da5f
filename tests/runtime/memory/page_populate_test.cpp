#include "runtime/memory/page_populate.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <vector>

namespace {
constexpr size_t kPage = 4096, kPages = 16;

struct Mapping {
    char* p = static_cast<char*>(mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE,
                                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ~Mapping() { munmap(p, kPages * kPage); }
    std::vector<bool> resident() const {
        unsigned char v[kPages] = {};
        mincore(p, kPages * kPage, v);
        std::vector<bool> out;
        for (unsigned char b : v)
            out.push_back(b & 1);
        return out;
    }
};
} // namespace

// The pages a range touches come in and are known; no other page does, and bytes
// already written stay as they were.
TEST(PagePopulate, TheRangesPagesComeInAndKeepTheirBytes) {
    struct Case {
        size_t at, n;
        size_t first, last; // pages expected in (last exclusive)
    } cases[] = {
        {0, 1, 0, 1},                          // one byte
        {kPage - 1, 2, 0, 2},                  // across a page edge
        {3 * kPage + 100, 5 * kPage, 3, 9},    // unaligned both ends
        {(kPages - 1) * kPage, kPage, 15, 16}, // the last page
        {2 * kPage, 0, 0, 0},                  // empty
        {(kPages - 1) * kPage, 2 * kPage, 0, 0}, // runs past the mapping
    };
    for (const Case& c : cases) {
        Mapping m;
        ASSERT_NE(m.p, MAP_FAILED);
        jbx_page_map map;
        ASSERT_TRUE(jbx_page_map_init(&map, m.p, kPages * kPage));
        m.p[c.at] = 0x5A; // the first page of the range holds a byte already
        std::vector<bool> before = m.resident();
        jbx_page_map_populate(&map, m.p + c.at, c.n);
        std::vector<bool> after = m.resident();
        for (size_t page = 0; page < kPages; ++page) {
            const bool in = page >= c.first && page < c.last;
            EXPECT_EQ(after[page], in || before[page]) << c.at << "+" << c.n << " page " << page;
            EXPECT_EQ(jbx_page_map_known(&map, m.p + page * kPage), in)
                << c.at << "+" << c.n << " page " << page;
        }
        EXPECT_EQ(m.p[c.at], 0x5A);
        jbx_page_map_free(&map);
    }
}

// Known pages ask nothing more: a range of known pages is left as it is even when the
// system dropped them since (the copy then faults them in as before).
TEST(PagePopulate, KnownPagesAreNotAskedForAgain) {
    Mapping m;
    jbx_page_map map;
    ASSERT_TRUE(jbx_page_map_init(&map, m.p, kPages * kPage));
    jbx_page_map_populate(&map, m.p, 4 * kPage);
    madvise(m.p, 4 * kPage, MADV_DONTNEED);
    jbx_page_map_populate(&map, m.p + kPage, 2 * kPage);
    EXPECT_FALSE(m.resident()[1]);
    // A range reaching past the known ones brings in only what lies beyond.
    jbx_page_map_populate(&map, m.p + 2 * kPage, 4 * kPage);
    std::vector<bool> r = m.resident();
    EXPECT_FALSE(r[3]);
    EXPECT_TRUE(r[4] && r[5]);
    EXPECT_FALSE(r[6]);
    jbx_page_map_free(&map);
}

TEST(PagePopulate, AMappingOffAPageEdgeIsNotTracked) {
    Mapping m;
    jbx_page_map map;
    EXPECT_FALSE(jbx_page_map_init(&map, m.p + 16, kPage));
    jbx_page_map_populate(&map, m.p + 16, 64);
    EXPECT_FALSE(m.resident()[0]);
    EXPECT_FALSE(jbx_page_map_known(&map, m.p + 16));
}
