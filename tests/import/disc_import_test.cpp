// Disc-image imports: every container of the pack's disc into a fresh destination, the
// refusals of start, the disc checks, cancel, and a failed import over valid content.
#include "tests/import/import_fixture.h"

#include "runtime/disc/dvd_files.h"
#include "tools/contentpack/disc_wia.h"
#include "ui/content/disc_rules.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using namespace jbx::contentpack;

namespace {

std::string write_image(const std::string& path, const DiscLayout& disc, DiscFormat format) {
    std::string error;
    EXPECT_TRUE(write_disc_image(path, disc, {format, 0}, &error)) << error;
    return path;
}

uint64_t wanted_bytes(const ContentPack& pack) {
    uint64_t n = 0;
    for (const PackFile& f : pack.files)
        if (is_wanted_disc_path(f.path.c_str()))
            n += f.bytes.size();
    return n;
}

int wanted_files(const ContentPack& pack) {
    int n = 0;
    for (const PackFile& f : pack.files)
        n += is_wanted_disc_path(f.path.c_str());
    return n;
}

class DiscImport : public ImportTest, public testing::WithParamInterface<const char*> {};

TEST_P(DiscImport, PackDiscImportsIntoTheDestination) {
    ContentPack pack = default_content_pack();
    DiscLayout disc = disc_layout(pack, false);
    DiscFormat format;
    ASSERT_TRUE(parse_disc_format(GetParam(), &format));
    std::string image = write_image(dir + "/disc." + GetParam(), disc, format);
    std::string d = dir + "/content";
    testing::internal::CaptureStdout();
    ASSERT_EQ(start_disc_image_import(image.c_str(), d.c_str()), 0);
    content_import_progress p = wait_for_import();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[CONTENT] import (disc image) starting: " + image + " -> " + d + "\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(p.state, CONTENT_IMPORT_SUCCEEDED) << p.failure;
    uint64_t fst = pack.fst().size();
    EXPECT_EQ(p.files_total, wanted_files(pack) + 2);
    EXPECT_EQ(p.files_done, p.files_total);
    EXPECT_EQ(p.bytes_total, wanted_bytes(pack) + 0x440 + fst);
    EXPECT_EQ(p.bytes_done, p.bytes_total);
    expect_pack_tree(d, pack, false);
    for (const char* sibling : {".incoming", ".previous", ".recovery"})
        EXPECT_FALSE(fs::exists(d + sibling)) << sibling;
    EXPECT_EQ(dvd_files_validate_root(d.c_str(), nullptr, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Containers, DiscImport,
                         testing::Values("iso", "ciso", "gcz", "wia-none", "wia-lzma2", "rvz"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// The disc of a small pack with one file of every wanted kind, an empty one and a movie.
ContentPack nine_file_pack() {
    ContentPack pack;
    pack.put_text("opening.bnr", "banner");
    pack.put_text("sound/JBX_SND.vrx", "bank");
    pack.put_text("sound/JBX_Str.pdt", "stream");
    pack.put_text("data/title.bin", "title");
    pack.put("data/empty.bin", {});
    pack.put_text("mess/m.bin", "messages");
    pack.put_text("mic/m.bin", "voice");
    pack.put_text("movie/x.thp", "movie");
    return pack;
}

TEST_F(ImportTest, OnlyWantedFilesAreCopiedAndEmptyOnesToo) {
    ContentPack pack = nine_file_pack();
    DiscLayout disc = disc_layout(pack, true);
    std::string image = write_image(dir + "/small.iso", disc, DiscFormat::iso);
    std::string d = dir + "/content";
    testing::internal::CaptureStdout();
    ASSERT_EQ(start_disc_image_import(image.c_str(), d.c_str()), 0);
    content_import_progress p = wait_for_import();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(p.state, CONTENT_IMPORT_SUCCEEDED) << p.failure;
    EXPECT_EQ(p.files_total, 9);
    EXPECT_TRUE(fs::exists(d + "/files/data/empty.bin"));
    EXPECT_EQ(fs::file_size(d + "/files/data/empty.bin"), 0u);
    EXPECT_FALSE(fs::exists(d + "/files/movie"));
    expect_pack_tree(d, pack, true);
}

TEST_F(ImportTest, StartRefusals) {
    std::string d = dir + "/content";
    content_import_progress p;
    EXPECT_EQ(start_disc_image_import("", d.c_str()), -1);
    content_import_snapshot(&p);
    EXPECT_EQ(p.state, CONTENT_IMPORT_IDLE);
    EXPECT_EQ(start_disc_image_import("/a.iso", ""), -1);

    EXPECT_EQ(start_disc_image_import("/nonexistent.iso", d.c_str()), 0);
    content_import_snapshot(&p);
    EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED);
    EXPECT_EQ(std::string(p.failure).rfind("could not open /nonexistent.iso (", 0), 0u)
        << p.failure;
    EXPECT_EQ(p.failure[strlen(p.failure) - 1], ')');
    // Only reset leaves a final state.
    EXPECT_EQ(start_disc_image_import("/nonexistent.iso", d.c_str()), -1);
    content_import_snapshot(&p);
    EXPECT_EQ(std::string(p.failure).rfind("could not open /nonexistent.iso (", 0), 0u);
    content_import_reset();
    content_import_snapshot(&p);
    EXPECT_EQ(p.state, CONTENT_IMPORT_IDLE);
    EXPECT_EQ(p.failure[0], 0);
}

// A pipe or a device named as the disc image is refused at once: the start never waits
// on it (it holds the start lock, which reset and exit take too).
TEST_F(ImportTest, APipeOrADeviceAsTheImageIsRefusedAtOnce) {
    std::string fifo = dir + "/image.iso";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& source : {fifo, std::string("/dev/zero"), dir}) {
        EXPECT_EQ(start_disc_image_import(source.c_str(), (dir + "/content").c_str()), 0);
        content_import_progress p;
        content_import_snapshot(&p);
        EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED) << source;
        EXPECT_EQ(std::string(p.failure), "could not open " + source + " (Couldn't open " + source +
                                              ": not a regular file)")
            << p.failure;
        content_import_reset();
    }
    EXPECT_FALSE(fs::exists(dir + "/content.incoming"));
}

// The first six header bytes replaced; the import's verdict.
std::string verdict_for_id(const std::string& dir, const char* id) {
    ContentPack pack = nine_file_pack();
    pack.disc_id = id;
    DiscLayout disc = disc_layout(pack, true);
    std::string image = write_image(dir + "/" + id + ".iso", disc, DiscFormat::iso);
    testing::internal::CaptureStdout();
    EXPECT_EQ(start_disc_image_import(image.c_str(), (dir + "/content").c_str()), 0);
    content_import_progress p = wait_for_import();
    testing::internal::GetCapturedStdout();
    content_import_reset();
    return p.state == CONTENT_IMPORT_FAILED ? p.failure : "not failed";
}

TEST_F(ImportTest, DiscIdChecks) {
    EXPECT_EQ(verdict_for_id(dir, "TQ4P58"),
              "wrong region: this disc is TQ4P58 -- the port needs the USA release (TQ4K58)");
    EXPECT_EQ(verdict_for_id(dir, "TQ4K01"),
              "wrong region: this disc is TQ4K01 -- the port needs the USA release (TQ4K58)");
    EXPECT_EQ(verdict_for_id(dir, "GALE01"),
              "not Gala Crossing: game ID GALE01 (need TQ4K58, Gala Crossing USA)");
    EXPECT_EQ(verdict_for_id(dir, "GA\x01"
                                  "E01"),
              "not Gala Crossing: game ID GA?E01 (need TQ4K58, Gala Crossing USA)");
}

TEST_F(ImportTest, EmptyBannerFailsTheSentinelCheck) {
    ContentPack pack = nine_file_pack();
    pack.put("opening.bnr", {});
    DiscLayout disc = disc_layout(pack, true);
    std::string image = write_image(dir + "/nobanner.iso", disc, DiscFormat::iso);
    testing::internal::CaptureStdout();
    ASSERT_EQ(start_disc_image_import(image.c_str(), (dir + "/content").c_str()), 0);
    content_import_progress p = wait_for_import();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED);
    EXPECT_STREQ(p.failure,
                 "the disc's wanted-file manifest is incomplete or has zero-byte sentinels");
}

TEST_F(ImportTest, UnrecognizedImageFails) {
    std::string image = dir + "/junk.bin";
    put_file_bytes(image, std::vector<uint8_t>(4096, 0x5A));
    testing::internal::CaptureStdout();
    ASSERT_EQ(start_disc_image_import(image.c_str(), (dir + "/content").c_str()), 0);
    content_import_progress p = wait_for_import();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(p.failure, "could not read the disc image (unrecognized format)");
}

TEST_F(ImportTest, TruncatedImageOverValidContentLeavesItUnchanged) {
    ContentPack pack = nine_file_pack();
    std::string d = dir + "/content";
    write_extracted(d, pack);
    fs::remove_all(d + "/files/movie"); // what an earlier import left: the wanted files
    std::vector<std::string> before = tree_files(d);
    ContentPack other = nine_file_pack();
    // The disc's last file, cut short by the truncation.
    other.put("sound/JBX_Str.pdt", std::vector<uint8_t>(3 << 20, 0x77));
    DiscLayout disc = disc_layout(other, true);
    std::string image = write_image(dir + "/cut.iso", disc, DiscFormat::iso);
    fs::resize_file(image, fs::file_size(image) - 100);
    testing::internal::CaptureStdout();
    ASSERT_EQ(start_disc_image_import(image.c_str(), d.c_str()), 0);
    content_import_progress p = wait_for_import();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED);
    EXPECT_STREQ(p.failure, "read error in sound/JBX_Str.pdt (source truncated or unreadable)");
    EXPECT_EQ(tree_files(d), before);
    EXPECT_TRUE(file_bytes(d + "/files/sound/JBX_Str.pdt") ==
                pack.find("sound/JBX_Str.pdt")->bytes);
    EXPECT_FALSE(fs::exists(d + ".incoming"));
}

