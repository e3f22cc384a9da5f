// Whether a folder is usable content, each refusal in its order, and the content root
// the disc-file layer reads from.
#include "tests/content/content_fixture.h"

#include "tests/support/test_process.h"

#include <gmock/gmock.h>
#include <string>
#include <sys/stat.h>

using jbx::contentpack::ContentPack;
using jbx::contentpack::default_content_pack;
using testing::HasSubstr;

namespace {

std::string verdict(const std::string& root) {
    char message[2048] = "stale";
    int ok = dvd_files_validate_root(root.c_str(), message, sizeof message);
    return ok ? (message[0] ? std::string("usable but said: ") + message : "usable") : message;
}

class ContentRootTest : public DiscFilesTest {};

TEST_F(ContentRootTest, GeneratedPackIsUsable) {
    std::string dir = write_pack_dir("good", default_content_pack());
    EXPECT_EQ(verdict(dir), "usable");
    EXPECT_EQ(verdict(dir + "/"), "usable");
}

TEST_F(ContentRootTest, PathRules) {
    EXPECT_EQ(verdict(""), "content root is empty");
    EXPECT_EQ(dvd_files_validate_root(nullptr, nullptr, 0), 0);
    std::string long_dir = "/" + std::string(1186, 'a');
    EXPECT_EQ(verdict(long_dir), "content root path is too long") << "1187 bytes, no separator";
    EXPECT_EQ(verdict(long_dir + "\\"), "content root path is too long")
        << "1188 bytes ending in a separator";
    EXPECT_EQ(verdict(long_dir.substr(0, 1186) + "/"),
              "content folder is missing: " + long_dir.substr(0, 1186) + "/")
        << "1187 bytes ending in '/' passes the length rule";
    std::string dir = make_temp_dir("no_content");
    EXPECT_EQ(verdict(dir + "/none"), "content folder is missing: " + dir + "/none");
    write_file(dir + "/plain", "a file, not a folder");
    EXPECT_EQ(verdict(dir + "/plain"), "content folder is missing: " + dir + "/plain");
    EXPECT_EQ(verdict(dir), "missing: " + dir + "/sys/boot.bin") << "an empty folder";
}

TEST_F(ContentRootTest, DiscHeaderRules) {
    std::string dir = write_pack_dir("boot", default_content_pack());
    std::string boot = dir + "/sys/boot.bin";
    std::string exact = "sys/boot.bin must be exactly 0x440 bytes: " + boot;
    resize_file(boot, 0x441);
    EXPECT_EQ(verdict(dir), exact);
    resize_file(boot, 0x43F);
    EXPECT_EQ(verdict(dir), exact);
    resize_file(boot, 0x440);
    std::string header = read_file(boot);
    header.replace(0, 6, "GQ4E01");
    write_file(boot, header);
    EXPECT_EQ(verdict(dir), "sys/boot.bin is not Gala Crossing USA (TQ4K58)");
    remove(boot.c_str());
    EXPECT_EQ(verdict(dir), "missing: " + boot);
    ASSERT_EQ(mkdir(boot.c_str(), 0755), 0); // there, but no file
    EXPECT_EQ(verdict(dir), exact);
}

TEST_F(ContentRootTest, FileTableRules) {
    std::string dir = write_pack_dir("fst", default_content_pack());
    std::string fst = dir + "/sys/fst.bin";
    resize_file(fst, 11);
    EXPECT_EQ(verdict(dir), "missing or implausible: " + fst);
    remove(fst.c_str());
    EXPECT_EQ(verdict(dir), "missing or implausible: " + fst);

    ContentPack clash = default_content_pack();
    clash.put_text("Data/x.bin", "x");
    std::string clash_dir = write_pack_dir("clash", clash);
    EXPECT_EQ(verdict(clash_dir),
              "invalid sys/fst.bin: FST sibling entries 1 and 3 collide on the host");
}

TEST_F(ContentRootTest, WantedFilesMustMatchTheTable) {
    ContentPack pack = default_content_pack();
    pack.put_text("extra/readme.txt", "not wanted");
    std::string dir = write_pack_dir("wanted", pack);
    remove((dir + "/files/extra/readme.txt").c_str());
    EXPECT_EQ(verdict(dir), "usable") << "a missing file that is not wanted does not matter";

    std::string data = dir + "/files/data/contentpack.txt";
    long size = static_cast<long>(read_file(data).size());
    resize_file(data, size - 1);
    EXPECT_EQ(verdict(dir), "missing/truncated FST file: data/contentpack.txt");
    resize_file(data, size + 1);
    EXPECT_EQ(verdict(dir), "missing/truncated FST file: data/contentpack.txt");
    remove(data.c_str());
    EXPECT_EQ(verdict(dir), "missing/truncated FST file: data/contentpack.txt");
}

TEST_F(ContentRootTest, EverySentinelIsNeeded) {
    const char* incomplete =
        "FST is incomplete (need opening.bnr, both sound banks, and data/mess/mic files)";
    // "data/", "mess/" and "mic/" stand for every file below them: the data archives, the
    // message files and the voice engine's files count as well.
    for (std::string path : {"opening.bnr", "sound/JBX_SND.vrx", "sound/JBX_Str.pdt", "data/",
                             "mess/", "mic/"}) {
        ContentPack pack = default_content_pack();
        for (jbx::contentpack::PackFile& f : pack.files)
            if (f.path == path || (path.back() == '/' && f.path.rfind(path, 0) == 0))
                f.bytes.clear(); // present at its table size, but empty
        EXPECT_EQ(verdict(write_pack_dir("sentinel", pack)), incomplete) << path;
    }
    ContentPack pack = default_content_pack();
    std::vector<std::string> mic;
    for (const jbx::contentpack::PackFile& f : pack.files)
        if (f.path.rfind("mic/", 0) == 0)
            mic.push_back(f.path);
    for (const std::string& path : mic)
        pack.remove(path);
    EXPECT_EQ(verdict(write_pack_dir("sentinel", pack)), incomplete) << "no mic/ files";
}

TEST_F(ContentRootTest, WantedTotalIsCapped) {
    ContentPack pack = default_content_pack();
    pack.put_text("data/a.bin", "a");
    pack.put_text("data/b.bin", "b");
    std::string dir = write_pack_dir("manifest", pack);
    // Two wanted files of 0x30000001 bytes each, as sparse files.
    std::vector<jbx::contentpack::FstEntry> entries = jbx::contentpack::fst_entries_for(pack.files);
    for (auto& e : entries)
        if (e.name == "a.bin" || e.name == "b.bin") {
            e.word4 = 0;
            e.word8 = 0x30000001;
        }
    std::string error;
    ASSERT_TRUE(jbx::contentpack::write_bytes(dir + "/sys/fst.bin",
                                              jbx::contentpack::encode_fst(entries), &error));
    resize_file(dir + "/files/data/a.bin", 0x30000001);
    resize_file(dir + "/files/data/b.bin", 0x30000001);
    EXPECT_EQ(verdict(dir), "wanted FST manifest exceeds 1.5 GiB");
}

TEST_F(ContentRootTest, RootStatusReportsTheConfiguredRoot) {
    std::string dir = use_pack(default_content_pack());
    char buf[DVD_FILES_PATH_BYTES] = "stale";
    EXPECT_TRUE(dvd_files_root_status(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), dir + "/files");
    EXPECT_TRUE(dvd_files_root_status(nullptr, 0));
    char small[8] = "stale";
    EXPECT_FALSE(dvd_files_root_status(small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(dvd_files_root_status(buf, 0));

    resize_file(dir + "/files/mess/contentpack.txt", 1);
    EXPECT_FALSE(dvd_files_root_status(buf, sizeof buf));
}

TEST_F(ContentRootTest, SetRootRefusesBadPaths) {
    std::string too_long(1200, 'a');
    testing::internal::CaptureStderr();
    EXPECT_EQ(dvd_files_set_root(too_long.c_str(), "x/sys/fst.bin"), -1);
    EXPECT_EQ(dvd_files_set_root("//?/C:/files", "x/sys/fst.bin"), -1);
    EXPECT_EQ(dvd_files_set_root("files", "bad\xff/sys/fst.bin"), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("[DVD] launcher content override rejected: path is too long or "
                               "invalid\n"));
    char buf[64] = "stale";
    dvd_files_root_status(buf, sizeof buf);
    EXPECT_STREQ(buf, "") << "nothing changed";
}

// Mended: a root set after the table was read could never take effect.
TEST_F(ContentRootTest, SetRootAfterTheTableWasReadIsRefused) {
    std::string first = use_pack(default_content_pack(), "first");
    ASSERT_TRUE(dvd_files_load_fst());
    std::string second = write_pack_dir("second", default_content_pack());
    testing::internal::CaptureStderr();
    EXPECT_EQ(dvd_files_set_root((second + "/files").c_str(), (second + "/sys/fst.bin").c_str()),
              -1);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("[DVD] content root change refused: the file table was already read "
                          "from \"" +
                          first + "/sys/fst.bin\""));
    char buf[DVD_FILES_PATH_BYTES];
    dvd_files_root_status(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), first + "/files");
}

TEST_F(ContentRootTest, AutomaticSearchUsesThePackBesideTheProgram) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(dvd_files_auto_root_in((std::string(JBX_BINARY_DIR) + "/bin/").c_str()), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("[DVD] content root found beside the program: \"" +
                               std::string(JBX_BINARY_DIR) + "/bin/content/TQ4K58/files\""));
    DVDFileInfo fi;
    ASSERT_EQ(DVDOpen("opening.bnr", &fi), 1);
    char magic[4];
    ASSERT_EQ(DVDReadPrio(&fi, magic, 4, 0), 1);
    EXPECT_EQ(std::string(magic, 4), "BNR1");
    EXPECT_EQ(fi.length, 0x1960u);
    DVDClose(&fi);
}

