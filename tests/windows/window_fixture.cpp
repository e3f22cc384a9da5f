#include "tests/windows/window_fixture.h"

#include "runtime/disc/dvd_files.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "tests/data/sample_bytes.h"
#include "tests/support/test_process.h"
#include "tools/archive/archive_encode.h"
#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/content_pack.h"

#include <cstring>

std::vector<int32_t> g_sounds;

namespace {
bool s_booted;
} // namespace

extern "C" int32_t __wrap_KyAudSePlay(int32_t se) {
    g_sounds.push_back(se);
    return 0;
}

void win_content_boot(const std::string& tag, const std::vector<uint8_t>* mes,
                      const win_extra_files* extra) {
    data_heaps_init();
    std::string root = make_temp_dir(tag);
    jbx::contentpack::ContentPack pack;
    for (auto& [path, bytes] :
         jbx::archive::archive_set_files({{0xF2, jbx::contentpack::win_archive()}}))
        pack.put(path, std::move(bytes));
    for (int lang = 0; lang < 6; ++lang)
        pack.put(jbx::contentpack::mes_file_name(lang),
                 mes ? *mes : jbx::contentpack::pack_message_file(lang));
    if (extra)
        for (const auto& [path, bytes] : *extra)
            pack.put(path, bytes);
    std::string error;
    ASSERT_TRUE(jbx::contentpack::write_content_folder(root, pack, &error)) << error;
    dvd_files_reset();
    ASSERT_EQ(dvd_files_set_root((root + "/files").c_str(), (root + "/sys/fst.bin").c_str()), 0);
    KyDataInit();
    KyAramInit();
    KyWinInit();
    s_booted = true;
}

namespace {
std::function<void()> s_body;
bool s_done;
KYPROCESS* s_proc;
void body_process(void) {
    s_body();
    s_done = true;
    s_proc = nullptr;
    KyPrcEnd();
}
} // namespace

void WinTest::SetUp() {
    win_test_setup(&before_, &base_);
    g_sounds.clear();
}

void win_test_setup(int64_t* before, int64_t* base) {
    if (!s_booted) {
        KyPrcListReset();
        win_content_boot("windows");
    }
    memset(&KyPadState, 0, sizeof KyPadState);
    for (int i = 0; i < 4; ++i)
        GwPlayerConf[i] = {0, int16_t(i), 0, 0, 0};
    GwCommon.settings = 1; // English
    KySprInit();
    // The animations' ownership cache keeps its array once made: make it first.
    KySprAnimKill(KySprAnimMake(1, 1, 0));
    *before = WinTest::heaps();
    testing::internal::CaptureStdout();
    KyWinSysInit(0);
    testing::internal::GetCapturedStdout();
    *base = WinTest::heaps();
}

void WinTest::TearDown() {
    win_test_teardown();
}

void win_test_teardown() {
    KyWinAllKill();
    if (s_proc)
        KyPrcTerminate(s_proc);
    s_proc = nullptr;
    WinTest::frames(); // the killed processes leave the list
    KySprClose();
    KyWinPauseFlag = 0;
    KyWinComKeyReset();
}

void WinTest::frames(int n) {
    for (int i = 0; i < n; ++i)
        KyPrcRunAll(1);
}

bool WinTest::in_process(std::function<void()> body, int limit) {
    s_body = std::move(body);
    s_done = false;
    s_proc = KyPrcCreate(body_process, 200, 0x4000, 0);
    for (int i = 0; i < limit && !s_done; ++i)
        frames();
    return s_done;
}

int64_t WinTest::heaps() {
    return int64_t{jbx_heap_used(0)} + jbx_heap_used(2);
}
