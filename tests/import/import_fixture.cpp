#include "tests/import/import_fixture.h"

#include "ui/content/disc_rules.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace jbx::contentpack;

content_import_progress wait_for_import() {
    content_import_progress p;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    do {
        content_import_snapshot(&p);
        if (p.state != CONTENT_IMPORT_RUNNING)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    // A final state can show while the worker still cleans up: wait for it to end
    // (shutdown joins and leaves the state alone).
    content_import_shutdown();
    content_import_snapshot(&p);
    return p;
}

std::vector<std::string> tree_files(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_directory())
            out.push_back(fs::relative(it->path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

void expect_pack_tree(const std::string& root, const ContentPack& pack, bool cut) {
    std::vector<std::string> want{"sys/boot.bin", "sys/fst.bin"};
    for (const PackFile& f : pack.files)
        if (is_wanted_disc_path(f.path.c_str())) {
            want.push_back("files/" + f.path);
            EXPECT_TRUE(file_bytes(root + "/files/" + f.path) == f.bytes) << f.path;
        }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(tree_files(root), want);
    std::vector<uint8_t> fst = pack_disc_fst(pack, cut);
    EXPECT_EQ(file_bytes(root + "/sys/fst.bin"), fst);
    EXPECT_EQ(file_bytes(root + "/sys/boot.bin"),
              pack_boot_bin(pack, static_cast<uint32_t>(fst.size())));
}

ContentPack import_pack(const char* extra_path) {
    ContentPack pack;
    pack.put_text("opening.bnr", "banner");
    pack.put_text("sound/JBX_SND.vrx", "bank");
    pack.put_text("sound/JBX_Str.pdt", "stream");
    pack.put_text("data/title.bin", "title");
    pack.put_text("mess/m.bin", "messages");
    pack.put_text("mic/m.bin", "voice");
    if (extra_path)
        pack.put_text(extra_path, "extra");
    return pack;
}

std::string write_extracted(const std::string& dir, const ContentPack& pack) {
    std::string error;
    EXPECT_TRUE(write_content_folder(dir, pack, &error)) << error;
    return dir;
}

void ImportTest::SetUp() {
    content_import_reset();
    dir = fresh_dir(testing::UnitTest::GetInstance()->current_test_info()->name());
}

void ImportTest::TearDown() {
    content_import_reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void own_tree(const std::string& tree) {
    std::ofstream(tree + "/.jbx-import") << "JBX-IMPORT-1\n";
}
