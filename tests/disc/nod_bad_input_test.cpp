// Damaged containers: every bad header field fails the open with a message before the
// reader sizes anything by it, and a bad block fails only the reads that touch it.
#include "runtime/host/big_endian.h"
#include "tests/disc/disc_streams.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace jbx::contentpack;

namespace {

std::vector<uint8_t> container(const ContentPack& pack, DiscFormat format, uint32_t block) {
    std::string dir = fresh_dir("bad");
    std::string path = dir + "/image";
    std::string error;
    EXPECT_TRUE(write_disc_image(path, disc_layout(pack, true), {format, block}, &error)) << error;
    std::vector<uint8_t> bytes = file_bytes(path);
    std::filesystem::remove_all(dir);
    return bytes;
}

void put_le32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}
void put_le64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int k = 0; k < 8; ++k)
        b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}
uint64_t get_le64(const std::vector<uint8_t>& b, size_t at) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k)
        v = v << 8 | b[at + k];
    return v;
}

// Opens the bytes; "" when the open succeeds, else the reader's message.
std::string open_verdict(std::vector<uint8_t> bytes) {
    MemoryStream stream;
    stream.bytes = std::move(bytes);
    nod_stream_record record = memory_stream(&stream);
    nod_handle* disc = nullptr;
    int rc = nod_disc_open_stream(&record, nullptr, &disc);
    std::string verdict = rc == 0 ? "" : nod_message();
    nod_free(disc);
    EXPECT_EQ(stream.closes, rc == 0 ? 1 : 0);
    return verdict;
}

struct OpenCase {
    const char* what;
    DiscFormat format;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* expected; // "" when the open must succeed
};

TEST(BadContainers, HeaderFieldsAreCheckedAtOpen) {
    const OpenCase cases[] = {
        {"CISO block of 0 bytes", DiscFormat::ciso, [](auto& b) { put_le32(b, 4, 0); },
         "CISO block size 0 is outside 1 B..64 MiB"},
        {"CISO block over 64 MiB", DiscFormat::ciso,
         [](auto& b) { put_le32(b, 4, (64u << 20) + 1); },
         "CISO block size 67108865 is outside 1 B..64 MiB"},
        {"CISO block of 64 MiB", DiscFormat::ciso, [](auto& b) { put_le32(b, 4, 64u << 20); }, ""},
        {"CISO map byte 2", DiscFormat::ciso, [](auto& b) { b[8 + 3] = 2; },
         "CISO map entry 3 is 2, not 0 or 1"},
        {"CISO header cut", DiscFormat::ciso, [](auto& b) { b.resize(0x7FFF); },
         "CISO header is truncated"},
        {"GCZ block of 0 bytes", DiscFormat::gcz, [](auto& b) { put_le32(b, 24, 0); },
         "GCZ block size 0 is outside 1 B..64 MiB"},
        {"GCZ count one too many", DiscFormat::gcz,
         [](auto& b) { put_le32(b, 28, b[28] + (b[29] << 8) + 1); }, "GCZ block count"},
        {"GCZ tables of 4G blocks", DiscFormat::gcz,
         [](auto& b) {
             put_le32(b, 24, 1);
             put_le64(b, 16, 0xFFFFFFFFull);
             put_le32(b, 28, 0xFFFFFFFFu);
         },
         "GCZ tables and blocks do not fit"},
        {"GCZ compressed size past the file", DiscFormat::gcz,
         [](auto& b) { put_le64(b, 8, get_le64(b, 8) + 1); }, "GCZ tables and blocks do not fit"},
        {"GCZ offsets out of order", DiscFormat::gcz,
         [](auto& b) {
             uint64_t second = get_le64(b, 32 + 8);
             put_le64(b, 32 + 8, get_le64(b, 32 + 16));
             put_le64(b, 32 + 16, second);
         },
         "GCZ block 2 offset"},
        {"GCZ offset past the blocks", DiscFormat::gcz,
         [](auto& b) { put_le64(b, 32 + 8, get_le64(b, 8) + 1); }, "GCZ block 1 offset"},
        {"GCZ header cut", DiscFormat::gcz, [](auto& b) { b.resize(31); },
         "GCZ header is truncated"},
    };
    ContentPack pack = small_disc_pack();
    for (const OpenCase& c : cases) {
        std::vector<uint8_t> bytes = container(pack, c.format, 32);
        c.damage(bytes);
        std::string verdict = open_verdict(bytes);
        if (*c.expected == 0)
            EXPECT_EQ(verdict, "") << c.what;
        else
            EXPECT_EQ(verdict.rfind(c.expected, 0), 0u) << c.what << ": " << verdict;
    }
}

