// The restore's staging of a state without its zero pages: what lands is a plain copy's
// bytes over fresh, dirty and zeroed pages, at any offset and length; the sum is zlib's;
// zeros over fresh pages bring nothing into memory.
#include "features/savestate/savestate_sparse_copy.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kPage = 4096;

// A private anonymous mapping of pages pages, unmapped at the end.
struct fresh_map {
    unsigned char* p;
    size_t bytes;
    explicit fresh_map(size_t pages)
        : p(static_cast<unsigned char*>(mmap(nullptr, pages * kPage, PROT_READ | PROT_WRITE,
                                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))),
          bytes(pages * kPage) {
        madvise(p, bytes, MADV_NOHUGEPAGE); // its pages counted one by one
    }
    ~fresh_map() { munmap(p, bytes); }
};

// The kilobytes of the mapping at p in memory (a page that was only read is the system's
// shared zero page and counts nothing).
long resident_kb(const void* p) {
    char start[32];
    snprintf(start, sizeof start, "%lx-", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    std::ifstream smaps("/proc/self/smaps");
    bool in = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind(start, 0) == 0)
            in = true;
        else if (in && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    return -1;
}

// Six pages: data, zero, zero, zero but its last byte, zero, data.
std::vector<unsigned char> six_pages() {
    std::vector<unsigned char> v(6 * kPage, 0);
    for (size_t i = 0; i < kPage; ++i) {
        v[i] = static_cast<unsigned char>(i * 7 + 1);
        v[5 * kPage + i] = static_cast<unsigned char>(i * 13 + 5);
    }
    v[4 * kPage - 1] = 0x5A;
    return v;
}

struct CopyCase {
    const char* name;
    size_t at; // offset in the staged bytes
    size_t to; // offset in the destination
    size_t n;
};

const CopyCase kCopies[] = {
    {"whole_pages_in_place", 0, 0, 6 * kPage},
    {"unaligned_on_both_sides", 100, 4000, 5 * kPage - 117},
    {"one_byte_short_of_pages", kPage - 1, 1, 3 * kPage},
    {"zeros_inside_a_dirty_page", kPage + 10, 4 * kPage + 20, 300},
};

class SavestateSparseCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(SavestateSparseCopy, TheDestinationHoldsAPlainCopysBytes) {
    const CopyCase& c = GetParam();
    const std::vector<unsigned char> src = six_pages();
    savestate_sparse s;
    ASSERT_TRUE(savestate_sparse_open(&s, src.size()));
    savestate_sparse_put(&s, 0, src.data(), 3 * kPage);
    savestate_sparse_put(&s, 3 * kPage, src.data() + 3 * kPage, 3 * kPage);
    // Eight pages: fresh, data, fresh, zeros written, data, fresh, data, fresh.
    fresh_map to(8);
    for (size_t page : {1, 4, 6})
        memset(to.p + page * kPage, 0xC3, kPage);
    memset(to.p + 3 * kPage, 0, kPage);
    std::vector<unsigned char> want(to.p, to.p + to.bytes);
    memcpy(want.data() + c.to, src.data() + c.at, c.n);

    savestate_sparse_copy_out(&s, c.at, to.p + c.to, c.n);
    EXPECT_EQ(std::vector<unsigned char>(to.p, to.p + to.bytes), want);
    savestate_sparse_close(&s);
}

INSTANTIATE_TEST_SUITE_P(Cases, SavestateSparseCopy, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<CopyCase>& i) { return i.param.name; });

// Only the pages with data are staged; the sum over the zero pages is zlib's over the
// same bytes, across more zero bytes than the sum's modulus.
TEST(SavestateSparse, StagesOnlyDataPagesAndSumsLikeZlib) {
    std::vector<unsigned char> src(64 * kPage + 123, 0);
    src[5] = 9;
    src[40 * kPage + 77] = 200;
    src.back() = 1;
    savestate_sparse s;
    ASSERT_TRUE(savestate_sparse_open(&s, src.size()));
    madvise(s.bytes, src.size(), MADV_NOHUGEPAGE);
    savestate_sparse_put(&s, 0, src.data(), 32 * kPage);
    savestate_sparse_put(&s, 32 * kPage, src.data() + 32 * kPage, src.size() - 32 * kPage);
    EXPECT_EQ(s.check, adler32(1, src.data(), static_cast<uInt>(src.size())));
    EXPECT_EQ(memcmp(s.bytes, src.data(), src.size()), 0);
    EXPECT_LE(resident_kb(s.bytes), 3 * 4);
    savestate_sparse_close(&s);
}

// Sixteen megabytes of zeros over fresh pages, with one page of data among them.
TEST(SavestateSparse, ZerosOverFreshPagesBringNothingIntoMemory) {
    const size_t pages = 4096;
    std::vector<unsigned char> src(pages * kPage, 0);
    src[1000 * kPage + 5] = 1;
    savestate_sparse s;
    ASSERT_TRUE(savestate_sparse_open(&s, src.size()));
    savestate_sparse_put(&s, 0, src.data(), src.size());
    fresh_map to(pages);
    savestate_sparse_copy_out(&s, 0, to.p, src.size());
    EXPECT_EQ(to.p[1000 * kPage + 5], 1);
    EXPECT_EQ(resident_kb(to.p), 4);
    EXPECT_EQ(memcmp(to.p, src.data(), src.size()), 0);
    savestate_sparse_close(&s);
}

} // namespace
