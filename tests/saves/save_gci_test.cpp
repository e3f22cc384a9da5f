// The save flows over the real card layer's GCI folder in a fresh working folder, and a
// process killed at each card step of a save: the card keeps a whole save.
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "tests/saves/card_double.h"
#include "tests/support/test_process.h"
#include "tests/windows/window_fixture.h"

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

class SaveFlow;

namespace {
// The GCI files of the boot's slot A below a working folder.
std::vector<std::string> gci_files(const std::string& cwd) {
    std::vector<std::string> out;
    std::string dir = cwd + "/saves/USA/Card A";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".gci") == 0)
                out.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    return out;
}

// Runs body in a forked child in the working folder with the real card layer; the
// child's exit code, or -signal.
int in_child(const std::string& cwd, const std::function<void()>& body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(90);
        card_double_reset();
        g_card.real = true;
        KyCardInit();
        card_double_reset(); // the wiring's own probe is not a step of the save
        g_card.real = true;
        body();
        fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

class SaveGci : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        KySaveSerial[0] = KySaveSerial[1] = 0;
        KyCardDetachMask = KyCardWriteBusy = 0;
        KySavePendingWin = -1;
        KySaveEnableSet(1);
        KySaveMesReset();
        KySaveSlotSet(0);
        KySaveBoxSet(0);
        KySaveImageInitCur(1, 0);
        KySaveWorkSumSet();
        KySaveWorkCopy();
    }
};

TEST_F(SaveGci, ASaveInAnEmptyFolderLeavesOneGciFileOfEntryAndImage) {
    std::string cwd = make_temp_dir("save_gci");
    int rc = in_child(cwd, [] {
        int32_t r = -1;
        in_process([&] { r = KySaveWrite(); }, 3000);
        _exit(r == 1 ? 0 : 10 + (r & 0xF));
    });
    ASSERT_EQ(rc, 0);
    std::vector<std::string> files = gci_files(cwd);
    ASSERT_EQ(files.size(), 1u);
    std::string bytes = read_file(files[0]);
    ASSERT_EQ(bytes.size(), 41024u);
    EXPECT_EQ(memcmp(bytes.data() + 64, KySaveImage[0], 40960), 0);
}

TEST_F(SaveGci, AProcessKilledAtAnyCardStepLeavesAWholeSave) {
    std::string cwd = make_temp_dir("save_kill");
    ASSERT_EQ(in_child(cwd, [] { in_process([] { KySaveWrite(); }, 3000); }), 0);
    std::vector<uint8_t> old(KySaveImage[0], KySaveImage[0] + 40960);
    KySaveImage[0][0x2100] ^= 0x11;
    KySaveWorkSumSet();
    KySaveWorkCopy();
    std::vector<uint8_t> fresh(KySaveImage[0], KySaveImage[0] + 40960);
    const char* steps[] = {"CARDProbeCard", "CARDMountCard",     "CARDOpenFile",
                           "CARDQuerySerialNo", "CARDWriteFileAsync", "CARDGetFileStatus",
                           "CARDSetFileStatus", "CARDCloseFile",     "CARDUnmountCard"};
    for (const char* step : steps)
        for (bool before : {true, false}) {
            int rc = in_child(cwd, [&] {
                g_card.kill_call = step;
                g_card.kill_nth = 1;
                g_card.kill_before = before;
                in_process([] { KySaveWrite(); }, 3000);
            });
            EXPECT_EQ(rc, -SIGKILL) << step << " " << before;
            std::vector<std::string> files = gci_files(cwd);
            ASSERT_EQ(files.size(), 1u) << step;
            std::string bytes = read_file(files[0]);
            ASSERT_EQ(bytes.size(), 41024u) << step;
            std::vector<uint8_t> image(bytes.begin() + 64, bytes.end());
            EXPECT_TRUE(image == old || image == fresh) << step << " " << before;
            old = image; // the next step starts from what the card holds
        }
}

} // namespace
