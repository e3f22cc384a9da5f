// Shared by the window tests: a content folder with the pack's window archive and
// message files, the window system started on it, frames of the scheduler, and the
// sound effects the windows played.
#pragma once

#include "src/game/window.h"
#include "tools/contentpack/mes_writer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// Effects played through KyAudSePlay since the last clear.
extern std::vector<int32_t> g_sounds;

// Files added to the content folder: {path below files/, bytes}.
using win_extra_files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Writes the content folder (message files replaced by `mes` when given, `extra` added)
// and points the disc at it; starts the loader and ARAM and stores the window data. The
// window tests' set-up boots only when no test has booted yet.
void win_content_boot(const std::string& tag, const std::vector<uint8_t>* mes = nullptr,
                      const win_extra_files* extra = nullptr);

// What every window test starts and ends with: the window system started on the pack
// (heap use before and after), and everything ended again.
void win_test_setup(int64_t* before, int64_t* base);
void win_test_teardown();

class WinTest : public ::testing::Test {
  public:
    // Bytes in use of heaps 0 and 2 together.
    static int64_t heaps();
    // Runs n scheduler passes (the window process and the test's processes).
    static void frames(int n = 1);

  protected:
    void SetUp() override;
    void TearDown() override;
    // Runs body in a game process until it returns (at most limit frames); false when it
    // did not end.
    static bool in_process(std::function<void()> body, int limit = 600);
    static uint32_t text(const char* s) { return KyMesAddr(s); }
    int64_t before_ = 0; // before the window system started
    int64_t base_ = 0;   // once it runs
};

// A message id of the pack's test directory.
inline uint32_t test_mes(uint32_t index) {
    return jbx::contentpack::MES_TEST_DIR << 16 | index;
}