TEST(BadContainers, UnknownBytesAreUnrecognized) {
    for (size_t size : {0, 3, 4, 31, 4096}) {
        std::vector<uint8_t> bytes(size, 0x11);
        EXPECT_EQ(open_verdict(bytes), "unrecognized format") << size;
    }
}

// The stored bytes of the block that holds disc offset at.
size_t gcz_block_data(const std::vector<uint8_t>& gcz, uint64_t at, uint32_t block) {
    uint32_t count = gcz[28] | gcz[29] << 8 | gcz[30] << 16 | uint32_t(gcz[31]) << 24;
    return 32 + 12ull * count + (get_le64(gcz, 32 + 8 * (at / block)) & ~(1ull << 63));
}

TEST(BadContainers, DamagedGczBlockFailsOnlyItsReads) {
    ContentPack pack = small_disc_pack();
    std::vector<uint8_t> gcz = container(pack, DiscFormat::gcz, 32);
    gcz[gcz_block_data(gcz, entry_offset(pack, 10), 32)] ^= 0x40;
    std::map<std::string, std::string> v = file_verdicts(gcz);
    EXPECT_EQ(v["opening.bnr"], "ok");
    EXPECT_EQ(v["data/a.bin"], "ok");
    EXPECT_EQ(v["mess/m.bin"], "ok");
    EXPECT_NE(v["zz.bin"].find("fails its Adler-32 check"), std::string::npos) << v["zz.bin"];
}

TEST(BadContainers, CisoWithoutItsLastStoredBlockFailsOnlyItsReads) {
    ContentPack pack = small_disc_pack();
    std::vector<uint8_t> ciso = container(pack, DiscFormat::ciso, 32);
    ciso.resize(ciso.size() - 32);
    std::map<std::string, std::string> v = file_verdicts(ciso);
    EXPECT_EQ(v["opening.bnr"], "ok");
    EXPECT_EQ(v["data/a.bin"], "ok");
    EXPECT_NE(v["zz.bin"], "ok");
    EXPECT_NE(v["zz.bin"].find("could not read"), std::string::npos) << v["zz.bin"];
}

TEST(BadContainers, ReadPastTheImageEndIsAnError) {
    ContentPack pack = small_disc_pack();
    DiscLayout disc = disc_layout(pack, true);
    std::vector<uint8_t> iso(disc.size());
    disc.read(0, iso.data(), iso.size());
    iso.resize(iso.size() - 2); // zz.bin loses its last two bytes
    std::map<std::string, std::string> v = file_verdicts(iso);
    EXPECT_EQ(v["opening.bnr"], "ok");
    EXPECT_NE(v["zz.bin"].find("lies past the end of the disc"), std::string::npos) << v["zz.bin"];
}

// One block of 1024 bytes, stored as given.
std::vector<uint8_t> one_block_gcz(const std::vector<uint8_t>& stored, bool raw,
                                   uint32_t block = 1024) {
    std::vector<uint8_t> b(32 + 12);
    put_le32(b, 0, 0xB10BC001u);
    put_le32(b, 4, 1);
    put_le64(b, 8, stored.size());
    put_le64(b, 16, block);
    put_le32(b, 24, block);
    put_le32(b, 28, 1);
    put_le64(b, 32, raw ? 1ull << 63 : 0);
    put_le32(b, 40, static_cast<uint32_t>(adler32(1, stored.data(), stored.size())));
    b.insert(b.end(), stored.begin(), stored.end());
    return b;
}

std::vector<uint8_t> deflated(size_t n) {
    std::vector<uint8_t> plain(n, 0);
    plain[0x1C] = 0xC2; // the GameCube magic, for a header that looks right
    std::vector<uint8_t> out(compressBound(n));
    uLongf length = out.size();
    compress2(out.data(), &length, plain.data(), n, 9);
    out.resize(length);
    return out;
}

