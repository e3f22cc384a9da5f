// The reader's calls on a small disc in memory: header, partition, metadata, the walk,
// opening and reading files, and when the caller's stream is closed.
#include "tests/disc/disc_streams.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace jbx::contentpack;

namespace {

std::vector<uint8_t> raw_bytes(const ContentPack& pack) {
    DiscLayout disc = disc_layout(pack, true);
    std::vector<uint8_t> bytes(disc.size());
    disc.read(0, bytes.data(), bytes.size());
    return bytes;
}

class Reader : public testing::Test {
  protected:
    void SetUp() override {
        stream.bytes = raw_bytes(pack);
        record = memory_stream(&stream);
        ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &disc), 0) << nod_message();
        ASSERT_EQ(nod_disc_open_partition(disc, 0, nullptr, &part), 0) << nod_message();
    }
    void TearDown() override {
        nod_free(part);
        nod_free(disc);
    }
    ContentPack pack = small_disc_pack();
    MemoryStream stream;
    nod_stream_record record;
    nod_handle* disc = nullptr;
    nod_handle* part = nullptr;
};

struct Visit {
    uint32_t index;
    int32_t kind;
    std::string name;
    uint32_t value;
};

struct Script {
    std::vector<Visit> seen;
    // Index to return for a visit of this index; index + 1 when absent.
    std::map<uint32_t, uint32_t> answers;
};

uint32_t record_visit(uint32_t index, int32_t kind, const char* name, uint32_t value, void* ctx) {
    auto* s = static_cast<Script*>(ctx);
    s->seen.push_back({index, kind, name ? name : "(null)", value});
    auto it = s->answers.find(index);
    return it == s->answers.end() ? index + 1 : it->second;
}

std::vector<uint32_t> indices(const Script& s) {
    std::vector<uint32_t> out;
    for (const Visit& v : s.seen)
        out.push_back(v.index);
    return out;
}

TEST_F(Reader, HeaderIsTheDiscsFirst1024Bytes) {
    uint8_t header[1024];
    ASSERT_EQ(nod_disc_header(disc, header), 0);
    EXPECT_EQ(memcmp(header, stream.bytes.data(), 1024), 0);
    EXPECT_EQ(memcmp(header, "TQ4K58", 6), 0);
}

TEST_F(Reader, MetaGivesBootBinAndTheTableOnly) {
    nod_meta_record meta;
    memset(&meta, 0xAB, sizeof meta);
    ASSERT_EQ(nod_partition_meta(part, &meta), 0) << nod_message();
    ASSERT_EQ(meta.pairs[0].length, 0x440u);
    EXPECT_EQ(memcmp(meta.pairs[0].data, stream.bytes.data(), 0x440), 0);
    std::vector<uint8_t> fst = pack_disc_fst(pack, true);
    ASSERT_EQ(meta.pairs[4].length, fst.size());
    EXPECT_EQ(memcmp(meta.pairs[4].data, fst.data(), fst.size()), 0);
    for (int k : {1, 2, 3, 5, 6, 7, 8}) {
        EXPECT_EQ(meta.pairs[k].data, nullptr) << k;
        EXPECT_EQ(meta.pairs[k].length, 0u) << k;
    }
}

TEST_F(Reader, WalkVisitsEveryEntryAfterTheRootInIndexOrder) {
    Script s;
    nod_partition_iterate_fst(part, record_visit, &s);
    std::vector<FstEntry> entries = fst_entries_for(pack.files, 0);
    ASSERT_EQ(s.seen.size(), entries.size() - 1);
    for (size_t i = 0; i < s.seen.size(); ++i) {
        const FstEntry& e = entries[i + 1];
        EXPECT_EQ(s.seen[i].index, i + 1);
        EXPECT_EQ(s.seen[i].kind, e.dir ? 1 : 0);
        EXPECT_EQ(s.seen[i].name, e.name);
        EXPECT_EQ(s.seen[i].value, e.word8) << "end index of a folder, size of a file";
    }
}

