// Extracted-folder imports, and the publish and recovery steps between folders.
#include "tests/import/import_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace jbx::contentpack;

namespace {

content_import_progress import_folder(const std::string& source, const std::string& d) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(start_extracted_folder_import(source.c_str(), d.c_str()), 0);
    content_import_progress p = wait_for_import();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[CONTENT] import (extracted folder) starting: " + source + " -> " + d),
              std::string::npos);
    return p;
}

TEST_F(ImportTest, FolderRootThenTq4k58ThenData) {
    ContentPack pack = import_pack("movie/x.thp");
    for (const char* sub : {"", "/TQ4K58", "/DATA"}) {
        std::string source = dir + "/src" + std::to_string(strlen(sub));
        write_extracted(source + sub, pack);
        std::string d = dir + "/content" + std::to_string(strlen(sub));
        content_import_progress p = import_folder(source, d);
        ASSERT_EQ(p.state, CONTENT_IMPORT_SUCCEEDED) << sub << ": " << p.failure;
        expect_pack_tree(d, pack, false);
        content_import_reset();
    }
    // The folder itself is tried first.
    std::string both = dir + "/both";
    write_extracted(both, pack);
    write_extracted(both + "/TQ4K58", import_pack("data/other.bin"));
    content_import_progress p = import_folder(both, dir + "/content_both");
    ASSERT_EQ(p.state, CONTENT_IMPORT_SUCCEEDED) << p.failure;
    EXPECT_FALSE(fs::exists(dir + "/content_both/files/data/other.bin"));
}

TEST_F(ImportTest, FolderWithoutDiscLayoutIsRefused) {
    fs::create_directories(dir + "/empty");
    content_import_progress p = import_folder(dir + "/empty", dir + "/content");
    EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED);
    EXPECT_EQ(std::string(p.failure), dir + "/empty doesn't look like an extracted GameCube disc "
                                            "(need sys/fst.bin + files/ inside it, or a TQ4K58 "
                                            "folder containing them)");
}

TEST_F(ImportTest, ShortBootBinIsRefusedBeforeAnyCopy) {
    std::string source = write_extracted(dir + "/src", import_pack());
    fs::resize_file(source + "/sys/boot.bin", 1087);
    content_import_progress p = import_folder(source, dir + "/content");
    EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED);
    EXPECT_EQ(std::string(p.failure).rfind(
                  "the selected folder is not a complete TQ4K58 content tree: sys/boot.bin must be "
                  "exactly 0x440 bytes",
                  0),
              0u)
        << p.failure;
    EXPECT_EQ(p.bytes_done, 0u);
    EXPECT_FALSE(fs::exists(dir + "/content.incoming"));
}

TEST_F(ImportTest, ReimportReplacesAValidTree) {
    std::string d = write_extracted(dir + "/content", import_pack("data/old.bin"));
    std::string source = write_extracted(dir + "/src", import_pack("data/new.bin"));
    content_import_progress p = import_folder(source, d);
    ASSERT_EQ(p.state, CONTENT_IMPORT_SUCCEEDED) << p.failure;
    EXPECT_FALSE(fs::exists(d + "/files/data/old.bin"));
    EXPECT_TRUE(fs::exists(d + "/files/data/new.bin"));
    EXPECT_FALSE(fs::exists(d + ".previous"));
}

TEST_F(ImportTest, FolderWithOtherFilesIsNeverReplaced) {
    // The configured root may name any folder: the user's files in it stay.
    std::string d = dir + "/documents";
    fs::create_directories(d);
    put_file_bytes(d + "/letter.txt", {'h', 'i'});
    std::string source = write_extracted(dir + "/src", import_pack());
    content_import_progress p = import_folder(source, d);
    EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED);
    EXPECT_EQ(std::string(p.failure), "refusing to replace " + d +
                                          ": it holds other files than game content (first: "
                                          "letter.txt)");
    EXPECT_TRUE(fs::exists(d + "/letter.txt"));
    EXPECT_FALSE(fs::exists(d + ".incoming"));
}

