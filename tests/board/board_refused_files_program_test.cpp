// The program plays a party on a pack whose first board holds files that pass no check:
// by day a space at a position that is not a number and a main board model whose matrix
// section asks for a palette of a million entries, by night a space of type 99. Each file
// is refused with its reason, and the ten turns still end in the result and mode select.
#include "tests/support/party_run.h"
#include "tests/support/test_process.h"
#include "tools/archive/archive_encode.h"
#include "tools/contentpack/board_w01.h"
#include "tools/contentpack/content_pack.h"
#include "tools/contentpack/screen_models.h"
#include "tools/contentpack/space_file.h"
#include "tools/contentpack/vxm_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#ifdef JBX_PROGRAM_PATH
namespace {
namespace cp = jbx::contentpack;
namespace ar = jbx::archive;
constexpr int kSafetySeconds = 1200;

// One phase's archive with its space file edited and, when `model` is given, the main
// board model edited too.
ar::Bytes w01_archive_with(int dir, const std::function<void(std::vector<SpaceFileSpace>&)>& spaces,
                           const std::function<void(cp::Vxm&)>& model = nullptr) {
    std::map<uint16_t, ar::StoredFile> files = cp::w01_files(dir);
    std::vector<SpaceFileSpace> s = space_file_w01();
    spaces(s);
    files[0] = ar::make_file(ar::STORED, space_file_encode(s));
    if (model) {
        cp::Vxm v = cp::w01_model(static_cast<uint32_t>(dir) << 16 | 1);
        model(v);
        files[1] = ar::make_file(ar::STORED, cp::write_vxm(v));
    }
    return cp::screen_archive(files);
}

TEST(BoardRefusedFilesProgram, TheBoardsRefusedFilesAreNamedAndThePartyEnds) {
    const std::string dir = make_temp_dir("board_refused_files");
    const std::string program = dir + "/jbx";
    if (link(JBX_PROGRAM_PATH, program.c_str()) != 0)
        std::filesystem::copy_file(JBX_PROGRAM_PATH, program);
    cp::ContentPack pack = cp::default_content_pack();
    pack.put(ar::archive_path(cp::W01_DIR),
             w01_archive_with(
                 cp::W01_DIR, [](auto& s) { s[3].pos[1] = NAN; },
                 [](cp::Vxm& v) { v.matrix = cp::VxmMatrix{1000000, 0}; }));
    pack.put(ar::archive_path(cp::W01_NIGHT_DIR),
             w01_archive_with(cp::W01_NIGHT_DIR, [](auto& s) { s[4].type = 99; }));
    std::string error;
    ASSERT_TRUE(cp::write_content_folder(dir + "/content/TQ4K58", pack, &error)) << error;

    const PartyRun run = party_run_until(
        "board_refused_files_program",
        "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
        "waitev:ovl.start/w01dll;period:12;pressuntil:a/ovl.start/mdseldll",
        "[EVENT] ovl.start=mdseldll", kSafetySeconds, {}, program.c_str());
    const std::string& out = run.out;
    ASSERT_TRUE(run.reached) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(out.find("[FATAL]"), std::string::npos);
    // The board is entered four times, by day, by night, by day and by night: each entry
    // refuses its phase's files and plays on without the spaces.
    for (const char* line :
         {"[MASU-DIAG] tqMasuDataRead(dataNum=00d70000): refused: a space position that is "
          "not a finite number\n",
          "[MASU-DIAG] tqMasuDataRead(dataNum=00d80000): refused: a space of type 99, which no "
          "space type has\n",
          "[VXM] rejected malformed decoded model: matrix palette larger than the file can use "
          "(1000000, "})
        EXPECT_EQ(count_of(out, line), 2u) << line;
    EXPECT_EQ(count_of(out, "[EVENT] minigame.skipped=end of turn "), 10u);
    const size_t result = out.find("Start New OVL 92");
    ASSERT_NE(result, std::string::npos);
    EXPECT_EQ(count_of(out, "[PRESULT] player ", result), 4u);
    EXPECT_LT(result, out.find("Start New OVL 93", result));
}
} // namespace
#endif
