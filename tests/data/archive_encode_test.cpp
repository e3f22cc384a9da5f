#include "src/game/data.h"
#include "tests/data/data_content.h"
#include "tests/support/test_process.h"
#include "tools/archive/archive_encode.h"

#include <gtest/gtest.h>
#include <stdexcept>

using jbx::archive::Bytes;

TEST(ArchiveSet, WritesEveryArchiveInDirectoryOrder) {
    std::string files = make_temp_dir("archive_set") + "/files";
    Bytes effect = jbx::archive::write_archive({jbx::archive::make_file(1, Bytes(64, 7))});
    std::string error;
    ASSERT_TRUE(jbx::archive::write_archive_set(files, {{33, effect}}, &error)) << error;
    EXPECT_EQ(jbx::archive::archive_count(), 249);
    EXPECT_STREQ(jbx::archive::archive_path(0), "data/actman.bin");
    EXPECT_STREQ(jbx::archive::archive_path(60), "data/m601.bin");
    EXPECT_STREQ(jbx::archive::archive_path(140), "data/m681.bin");
    EXPECT_STREQ(jbx::archive::archive_path(141), "data/m699.bin");
    EXPECT_STREQ(jbx::archive::archive_path(248), "data/drumomot.bin");
    EXPECT_EQ(jbx::archive::archive_path(249), nullptr);
    for (int dir = 0; dir < 249; ++dir) {
        std::string bytes = read_file(files + "/" + jbx::archive::archive_path(dir));
        if (dir == 33)
            EXPECT_EQ(bytes, std::string(effect.begin(), effect.end()));
        else
            EXPECT_EQ(bytes, std::string(4, '\0')) << dir;
    }
    // A folder that cannot be made is reported.
    EXPECT_FALSE(jbx::archive::write_archive_set("/proc/no/files", {}, &error));
    EXPECT_NE(error.find("/proc/no/files"), std::string::npos);
}

TEST(ArchiveSet, ABootOverAFullSetFindsEveryArchive) {
    data_content_boot("archive_boot", {});
    EXPECT_EQ(KyDataDirNum, 249);
    for (int dir = 0; dir < 249; ++dir)
        EXPECT_GE(KyDataDirTbl[dir].entry, 0) << dir;
    EXPECT_EQ(KyDataDirTbl[249].path, nullptr);
}

TEST(ArchiveWriter, LayoutIsBigEndianCountOffsetsAndHeaders) {
    Bytes a = jbx::archive::write_archive({{3, 5, {1, 2}}, {0, 0, {}}, {1, 0, {9}}});
    Bytes want = {0, 0, 0, 3, 0, 0, 0, 16, 0, 0, 0, 26, 0, 0, 0, 34, // count, offsets
                  0, 0, 0, 3, 0, 0, 0, 5,  1, 2,                     // file 0
                  0, 0, 0, 0, 0, 0, 0, 0,                            // file 1
                  0, 0, 0, 1, 0, 0, 0, 0,  9};                       // file 2
    EXPECT_EQ(a, want);
    EXPECT_THROW(jbx::archive::encode(6, {1}), std::invalid_argument);
}