TEST_F(ImportTest, ValidDestinationWithOtherFilesIsNeverReplaced) {
    // A content tree the user keeps more in: each file the import would not write stops it.
    struct Case {
        const char* path;
        const char* named;
    } cases[] = {
        {"notes.txt", "notes.txt"},
        {"files/movie/x.thp", "files/movie"}, // on the disc, but never imported
        {"sys/bi2.bin", "sys/bi2.bin"},
        {"files/data/mine.txt", "files/data/mine.txt"},
    };
    std::string source = write_extracted(dir + "/src", import_pack("data/new.bin"));
    for (const Case& c : cases) {
        std::string d = dir + "/content" + std::to_string(&c - cases);
        write_extracted(d, import_pack(strstr(c.path, "movie") ? c.path + 6 : nullptr));
        if (!fs::exists(d + "/" + c.path)) {
            fs::create_directories(fs::path(d + "/" + c.path).parent_path());
            put_file_bytes(d + "/" + c.path, {'k'});
        }
        std::vector<std::string> before = tree_files(d);
        content_import_progress p = import_folder(source, d);
        EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED) << c.path;
        EXPECT_EQ(std::string(p.failure), "refusing to replace " + d +
                                              ": it holds other files than game content (first: " +
                                              c.named + ")");
        EXPECT_EQ(tree_files(d), before) << c.path;
        EXPECT_FALSE(fs::exists(d + ".incoming"));
        content_import_reset();
    }
}

TEST_F(ImportTest, SiblingsWithoutTheImportsMarkerAreNeverRemoved) {
    std::string d = write_extracted(dir + "/content", import_pack("data/kept.bin"));
    for (const char* sibling : {".incoming", ".previous", ".recovery"}) {
        fs::create_directories(d + sibling);
        put_file_bytes(d + sibling + "/mine.txt", {'m'});
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(recover_content_transactions(d.c_str()));
    std::string err = testing::internal::GetCapturedStderr();
    for (const char* sibling : {".incoming", ".previous", ".recovery"}) {
        EXPECT_TRUE(fs::exists(d + sibling + "/mine.txt")) << sibling;
        EXPECT_NE(err.find("[CONTENT] warning: leaving " + d + sibling +
                           " as it is: it does not carry the import's marker\n"),
                  std::string::npos)
            << err;
    }
    // An import would have to write where the user's folder is: refused.
    std::string source = write_extracted(dir + "/src", import_pack());
    testing::internal::CaptureStderr();
    content_import_progress p = import_folder(source, d);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.state, CONTENT_IMPORT_FAILED);
    EXPECT_EQ(std::string(p.failure), "could not prepare transactional import directory " + d +
                                          ".incoming: a folder there is not the import's own");
    EXPECT_TRUE(fs::exists(d + ".incoming/mine.txt"));
    EXPECT_TRUE(fs::exists(d + "/files/data/kept.bin"));
}

TEST_F(ImportTest, RecoveryRemovesMarkersLeftInAPublishedTree) {
    // A kill just after the publish's second rename.
    std::string d = write_extracted(dir + "/content", import_pack());
    std::vector<std::string> before = tree_files(d);
    std::ofstream(d + "/sys/.jbx-content-complete") << "JBX-CONTENT-1\n";
    own_tree(d);
    EXPECT_TRUE(recover_content_transactions(d.c_str()));
    EXPECT_EQ(tree_files(d), before);
}

// A complete staging tree: a content tree with the marker.
void make_complete(const std::string& tree, const ContentPack& pack) {
    write_extracted(tree, pack);
    std::ofstream(tree + "/sys/.jbx-content-complete") << "JBX-CONTENT-1\n";
    own_tree(tree);
}

