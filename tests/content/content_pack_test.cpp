// The synthetic content pack: what the generator writes, and the pack the build puts
// beside the program.
#include "tests/content/content_fixture.h"

#include "tests/support/test_process.h"
#include "tools/contentpack/disc_header_encoder.h"

#include <gmock/gmock.h>
#include <set>
#include <string>

using jbx::contentpack::default_content_pack;
using testing::HasSubstr;

TEST(ContentPack, DefaultPackHoldsTheWantedSet) {
    std::set<std::string> paths;
    uint32_t mask = 0;
    for (auto& f : default_content_pack().files) {
        paths.insert(f.path);
        if (!f.bytes.empty())
            mask |= dvd_files_wanted_bit(f.path.c_str());
    }
    EXPECT_TRUE(paths.count("opening.bnr"));
    EXPECT_TRUE(paths.count("sound/JBX_SND.vrx"));
    EXPECT_TRUE(paths.count("sound/JBX_Str.pdt"));
    EXPECT_EQ(mask, static_cast<uint32_t>(DVD_WANT_ALL));
}

TEST(ContentPack, BuildPutsAUsablePackBesideTheProgram) {
    std::string dir = JBX_CONTENT_PACK_DIR;
    EXPECT_EQ(dir, std::string(JBX_BINARY_DIR) + "/bin/content/TQ4K58");
    char message[1200];
    EXPECT_EQ(dvd_files_validate_root(dir.c_str(), message, sizeof message), 1) << message;
    std::string boot = read_file(dir + "/sys/boot.bin");
    ASSERT_EQ(boot.size(), 0x440u);
    EXPECT_EQ(boot.substr(0, 6), "TQ4K58");
    std::string banner = read_file(dir + "/files/opening.bnr");
    EXPECT_EQ(banner.size(), static_cast<size_t>(jbx::contentpack::BANNER_BYTES));
    EXPECT_EQ(banner.substr(0, 4), "BNR1");
    std::string fst = read_file(dir + "/sys/fst.bin");
    std::vector<uint8_t> expected = default_content_pack().fst();
    EXPECT_EQ(fst, std::string(expected.begin(), expected.end()));
}

TEST(ContentPack, FileTableLaysOutEveryFile) {
    auto pack = default_content_pack();
    auto entries = jbx::contentpack::fst_entries_for(pack.files);
    ASSERT_EQ(entries[0].word8, entries.size());
    uint32_t files = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].dir)
            continue;
        ++files;
        EXPECT_EQ(entries[i].word4 % 32, 0u) << entries[i].name;
    }
    EXPECT_EQ(files, pack.files.size());
}

TEST(ContentPack, CommandWritesAFreshFolder) {
    std::string dir = make_temp_dir("cmd") + "/TQ4K58";
    process_result r = run_process(JBX_CONTENTPACK_PATH, {dir});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("[CONTENTPACK] wrote"));
    write_file(dir + "/files/stale.bin", "left over");
    r = run_process(JBX_CONTENTPACK_PATH, {dir});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(file_exists(dir + "/files/stale.bin"));
    EXPECT_FALSE(file_exists(dir + ".staging"));
    EXPECT_EQ(dvd_files_validate_root(dir.c_str(), nullptr, 0), 1);
    EXPECT_EQ(run_process(JBX_CONTENTPACK_PATH, {}).exit_code, 2);
}

#ifdef JBX_PROGRAM_PATH
// The program finds the pack beside itself; nothing reports a missing table.
TEST(ContentPack, ProgramBootsWithThePack) {
    process_options opt;
    opt.cwd = make_temp_dir("run");
    process_result r = run_process(JBX_PROGRAM_PATH, {"60"}, opt);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("couldn't open FST"), std::string::npos) << r.out << r.err;
}
#endif
