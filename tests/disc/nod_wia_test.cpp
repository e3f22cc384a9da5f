// WIA and RVZ beyond the happy path: RVZ junk runs, damaged headers, tables and groups,
// and decoders that must stop at exactly their length.
#include "runtime/host/big_endian.h"
#include "tests/disc/disc_streams.h"
#include "tools/contentpack/disc_wia.h"
#include "ui/content/nod/nod_decode.h"

#include <bzlib.h>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <nettle/sha1.h>
#include <zstd.h>

using namespace jbx::contentpack;

namespace {

std::vector<uint8_t> wia_bytes(const DiscLayout& disc, const WiaWriteOptions& options) {
    std::string dir = fresh_dir("wia");
    std::string path = dir + "/image";
    std::string error;
    EXPECT_TRUE(write_wia(path, disc, options, &error)) << error;
    std::vector<uint8_t> bytes = file_bytes(path);
    std::filesystem::remove_all(dir);
    return bytes;
}

TEST(Rvz, JunkOverAnUnwantedRangeLeavesEveryFileReadable) {
    ContentPack pack = small_disc_pack();
    DiscLayout disc = disc_layout(pack, true);
    // The boot program and a gap between two files: nothing a file needs.
    uint64_t gap = entry_offset(pack, 2) + 8;
    std::vector<uint8_t> rvz =
        wia_bytes(disc, {true,
                         WiaMethod::zstd,
                         0x8000,
                         {{DISC_DOL_OFFSET, DISC_DOL_OFFSET + 0x200}, {gap, gap + 16}}});
    for (auto& [path, verdict] : file_verdicts(rvz))
        EXPECT_EQ(verdict, "ok") << path;
}

TEST(Rvz, JunkInsideAWantedFileFailsOnlyThatFile) {
    ContentPack pack = small_disc_pack();
    DiscLayout disc = disc_layout(pack, true);
    uint64_t zz = entry_offset(pack, 10);
    for (WiaMethod method : {WiaMethod::zstd, WiaMethod::none, WiaMethod::lzma2}) {
        std::vector<uint8_t> rvz = wia_bytes(disc, {true, method, 0x8000, {{zz + 2, zz + 5}}});
        std::map<std::string, std::string> v = file_verdicts(rvz);
        char expected[96];
        snprintf(expected, sizeof expected, "RVZ junk data at disc offset 0x%llx is not supported",
                 static_cast<unsigned long long>(zz + 2));
        EXPECT_EQ(v["zz.bin"], expected);
        for (const char* other : {"data/a.bin", "data/sub/b.bin", "mess/m.bin", "opening.bnr"})
            EXPECT_EQ(v[other], "ok") << other;
    }
}


struct HeaderCase {
    const char* what;
    bool rvz;
    WiaMethod method;
    std::function<void(std::vector<uint8_t>&)> damage; // header 2 at 0x48; resealed after
    const char* expected; // prefix of the open's message; "" when it must open
};

TEST(WiaPurge, ReadsInAnyPiecesGiveTheSegmentsAndTheZerosBetweenThem) {
    // 700 bytes of data, then 300 zeros: every gap becomes a hole between two segments.
    std::vector<uint8_t> big(100000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = i % 1000 < 700 ? static_cast<uint8_t>(1 + i % 251) : 0;
    ContentPack pack = small_disc_pack();
    pack.put("data/big.bin", big);
    std::vector<uint8_t> image =
        wia_bytes(disc_layout(pack, false), {false, WiaMethod::purge, 2u << 20, {}});
    MemoryStream stream;
    stream.bytes = image;
    nod_stream_record record = memory_stream(&stream);
    nod_handle *d = nullptr, *part = nullptr;
    ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &d), 0) << nod_message();
    ASSERT_EQ(nod_disc_open_partition(d, 0, nullptr, &part), 0) << nod_message();
    struct Find {
        uint32_t index = 0;
    } find;
    nod_partition_iterate_fst(
        part,
        [](uint32_t i, int32_t, const char* name, uint32_t, void* c) {
            if (name && strcmp(name, "big.bin") == 0)
                static_cast<Find*>(c)->index = i;
            return i + 1;
        },
        &find);
    ASSERT_NE(find.index, 0u);
    for (uint64_t piece : {1ull, 7ull, 300ull, 4099ull, 100000ull}) {
        nod_handle* file = nullptr;
        ASSERT_EQ(nod_partition_open_file(part, find.index, &file), 0) << nod_message();
        std::vector<uint8_t> read(big.size()), buf(piece);
        size_t at = 0;
        for (int64_t n; (n = nod_read(file, buf.data(), piece)) > 0; at += n)
            memcpy(&read[at], buf.data(), n);
        EXPECT_EQ(at, big.size()) << piece;
        EXPECT_TRUE(read == big) << "pieces of " << piece;
        nod_free(file);
    }
    nod_free(part);
    nod_free(d);
}