TEST_F(ImportTest, RecoveryBetweenPublishRenamesRestoresThePreviousTree) {
    std::string d = dir + "/content";
    write_extracted(d + ".previous", import_pack("data/old.bin"));
    own_tree(d + ".previous");
    make_complete(d + ".incoming", import_pack("data/new.bin"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(recover_content_transactions(d.c_str()));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[CONTENT] recovered previous content tree after interrupted publish: " + d + "\n");
    EXPECT_TRUE(fs::exists(d + "/files/data/old.bin"));
    EXPECT_FALSE(fs::exists(d + ".previous"));
    EXPECT_FALSE(fs::exists(d + ".incoming"));
}

TEST_F(ImportTest, RecoveryCompletesAnInterruptedPublish) {
    std::string d = dir + "/content";
    make_complete(d + ".incoming", import_pack("data/new.bin"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(recover_content_transactions(d.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[CONTENT] completed an interrupted content publish: " + d + "\n");
    EXPECT_TRUE(fs::exists(d + "/files/data/new.bin"));
    EXPECT_FALSE(fs::exists(d + "/sys/.jbx-content-complete"));
    EXPECT_FALSE(fs::exists(d + ".incoming"));
}

TEST_F(ImportTest, RecoveryKeepsAValidDestination) {
    std::string d = write_extracted(dir + "/content", import_pack("data/kept.bin"));
    std::vector<std::string> before = tree_files(d);
    make_complete(d + ".incoming", import_pack("data/new.bin"));
    write_extracted(d + ".previous", import_pack());
    own_tree(d + ".previous");
    EXPECT_TRUE(recover_content_transactions(d.c_str()));
    EXPECT_EQ(tree_files(d), before);
    EXPECT_FALSE(fs::exists(d + ".incoming"));
    EXPECT_FALSE(fs::exists(d + ".previous"));
}

TEST_F(ImportTest, RecoveryRemovesAnIncompleteStagingTree) {
    std::string d = dir + "/content";
    write_extracted(d + ".incoming", import_pack()); // no completion marker
    own_tree(d + ".incoming");
    EXPECT_FALSE(recover_content_transactions(d.c_str()));
    EXPECT_FALSE(fs::exists(d + ".incoming"));
    EXPECT_FALSE(fs::exists(d));
}

TEST_F(ImportTest, RecoveryLeavesAFolderWithOtherFiles) {
    std::string d = dir + "/documents";
    fs::create_directories(d);
    put_file_bytes(d + "/letter.txt", {'h', 'i'});
    write_extracted(d + ".previous", import_pack());
    own_tree(d + ".previous");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(recover_content_transactions(d.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[CONTENT] warning: leaving " + d +
                  " as it is: it holds other files than game content (first: letter.txt)\n");
    EXPECT_TRUE(fs::exists(d + "/letter.txt"));
    EXPECT_TRUE(fs::exists(d + ".previous/sys/fst.bin"));
}

TEST_F(ImportTest, LinkInsideAStagingTreeIsNeverFollowed) {
    std::string d = dir + "/content";
    std::string target = dir + "/precious";
    fs::create_directories(target);
    put_file_bytes(target + "/keep.bin", {1, 2, 3});
    fs::create_directories(d + ".incoming/files");
    own_tree(d + ".incoming");
    fs::create_directory_symlink(target, d + ".incoming/files/link");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(recover_content_transactions(d.c_str()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[CONTENT] refusing to recursively remove symlink/reparse path: " + d +
                       ".incoming/files/link\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::exists(target + "/keep.bin"));
}

TEST_F(ImportTest, DestinationUsable) {
    EXPECT_FALSE(content_destination_usable(""));
    EXPECT_FALSE(content_destination_usable(nullptr));
    EXPECT_TRUE(content_destination_usable("/tmp/content"));
    // The marker path must fit too: 259 units minus its 26 bytes.
    std::string d = "/" + std::string(259 - 1 - 26, 'd');
    EXPECT_TRUE(content_destination_usable(d.c_str()));
    EXPECT_FALSE(content_destination_usable((d + "d").c_str()));
}

TEST_F(ImportTest, FailureTextIsCutAtACharacterBoundary) {
    // "could not open %s (...)" with a source of two-byte characters past 511 bytes.
    std::string name = "/";
    while (name.size() < 250)
        name += "\xC3\xA9";
    name += ".iso";
    std::string source = name;
    std::string d = dir + "/content";
    ASSERT_EQ(start_disc_image_import(source.c_str(), d.c_str()), 0);
    content_import_progress p;
    content_import_snapshot(&p);
    size_t n = strlen(p.failure);
    EXPECT_GE(n, 505u) << "cut near the limit";
    EXPECT_LE(n, 511u);
    // Every lead byte keeps its continuation bytes: nothing is cut in half.
    for (size_t i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(p.failure[i]);
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        ASSERT_LE(i + len, n) << "a character cut at the end";
        i += len;
    }
}

} // namespace
