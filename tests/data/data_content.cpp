#include "tests/data/data_content.h"
#include "runtime/disc/dvd_files.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/content_pack.h"

#include <gtest/gtest.h>

namespace {
// Every test of this binary runs with the game heaps made.
struct HeapsEnvironment : testing::Environment {
    void SetUp() override { data_heaps_init(); }
};
[[maybe_unused]] testing::Environment* const s_heaps =
    testing::AddGlobalTestEnvironment(new HeapsEnvironment);
} // namespace

std::string data_content_boot(const std::string& tag,
                              const std::map<int, jbx::archive::Bytes>& archives,
                              const char* missing) {
    std::string root = make_temp_dir(tag);
    std::string files = root + "/files";
    jbx::contentpack::ContentPack pack;
    for (auto& [path, bytes] : jbx::archive::archive_set_files(archives))
        if (!missing || path != missing)
            pack.put(path, std::move(bytes));
    std::string error;
    EXPECT_TRUE(jbx::contentpack::write_content_folder(root, pack, &error)) << error;
    // The program reads one file table per run; each test starts from a fresh one.
    dvd_files_reset();
    EXPECT_EQ(dvd_files_set_root(files.c_str(), (root + "/sys/fst.bin").c_str()), 0);
    KyDataInit();
    KyAramInit();
    return files;
}
