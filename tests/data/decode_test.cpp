#include "src/game/decode.h"
#include "tests/data/data_content.h"
#include "tests/support/test_process.h"
#include "tools/archive/archive_encode.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

using jbx::archive::Bytes;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
const uint32_t kTypes[] = {0, 1, 2, 3, 4, 5, 7};

// Decodes into a buffer of exactly size bytes pre-filled with 0xEE.
Bytes decode(const Bytes& src, uint32_t size, uint32_t type, int32_t* rc = nullptr) {
    Bytes exact(src); // its end is the end of the source
    Bytes dst(size, 0xEE);
    int32_t r = KyDecodeDataBounded(exact.data(), static_cast<uint32_t>(exact.size()), dst.data(),
                                    size, type);
    if (rc)
        *rc = r;
    return dst;
}

Bytes text(const char* s) {
    return Bytes(s, s + strlen(s));
}
} // namespace

TEST(Decode, EveryTypeRoundTripsByteExact) {
    const Bytes inputs[] = {
        sample_bytes(70000, 1), Bytes(5000, 0),   sample_bytes(1, 2),
        sample_bytes(4097, 3),  Bytes(300, 0x41), sample_bytes(333, 4),
    };
    for (uint32_t type : kTypes)
        for (const Bytes& plain : inputs) {
            int32_t rc;
            Bytes out = decode(jbx::archive::encode(type, plain),
                               static_cast<uint32_t>(plain.size()), type, &rc);
            EXPECT_EQ(rc, KY_DECODE_OK) << "type " << type << " size " << plain.size();
            EXPECT_EQ(out, plain) << "type " << type << " size " << plain.size();
        }
}

TEST(Decode, SmallCasesOfTheFormats) {
    struct Case {
        uint32_t type;
        Bytes src;
        Bytes want;
    } cases[] = {
        // Run-length: three literals, then a run of four.
        {5, {0x83, 0x61, 0x62, 0x63, 0x04, 0x7A}, {0x61, 0x62, 0x63, 0x7A, 0x7A, 0x7A, 0x7A}},
        // A zero count consumes its value and writes nothing.
        {5, {0x00, 0x55, 0x81, 0x09}, {0x09}},
        // LZSS: the first item a match at ring position 958, length 3: the cleared ring.
        {1, {0x00, 0xBE, 0xC0}, {0, 0, 0}},
        // LZSS literals then a match of the ring position just written (a run).
        {1, {0x01, 'x', 0xBE, 0xC1}, text("xxxxx")},
        // LZ77: a literal, then 00 00 00: 18 bytes at distance 1.
        {2, {0, 0, 0, 0, 0x80, 0, 0, 0, 'q', 0, 0, 0}, Bytes(19, 'q')},
        {3, {0, 0, 0, 0, 0x80, 0, 0, 0, 'q', 0, 0, 0}, Bytes(19, 'q')},
        {4, {0, 0, 0, 0, 0x80, 0, 0, 0, 'q', 0, 0, 0}, Bytes(19, 'q')},
        // A back-reference reaching before the output yields zeros (length 5, distance 5).
        {2, {0, 0, 0, 0, 0x80, 0, 0, 0, 'a', 0x30, 0x04}, {'a', 0, 0, 0, 0, 'a'}},
        {3, {0, 0, 0, 0, 0x00, 0, 0, 0, 0x30, 0x04}, {0, 0, 0, 0, 0}},
        {4, {0, 0, 0, 0, 0x00, 0, 0, 0, 0x30, 0x04}, {0, 0, 0, 0, 0}},
        // Stored.
        {0, text("plain"), text("plain")},
    };
    for (const Case& c : cases) {
        int32_t rc;
        EXPECT_EQ(decode(c.src, static_cast<uint32_t>(c.want.size()), c.type, &rc), c.want)
            << "type " << c.type;
        EXPECT_EQ(rc, KY_DECODE_OK) << "type " << c.type;
    }
}

TEST(Decode, ItemsPastTheSizeStopAtTheSize) {
    // A run of 100 and a match of 66 both end at the requested size.
    EXPECT_EQ(decode({100, 0x33}, 10, 5), Bytes(10, 0x33));
    EXPECT_EQ(decode({0x01, 'z', 0xBE, 0xFF}, 4, 1), text("zzzz"));
    EXPECT_EQ(decode({0, 0, 0, 0, 0x80, 0, 0, 0, 'q', 0, 0, 0xFF}, 7, 2), Bytes(7, 'q'));
}

TEST(Decode, UnknownTypesReportAndLeaveTheOutputAlone) {
    for (uint32_t type : {6u, 8u, 0x1Fu}) {
        CaptureStdout();
        int32_t rc;
        Bytes out = decode({1, 2, 3, 4}, 4, type, &rc);
        std::string log = GetCapturedStdout();
        char want[64];
        snprintf(want, sizeof want, "decode tyep unknown.(%x)\n", type);
        EXPECT_NE(log.find(want), std::string::npos) << log;
        EXPECT_EQ(rc, KY_DECODE_UNKNOWN);
        EXPECT_EQ(out, Bytes(4, 0xEE));
    }
}

TEST(Decode, SizeZeroProducesNothing) {
    for (uint32_t type : kTypes) {
        int32_t rc;
        EXPECT_TRUE(decode({}, 0, type, &rc).empty());
        EXPECT_EQ(rc, KY_DECODE_OK) << "type " << type;
    }
}