TEST_F(ContentRootTest, AutomaticSearchRefusesADamagedPack) {
    std::string base = make_temp_dir("base");
    std::string error;
    ASSERT_TRUE(jbx::contentpack::write_content_folder(base + "/content/TQ4K58",
                                                       default_content_pack(), &error));
    std::string data = base + "/content/TQ4K58/files/data/contentpack.txt";
    resize_file(data, static_cast<long>(read_file(data).size()) - 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(dvd_files_auto_root_in((base + "/").c_str()), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[DVD] no usable content at \"" + base +
                          "/content/TQ4K58\": missing/truncated FST file: "
                          "data/contentpack.txt\n"));
    char buf[64] = "stale";
    EXPECT_FALSE(dvd_files_root_status(buf, sizeof buf));
    EXPECT_STREQ(buf, "");
}

// Test binaries have no pack beside them: the search looks there and finds nothing.
TEST_F(ContentRootTest, AutomaticSearchLooksBesideTheExecutable) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dvd_files_root_status(nullptr, 0));
    dvd_files_root_status(nullptr, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("[DVD] no usable content at \"" + std::string(JBX_BINARY_DIR) +
                               "/tests/runtime/disc/content/TQ4K58\""));
    EXPECT_EQ(out.find("no usable content"), out.rfind("no usable content")) << "searched once";
    testing::internal::CaptureStderr();
    EXPECT_EQ(DVDConvertPathToEntrynum("opening.bnr"), -1);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("[WARN] dvd_files: couldn't open FST at \"\" -- every real-file "
                          "DVDOpen/DVDConvertPathToEntrynum will honestly report \"not found\"\n"));
}

} // namespace