TEST(WiaBadInput, EveryBoundFailsTheOpenWithAMessage) {
    const size_t H2 = 0x48;
    const HeaderCase cases[] = {
        {"unchanged WIA", false, WiaMethod::bzip2, [](auto&) {}, ""},
        {"unchanged RVZ", true, WiaMethod::zstd, [](auto&) {}, ""},
        {"disc type 2", false, WiaMethod::none, [&](auto& b) { jbx_put_be32(b, H2, 2); },
         "WIA disc type 2 is not a GameCube disc"},
        {"WIA chunk of 1 MiB", false, WiaMethod::none,
         [&](auto& b) { jbx_put_be32(b, H2 + 0x0C, 1u << 20); },
         "WIA chunk size 0x100000 is not allowed"},
        {"WIA chunk over 128 MiB", false, WiaMethod::none,
         [&](auto& b) { jbx_put_be32(b, H2 + 0x0C, 130u << 20); }, "WIA chunk size"},
        {"RVZ chunk of 48 KiB", true, WiaMethod::zstd,
         [&](auto& b) { jbx_put_be32(b, H2 + 0x0C, 0xC000); }, "RVZ chunk size 0xc000 is not allowed"},
        {"RVZ chunk of 16 KiB", true, WiaMethod::zstd,
         [&](auto& b) { jbx_put_be32(b, H2 + 0x0C, 0x4000); }, "RVZ chunk size"},
        {"RVZ chunk of 256 MiB", true, WiaMethod::zstd,
         [&](auto& b) { jbx_put_be32(b, H2 + 0x0C, 256u << 20); }, "RVZ chunk size"},
        {"PURGE in RVZ", true, WiaMethod::zstd, [&](auto& b) { jbx_put_be32(b, H2 + 4, 1); },
         "RVZ compression method 1 is not supported"},
        {"zstd in WIA", false, WiaMethod::none, [&](auto& b) { jbx_put_be32(b, H2 + 4, 5); },
         "WIA compression method 5 is not supported"},
        {"LZMA dictionary of 128 MiB", false, WiaMethod::lzma,
         [&](auto& b) { jbx_put_be32(b, H2 + 0xD6, 0x00000008); }, "WIA LZMA properties"},
        {"LZMA2 dictionary code 40", false, WiaMethod::lzma2, [&](auto& b) { b[H2 + 0xD5] = 40; },
         "WIA LZMA properties"},
        {"raw table past the file", false, WiaMethod::none,
         [&](auto& b) { jbx_put_be32(b, H2 + 0xC0, 0x10000000); }, "WIA raw-data table lies outside"},
        {"group table past the file", true, WiaMethod::zstd,
         [&](auto& b) { jbx_put_be32(b, H2 + 0xD0, 0x10000000); }, "RVZ group table lies outside"},
        {"raw table one entry longer", false, WiaMethod::bzip2,
         [&](auto& b) { jbx_put_be32(b, H2 + 0xB4, jbx_be32(&b[H2 + 0xB4]) + 1); },
         "WIA raw-data table does not decode to exactly 48 bytes"},
        {"raw table of 4G entries", false, WiaMethod::none,
         [&](auto& b) { jbx_put_be32(b, H2 + 0xB4, 0xFFFFFFFFu); }, "WIA raw-data entry count"},
        {"group table one entry shorter", true, WiaMethod::zstd,
         [&](auto& b) { jbx_put_be32(b, H2 + 0xC4, jbx_be32(&b[H2 + 0xC4]) - 1); }, "RVZ group count"},
        {"partitions on a GameCube disc", false, WiaMethod::none,
         [&](auto& b) { jbx_put_be32(b, H2 + 0x90, 1); }, "WIA of a GameCube disc names 1 partitions"},
        {"disc of 16 GiB", false, WiaMethod::none, [&](auto& b) { b[0x24 + 3] = 4; },
         "WIA disc size"},
    };
    ContentPack pack = small_disc_pack();
    DiscLayout disc = disc_layout(pack, true);
    for (const HeaderCase& c : cases) {
        std::vector<uint8_t> b = wia_bytes(disc, {c.rvz, c.method, c.rvz ? 0x8000u : 2u << 20, {}});
        c.damage(b);
        reseal_wia_headers(b);
        std::map<std::string, std::string> v = file_verdicts(b);
        if (*c.expected == 0)
            EXPECT_EQ(v.count("open"), 0u) << c.what << ": " << v["open"];
        else
            EXPECT_EQ(v["open"].rfind(c.expected, 0), 0u) << c.what << ": " << v["open"];
    }
}