TEST_F(ImportTest, CancelDuringALargeFileEndsCancelled) {
    ContentPack pack = nine_file_pack();
    pack.put("mess/big.bin", payload_bytes(64u << 20));
    DiscLayout disc = disc_layout(pack, true);
    std::string image = write_image(dir + "/big.iso", disc, DiscFormat::iso);
    std::string d = dir + "/content";
    testing::internal::CaptureStdout();
    ASSERT_EQ(start_disc_image_import(image.c_str(), d.c_str()), 0);
    content_import_progress p;
    // Cancel once the big file is being copied.
    for (int i = 0; i < 100000; ++i) {
        content_import_snapshot(&p);
        if (p.state != CONTENT_IMPORT_RUNNING || p.bytes_done > (8u << 20))
            break;
        std::this_thread::yield();
    }
    ASSERT_EQ(p.state, CONTENT_IMPORT_RUNNING);
    EXPECT_FALSE(content_import_cancel());
    uint64_t at_cancel = p.bytes_done;
    p = wait_for_import();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.state, CONTENT_IMPORT_CANCELLED);
    EXPECT_LE(p.bytes_done, at_cancel + 2 * (1u << 20)) << "stops within a chunk";
    EXPECT_EQ(p.failure[0], 0);
    EXPECT_FALSE(fs::exists(d + ".incoming"));
    EXPECT_FALSE(fs::exists(d));
}

} // namespace