// A stream cut short stops at its extent, zero-fills what it could not produce and says so.
TEST(Decode, TruncatedStreamsStopZeroFillAndReport) {
    Bytes plain = sample_bytes(20000, 7);
    for (uint32_t type : kTypes) {
        Bytes enc = jbx::archive::encode(type, plain);
        Bytes cut(enc.begin(), enc.begin() + static_cast<long>(enc.size() / 2));
        CaptureStdout();
        int32_t rc;
        Bytes out = decode(cut, static_cast<uint32_t>(plain.size()), type, &rc);
        std::string log = GetCapturedStdout();
        EXPECT_EQ(rc, KY_DECODE_CORRUPT) << "type " << type;
        EXPECT_NE(log.find("[WARN] decode: type=" + std::to_string(type) + " data ends after"),
                  std::string::npos)
            << log;
        // What was produced is right; everything after it is zero.
        size_t good = 0;
        while (good < plain.size() && out[good] == plain[good])
            ++good;
        EXPECT_GT(good, 0u) << "type " << type;
        for (size_t k = good; k < out.size(); ++k)
            ASSERT_EQ(out[k], 0) << "type " << type << " at " << k;
    }
}

TEST(Decode, ZlibMustInflateCompletelyToExactlyTheSize) {
    Bytes plain = sample_bytes(5000, 9);
    Bytes enc = jbx::archive::encode(7, plain);
    int32_t rc;
    // Exactly the size: fine.
    EXPECT_EQ(decode(enc, 5000, 7, &rc), plain);
    EXPECT_EQ(rc, KY_DECODE_OK);
    // A stream longer than the size asked for is not a complete inflate.
    Bytes shorter = decode(enc, 4000, 7, &rc);
    EXPECT_EQ(rc, KY_DECODE_CORRUPT);
    EXPECT_EQ(shorter, Bytes(plain.begin(), plain.begin() + 4000));
    // A stream that ends before the size: the rest is zero.
    Bytes longer = decode(enc, 6000, 7, &rc);
    EXPECT_EQ(rc, KY_DECODE_CORRUPT);
    EXPECT_EQ(Bytes(longer.begin(), longer.begin() + 5000), plain);
    EXPECT_EQ(Bytes(longer.begin() + 5000, longer.end()), Bytes(1000, 0));
    // A compressed length past the extent is cut to the extent, never read beyond it.
    Bytes lying = enc;
    lying[4] = 0x7F;
    EXPECT_EQ(decode(lying, 5000, 7, &rc), plain);
    EXPECT_EQ(rc, KY_DECODE_CORRUPT);
    // Garbage instead of a stream.
    Bytes junk = {0, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4};
    EXPECT_EQ(decode(junk, 16, 7, &rc), Bytes(16, 0));
    EXPECT_EQ(rc, KY_DECODE_CORRUPT);
}

namespace {
// Runs two decodes in a child with JBX_DECODE_GUARD set to value; the child copies what
// it printed to standard error and exits with the number of guard lines.
void guarded_decodes(const char* value) {
    setenv("JBX_DECODE_GUARD", value, 1);
    char path[] = "/tmp/decode_guard_XXXXXX";
    int fd = mkstemp(path);
    fflush(stdout);
    dup2(fd, 1);
    Bytes rle = {0x83, 0x61, 0x62, 0x63, 0x04, 0x7A};
    Bytes dst(7);
    KyDecodeDataBounded(rle.data(), 6, dst.data(), 7, 5);
    KyDecodeDataBounded(rle.data(), 6, dst.data(), 7, 0); // stored: 6 of 7 bytes
    fflush(stdout);
    std::string log = read_file(path);
    unlink(path);
    fputs(log.c_str(), stderr);
    _exit(count_lines(log, "[DECODE] type="));
}
} // namespace

TEST(DecodeGuard, OnPrintsOneLinePerDecodeWithItsChecksum) {
    uint32_t sum = 5381; // djb2 of the decoded bytes
    for (char c : std::string("abczzzz"))
        sum = sum * 33 + static_cast<uint8_t>(c);
    char first[128];
    snprintf(first, sizeof first, "\\[DECODE\\] type=5 dst=.* size=7 wrote=7 left=0 sum=%08x\n",
             sum);
    EXPECT_EXIT(guarded_decodes("1"), testing::ExitedWithCode(2), first);
    // The stored decode ran out of source: its one guard line says so (and the mismatch),
    // beside the zero-fill warning.
    EXPECT_EXIT(guarded_decodes("1"), testing::ExitedWithCode(2),
                "\\[WARN\\] decode: type=0 data ends after 6 of 7 bytes; the rest is zero-filled");
    EXPECT_EXIT(guarded_decodes("yes"), testing::ExitedWithCode(2),
                "type=0 .*wrote=6 left=1 sum=[0-9a-f]{8}  <-- LENGTH MISMATCH "
                "\\(overrun/underrun\\)");
}

TEST(DecodeGuard, OffPrintsNothing) {
    // Only the corrupt-data report of the stored decode remains.
    EXPECT_EXIT(guarded_decodes("0"), testing::ExitedWithCode(0), "data ends after 6 of 7");
    EXPECT_EXIT(guarded_decodes(""), testing::ExitedWithCode(0), "data ends after 6 of 7");
}