uint64_t get_be64(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint64_t>(jbx_be32(&b[at])) << 32 | jbx_be32(&b[at + 4]);
}

// The growth of this process's peak resident memory while fn runs, in a child so that
// the parent's own peak does not hide it.
uint64_t peak_growth_mib(const std::function<void()>& fn) {
    pid_t child = fork();
    if (child == 0) {
        long pages = 0;
        if (FILE* f = fopen("/proc/self/statm", "r")) {
            if (fscanf(f, "%*s %ld", &pages) != 1)
                pages = 0;
            fclose(f);
        }
        fn();
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        long growth = use.ru_maxrss / 1024 - pages * 4096 / (1 << 20);
        _exit(static_cast<int>(std::min(std::max(growth, 0L), 250L)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// A group that claims far more than it stores (128 MiB chunks, packed runs of twice the
// chunk, 16 stored bytes) fails without the reader making room for what it claims.
TEST(RvzBadInput, AGroupClaimingMoreThanItStoresCostsNoMemory) {
    ContentPack pack = small_disc_pack();
    DiscLayout disc = disc_layout(pack, true);
    const uint32_t chunk = 128u << 20;
    std::vector<WiaGroupRecord> groups;
    std::string dir = fresh_dir("rvz_claim"), error;
    ASSERT_TRUE(write_wia(dir + "/image", disc, {true, WiaMethod::none, chunk, {}}, &error,
                          &groups))
        << error;
    std::vector<uint8_t> b = file_bytes(dir + "/image");
    std::filesystem::remove_all(dir);
    size_t table = get_be64(b, 0x48 + 0xC8);
    ASSERT_LE(table + 12, b.size());
    jbx_put_be32(b, table + 4, 0x80000000u | 16); // 16 bytes, through the method
    jbx_put_be32(b, table + 8, 2 * chunk + 4096); // packed runs of twice the chunk
    reseal_wia_headers(b);
    std::map<std::string, std::string> verdicts;
    uint64_t growth = peak_growth_mib([&] {
        verdicts = file_verdicts(b);
        fprintf(stderr, "%s\n", verdicts["opening.bnr"].c_str());
    });
    EXPECT_LT(growth, 64u) << "MiB of peak resident memory for a file of " << b.size()
                           << " bytes";
    std::map<std::string, std::string> in_parent = file_verdicts(b);
    EXPECT_NE(in_parent["opening.bnr"].find("does not decode"), std::string::npos)
        << in_parent["opening.bnr"] << " / open: " << in_parent["open"];
}

TEST(WiaBadInput, HeaderHashesAreChecked) {
    ContentPack pack = small_disc_pack();
    DiscLayout disc = disc_layout(pack, true);
    std::vector<uint8_t> b = wia_bytes(disc, {false, WiaMethod::none, 2u << 20, {}});
    std::vector<uint8_t> h2 = b;
    h2[0x48 + 0x20] ^= 1; // a disc-header byte inside header 2
    EXPECT_EQ(file_verdicts(h2)["open"], "WIA header 2 fails its SHA-1 check");
    std::vector<uint8_t> h1 = b;
    h1[0x2C + 7] ^= 1; // the file size
    EXPECT_EQ(file_verdicts(h1)["open"], "WIA header 1 fails its SHA-1 check");
}

// A pack whose files fall into different 32 KiB groups.
ContentPack spread_pack() {
    ContentPack pack = small_disc_pack();
    pack.put("data/big.bin", std::vector<uint8_t>(100000, 0x33));
    return pack;
}

TEST(WiaBadInput, DamagedGroupFailsOnlyTheReadsThatTouchIt) {
    // The full disc: boot.bin and the table in the first raw range's group, the files in
    // later groups (with 32 KiB RVZ chunks, a.bin and zz.bin in different ones).
    ContentPack pack = spread_pack();
    DiscLayout disc = disc_layout(pack, false);
    for (WiaMethod method : {WiaMethod::purge, WiaMethod::bzip2, WiaMethod::zstd}) {
        bool rvz = method == WiaMethod::zstd;
        std::vector<uint8_t> b = wia_bytes(disc, {rvz, method, rvz ? 0x8000u : 2u << 20, {}});
        // The last group's stored bytes end right before the raw-data table.
        size_t tables = jbx_be32(&b[0x48 + 0xB8 + 4]);
        b[tables - 6] ^= 0x55;
        MemoryStream stream;
        stream.bytes = b;
        nod_stream_record record = memory_stream(&stream);
        nod_handle *d = nullptr, *part = nullptr, *file = nullptr;
        ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &d), 0) << nod_message();
        ASSERT_EQ(nod_disc_open_partition(d, 0, nullptr, &part), 0);
        nod_meta_record meta;
        EXPECT_EQ(nod_partition_meta(part, &meta), 0) << nod_message();
        char buf[16];
        if (rvz) {
            ASSERT_EQ(nod_partition_open_file(part, 2, &file), 0) << nod_message(); // data/a.bin
            EXPECT_EQ(nod_read(file, buf, sizeof buf), 6) << nod_message();
            nod_free(file);
        }
        // zz.bin is the disc's last file: in the last group.
        ASSERT_EQ(nod_partition_open_file(part, 11, &file), 0) << nod_message();
        EXPECT_EQ(nod_read(file, buf, sizeof buf), -1) << static_cast<int>(method);
        EXPECT_NE(nod_message().find("does not decode"), std::string::npos) << nod_message();
        nod_free(file);
        nod_free(part);
        nod_free(d);
    }
}

// decode_exact over one stream of each method: exactly its length decodes, one byte more
// or less does not.
std::vector<uint8_t> plain(size_t n) {
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<uint8_t>(i * 7 % 13);
    return p;
}

std::vector<uint8_t> packed(nod::Method method, const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(in.size() * 2 + 1024);
    if (method == nod::Method::bzip2) {
        unsigned n = static_cast<unsigned>(out.size());
        BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &n,
                                 reinterpret_cast<char*>(const_cast<uint8_t*>(in.data())),
                                 static_cast<unsigned>(in.size()), 9, 0, 0);
        out.resize(n);
    } else if (method == nod::Method::zstd) {
        out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3));
    } else {
        lzma_options_lzma o;
        lzma_lzma_preset(&o, 5);
        o.dict_size = 1 << 20;
        lzma_filter f[2] = {
            {method == nod::Method::lzma ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2, &o},
            {LZMA_VLI_UNKNOWN, nullptr}};
        size_t pos = 0;
        lzma_raw_buffer_encode(f, nullptr, in.data(), in.size(), out.data(), &pos, out.size());
        out.resize(pos);
    }
    return out;
}