TEST(BadContainers, GczBlocksInflateToExactlyTheirLength) {
    struct Case {
        const char* what;
        std::vector<uint8_t> gcz;
        bool ok;
    };
    const Case cases[] = {
        {"exact", one_block_gcz(deflated(1024), false), true},
        {"one byte more", one_block_gcz(deflated(1025), false), false},
        {"one byte less", one_block_gcz(deflated(1023), false), false},
        {"far more", one_block_gcz(deflated(1 << 20), false), false},
        {"raw, exact", one_block_gcz(std::vector<uint8_t>(1024, 7), true), true},
        {"raw, short", one_block_gcz(std::vector<uint8_t>(1023, 7), true), false},
        // About 80 bytes claiming a 64 MiB block: refused before its buffer is made.
        {"a few bytes for 64 MiB", one_block_gcz(deflated(1024), false, 64u << 20), false},
    };
    for (const Case& c : cases) {
        MemoryStream stream;
        stream.bytes = c.gcz;
        nod_stream_record record = memory_stream(&stream);
        nod_handle* disc = nullptr;
        ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &disc), 0) << c.what << nod_message();
        uint8_t header[1024];
        EXPECT_EQ(nod_disc_header(disc, header) == 0, c.ok) << c.what << ": " << nod_message();
        nod_free(disc);
    }
}

TEST(BadContainers, FileTableOutsideItsBoundsIsRefusedByMeta) {
    ContentPack pack = small_disc_pack();
    DiscLayout disc = disc_layout(pack, true);
    std::vector<uint8_t> base(disc.size());
    disc.read(0, base.data(), base.size());
    auto with_fst = [&](uint32_t offset, uint32_t size) {
        std::vector<uint8_t> b = base;
        jbx_put_be32(b, 0x424, offset);
        jbx_put_be32(b, 0x428, size);
        return b;
    };
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {with_fst(DISC_FST_OFFSET, 0), "size 0 is outside"},
        {with_fst(DISC_FST_OFFSET, 0x800001), "size 8388609 is outside"},
        {with_fst(static_cast<uint32_t>(base.size()) - 8, 12), "lies outside the image"},
        {with_fst(0xFFFFFFF0u, 0x100), "lies outside the image"},
    };
    for (auto& [bytes, expected] : cases) {
        MemoryStream stream;
        stream.bytes = bytes;
        nod_stream_record record = memory_stream(&stream);
        nod_handle *d = nullptr, *part = nullptr;
        ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &d), 0);
        ASSERT_EQ(nod_disc_open_partition(d, 0, nullptr, &part), 0);
        nod_meta_record meta;
        EXPECT_EQ(nod_partition_meta(part, &meta), -1) << expected;
        EXPECT_EQ(meta.pairs[4].data, nullptr);
        EXPECT_NE(nod_message().find(expected), std::string::npos) << nod_message();
        nod_handle* file = nullptr;
        EXPECT_EQ(nod_partition_open_file(part, 2, &file), -1);
        int calls = 0;
        nod_partition_iterate_fst(
            part,
            [](uint32_t i, int32_t, const char*, uint32_t, void* c) {
                ++*static_cast<int*>(c);
                return i + 1;
            },
            &calls);
        EXPECT_EQ(calls, 0);
        nod_free(part);
        nod_free(d);
    }
}

TEST(BadContainers, NamesOutsideTheStringTableAreNull) {
    std::vector<FstEntry> entries{
        {true, "", 0, 3}, {false, "a", 0x3000, 4}, {false, "b", 0x3020, 4}};
    std::vector<uint8_t> fst = encode_fst(entries);
    fst[12 + 3] = 0x40; // entry 1's name offset past the string table
    fst.back() = 'x';   // entry 2's name loses its NUL
    ContentPack pack = small_disc_pack();
    DiscLayout disc = disc_layout(pack, true);
    std::vector<uint8_t> bytes(0x4000);
    disc.read(0, bytes.data(), 0x440);
    jbx_put_be32(bytes, 0x428, static_cast<uint32_t>(fst.size()));
    memcpy(&bytes[DISC_FST_OFFSET], fst.data(), fst.size());
    MemoryStream stream;
    stream.bytes = bytes;
    nod_stream_record record = memory_stream(&stream);
    nod_handle *d = nullptr, *part = nullptr;
    ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &d), 0);
    ASSERT_EQ(nod_disc_open_partition(d, 0, nullptr, &part), 0);
    std::vector<std::string> names;
    nod_partition_iterate_fst(
        part,
        [](uint32_t i, int32_t, const char* name, uint32_t, void* c) {
            static_cast<std::vector<std::string>*>(c)->push_back(name ? name : "(null)");
            return i + 1;
        },
        &names);
    EXPECT_EQ(names, (std::vector<std::string>{"(null)", "(null)"}));
    nod_free(part);
    nod_free(d);
}

} // namespace
