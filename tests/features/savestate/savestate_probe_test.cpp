// The probe over files the state writer builds: every limit, the build, the checksum's
// reach and the end of the file.
#include "features/savestate/savestate.h"
#include "tests/support/test_process.h"
#include "tools/savestate/jbxstate_writer.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace js = jbx::jbxstate;

namespace {

js::File small_file() {
    js::File f;
    f.header = js::live_header();
    f.regions.push_back({JBX_REGION_ARENA, 0, 0x20000000, "arena", js::Bytes(256, 0xA5), {}});
    f.regions.push_back({JBX_REGION_IMAGE, 0, 0x10400000, ".data", js::Bytes(64, 0x11), {}});
    f.regions.push_back({JBX_REGION_CORO, 0, 0xC0000000, "coro0", js::Bytes(128, 0x3C), {}});
    f.blob = js::ws_blob({{2, 1, {1, 2, 3}, {}}});
    return f;
}

struct ProbeCase {
    const char* name;
    std::function<void(js::File&)> edit_file;
    std::function<void(js::Bytes&)> edit_bytes;
    int code;
};

size_t blob_offset(const js::Bytes& b) {
    jbx_savestate_header h;
    memcpy(&h, b.data(), sizeof h);
    return JBX_SAVESTATE_HEADER_BYTES + h.region_count * JBX_SAVESTATE_REGION_BYTES +
           h.compressed_bytes;
}

const ProbeCase kCases[] = {
    {"WellFormed", nullptr, nullptr, 0},
    {"OtherBuild", [](js::File& f) { strcpy(f.header.build_id, "0123456789abcdef"); }, nullptr, -3},
    {"BuildIdWithoutNul", [](js::File& f) { memset(f.header.build_id, 'a', 48); }, nullptr, -2},
    {"WrongMagic", [](js::File& f) { f.keep_magic_and_version = true; memcpy(f.header.magic, "9KV8", 4);
                                     f.header.version = 7; }, nullptr, -2},
    {"WrongVersion", [](js::File& f) { f.keep_magic_and_version = true;
                                       memcpy(f.header.magic, "9KV9", 4); f.header.version = 6; },
     nullptr, -2},
    {"NoRegions", [](js::File& f) { f.region_count = 0; }, nullptr, -2},
    {"TooManyRegions", [](js::File& f) { f.region_count = 161; }, nullptr, -2},
    {"RawZero", [](js::File& f) { f.raw_bytes = 0; }, nullptr, -2},
    {"RawAboveLimit", [](js::File& f) { f.raw_bytes = 0xFFFFFFFFull; }, nullptr, -2},
    {"CompressedAboveLimit", [](js::File& f) { f.compressed_bytes = 0x100000000ull; }, nullptr, -2},
    {"BlobAboveLimit", [](js::File& f) { f.widescreen_bytes = 0x4000001ull; }, nullptr, -2},
    {"EmptyBlobPasses", [](js::File& f) { f.blob.clear(); }, nullptr, 0},
    {"CrcAltered", [](js::File& f) { f.crc32 = 0x12345678; }, nullptr, -2},
    {"TableByteAltered", nullptr, [](js::Bytes& b) { b[JBX_SAVESTATE_HEADER_BYTES + 8] ^= 1; }, -2},
    {"BlobByteAltered", nullptr, [](js::Bytes& b) { b[blob_offset(b) + 5] ^= 1; }, -2},
    {"PayloadByteAlteredPasses", nullptr,
     [](js::Bytes& b) { b[JBX_SAVESTATE_HEADER_BYTES + 3 * JBX_SAVESTATE_REGION_BYTES + 4] ^= 1; }, 0},
    {"ByteAppended", [](js::File& f) { f.trailing = {0}; }, nullptr, -2},
    {"BlobShort", nullptr, [](js::Bytes& b) { b.pop_back(); }, -2},
    {"HeaderShort", nullptr, [](js::Bytes& b) { b.resize(JBX_SAVESTATE_HEADER_BYTES - 1); }, -2},
    {"TableShort", nullptr, [](js::Bytes& b) { b.resize(JBX_SAVESTATE_HEADER_BYTES + 39); }, -2},
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, GivesItsCode) {
    const ProbeCase& c = GetParam();
    js::File f = small_file();
    if (c.edit_file)
        c.edit_file(f);
    js::Bytes bytes = js::encode(f);
    if (c.edit_bytes)
        c.edit_bytes(bytes);
    std::string path = make_temp_dir("probe") + "/s.jbxstate";
    ASSERT_TRUE(js::write_file(path, bytes));
    EXPECT_EQ(jbx_savestate_probe(path.c_str()), c.code);
}

INSTANTIATE_TEST_SUITE_P(Files, Probe, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 160 entries are the most a table holds.
TEST(ProbeLimits, OneHundredSixtyRegionsAreAccepted) {
    js::File f = small_file();
    f.regions.resize(1);
    for (uint32_t s = 0; s < 159; ++s)
        f.regions.push_back({JBX_REGION_CORO, s, 0xC0000000ull + s * 0x110000, "coro", {1}, {}});
    std::string path = make_temp_dir("probe160") + "/s.jbxstate";
    ASSERT_TRUE(js::write_file(path, js::encode(f)));
    EXPECT_EQ(jbx_savestate_probe(path.c_str()), 0);
}

TEST(ProbeLimits, UnusablePathsAndMissingFilesGiveMinusOne) {
    std::string dir = make_temp_dir("probepath");
    EXPECT_EQ(jbx_savestate_probe(nullptr), -1);
    EXPECT_EQ(jbx_savestate_probe((dir + "/absent.jbxstate").c_str()), -1);
    EXPECT_EQ(jbx_savestate_probe("//?/C:/x.jbxstate"), -1);
    EXPECT_EQ(jbx_savestate_probe(dir.c_str()), -1) << "a folder is not a state file";
}

TEST(ResultTexts, EveryCodeHasItsText) {
    EXPECT_STREQ(jbx_savestate_error_name(0), "ok");
    EXPECT_STREQ(jbx_savestate_error_name(-1), "file I/O failed");
    EXPECT_STREQ(jbx_savestate_error_name(-2), "not a savestate, or truncated/wrong version");
    EXPECT_STREQ(jbx_savestate_error_name(-3),
                 "captured by a DIFFERENT build of the exe -- rebuild invalidates savestates");
    EXPECT_STREQ(jbx_savestate_error_name(-4),
                 "memory landed at a different address this run -- state cannot be applied");
    EXPECT_STREQ(jbx_savestate_error_name(-5), "no capturable coroutine pool (fiber backend)");
    EXPECT_STREQ(jbx_savestate_error_name(-6), "out of memory");
    EXPECT_STREQ(jbx_savestate_error_name(-7), "unknown error");
}

// The identifier is the image's build-id note, 40 hex digits, as readelf shows it.
TEST(BuildId, IsTheImagesBuildIdNote) {
    std::string id = jbx_savestate_build_id();
    ASSERT_EQ(id.size(), 40u) << id;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    process_result notes = run_process("/usr/bin/readelf", {"-n", exe});
    EXPECT_NE(notes.out.find("Build ID: " + id), std::string::npos) << notes.out;
}

} // namespace