TEST_F(Reader, WalkGoesOnAtTheIndexTheCallbackReturns) {
    // Entries: 1 data/, 2 a.bin, 3 sub/, 4 b.bin, 5 mess/, 6 m.bin, 7 mic/, 8 empty.bin,
    // 9 opening.bnr, 10 zz.bin.
    Script skip;
    skip.answers[1] = 5; // data's end: its subtree is skipped
    nod_partition_iterate_fst(part, record_visit, &skip);
    EXPECT_EQ(indices(skip), (std::vector<uint32_t>{1, 5, 6, 7, 8, 9, 10}));

    Script stop;
    stop.answers[6] = 0xFFFFFFFF;
    nod_partition_iterate_fst(part, record_visit, &stop);
    EXPECT_EQ(indices(stop), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Reader, WalkStopsWhenTheCallbackTurnsBack) {
    for (uint32_t back : {0u, 2u, 3u}) {
        Script s;
        s.answers[3] = back; // at or below the current index: a loop
        nod_partition_iterate_fst(part, record_visit, &s);
        EXPECT_EQ(indices(s), (std::vector<uint32_t>{1, 2, 3})) << back;
    }
}

TEST_F(Reader, OnlyFileEntriesOpen) {
    nod_handle* file = reinterpret_cast<nod_handle*>(1);
    EXPECT_EQ(nod_partition_open_file(part, 1, &file), -1); // data/
    EXPECT_EQ(file, nullptr);
    EXPECT_NE(nod_message().find("not a file"), std::string::npos) << nod_message();
    EXPECT_EQ(nod_partition_open_file(part, 0, &file), -1);  // the root
    EXPECT_EQ(nod_partition_open_file(part, 11, &file), -1); // past the last entry
    EXPECT_EQ(nod_partition_open_file(part, 0xFFFFFFFF, &file), -1);
    EXPECT_EQ(nod_partition_open_file(disc, 2, &file), -1); // a disc is no partition
}

TEST_F(Reader, ReadGivesTheFileThenZeroAtItsEnd) {
    nod_handle* file = nullptr;
    ASSERT_EQ(nod_partition_open_file(part, 10, &file), 0) << nod_message();
    char buf[4];
    std::string got;
    int64_t n;
    while ((n = nod_read(file, buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(got, "last file");
    EXPECT_EQ(nod_read(file, buf, sizeof buf), 0);
    nod_free(file);

    ASSERT_EQ(nod_partition_open_file(part, 8, &file), 0) << nod_message(); // mic/empty.bin
    EXPECT_EQ(nod_read(file, buf, sizeof buf), 0);
    EXPECT_EQ(nod_read(disc, buf, sizeof buf), -1); // a disc is no file
    nod_free(file);
}

TEST_F(Reader, OnlyPartitionZeroExists) {
    nod_handle* other = reinterpret_cast<nod_handle*>(1);
    EXPECT_EQ(nod_disc_open_partition(disc, 1, nullptr, &other), -1);
    EXPECT_EQ(other, nullptr);
    EXPECT_NE(nod_message().find("partition 1"), std::string::npos) << nod_message();
}

TEST(ReaderStream, ClosesOnceWhenTheLastHandleIsFreed) {
    ContentPack pack = small_disc_pack();
    for (int order = 0; order < 3; ++order) {
        MemoryStream stream;
        stream.bytes = raw_bytes(pack);
        nod_stream_record record = memory_stream(&stream);
        nod_handle *disc = nullptr, *part = nullptr, *file = nullptr;
        ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &disc), 0);
        ASSERT_EQ(nod_disc_open_partition(disc, 0, nullptr, &part), 0);
        ASSERT_EQ(nod_partition_open_file(part, 10, &file), 0);
        // The disc freed first: its partition and file keep reading.
        nod_handle* first[3][3] = {{disc, part, file}, {file, part, disc}, {part, disc, file}};
        nod_free(first[order][0]);
        nod_free(first[order][1]);
        EXPECT_EQ(stream.closes, 0) << order;
        if (first[order][2] == file) {
            char buf[16];
            EXPECT_EQ(nod_read(file, buf, sizeof buf), 9);
        }
        nod_free(first[order][2]);
        EXPECT_EQ(stream.closes, 1) << order;
    }
}

TEST(ReaderStream, FailedOpenLeavesTheStreamToTheCaller) {
    MemoryStream stream;
    stream.bytes.assign(4096, 0x5A);
    nod_stream_record record = memory_stream(&stream);
    nod_handle* disc = reinterpret_cast<nod_handle*>(1);
    EXPECT_EQ(nod_disc_open_stream(&record, nullptr, &disc), -1);
    EXPECT_EQ(disc, nullptr);
    EXPECT_EQ(nod_message(), "unrecognized format");
    EXPECT_EQ(stream.closes, 0);
}

TEST(ReaderStream, OpenCopiesTheRecord) {
    MemoryStream stream;
    stream.bytes = raw_bytes(small_disc_pack());
    nod_handle* disc = nullptr;
    {
        nod_stream_record record = memory_stream(&stream);
        ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &disc), 0);
        memset(&record, 0, sizeof record);
    }
    uint8_t header[1024];
    EXPECT_EQ(nod_disc_header(disc, header), 0);
    nod_free(disc);
    EXPECT_EQ(stream.closes, 1);
}

TEST(ReaderStream, FreeAcceptsNull) {
    nod_free(nullptr);
}

TEST(ReaderErrors, ErrorsBelongToTheirThread) {
    MemoryStream stream;
    stream.bytes.assign(64, 0);
    nod_stream_record record = memory_stream(&stream);
    nod_handle* disc = nullptr;
    ASSERT_EQ(nod_disc_open_stream(&record, nullptr, &disc), -1);
    std::string other = "unset";
    std::thread([&] {
        const char* m = nod_error_message();
        other = m ? m : "(null)";
    }).join();
    EXPECT_EQ(other, "(null)");
    EXPECT_EQ(nod_message(), "unrecognized format");
}

} // namespace
