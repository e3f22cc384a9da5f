#include "tests/content/content_fixture.h"

#include "runtime/disc/module_binding.h"
#include "tests/support/test_process.h"

#include <cstring>
#include <unistd.h>

using jbx::contentpack::ContentPack;

std::string write_pack_dir(const std::string& tag, const ContentPack& pack) {
    std::string dir = make_temp_dir(tag);
    std::string error;
    EXPECT_TRUE(jbx::contentpack::write_content_folder(dir, pack, &error)) << error;
    return dir;
}

void resize_file(const std::string& path, long size) {
    ASSERT_EQ(truncate(path.c_str(), size), 0) << path;
}

void DiscFilesTest::SetUp() {
    dvd_files_reset();
    memset(dvd_synth_slot, 0, sizeof dvd_synth_slot);
    snprintf(mgstub_module_name, sizeof mgstub_module_name, "(unknown)");
}

void DiscFilesTest::TearDown() {
    dvd_files_reset();
}

std::string DiscFilesTest::use_pack(const ContentPack& pack, const char* tag) {
    std::string dir = write_pack_dir(tag, pack);
    EXPECT_EQ(dvd_files_set_root((dir + "/files").c_str(), (dir + "/sys/fst.bin").c_str()), 0);
    return dir;
}