TEST(WiaDecoders, StreamsDecodeToExactlyTheirLength) {
    const size_t n = 5000;
    std::vector<uint8_t> want = plain(n);
    for (nod::Method method :
         {nod::Method::bzip2, nod::Method::lzma, nod::Method::lzma2, nod::Method::zstd}) {
        nod::DecodeOptions options;
        options.method = method;
        if (method == nod::Method::lzma) {
            options.properties[0] = 0x5D;
            options.properties[3] = 0x10; // 1 MiB
        } else {
            options.properties[0] = 18; // 1 MiB
        }
        std::vector<uint8_t> stream = packed(method, want);
        std::vector<uint8_t> out(n + 1, 0xEE);
        EXPECT_TRUE(nod::decode_exact(options, stream.data(), stream.size(), out.data(), n))
            << static_cast<int>(method);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
        EXPECT_EQ(out[n], 0xEE) << "nothing written past the length";
        EXPECT_FALSE(nod::decode_exact(options, stream.data(), stream.size(), out.data(), n - 1))
            << "a stream longer than its group is refused";
        EXPECT_FALSE(nod::decode_exact(options, stream.data(), stream.size(), out.data(), n + 1))
            << "a stream shorter than its group is refused";
        EXPECT_FALSE(nod::decode_exact(options, stream.data(), stream.size() / 2, out.data(), n))
            << "a cut stream is refused";
    }
}

} // namespace
