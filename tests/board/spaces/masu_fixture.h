// A fresh pair of space layers per test, and files loaded from the encoder's bytes.
#pragma once

#include "runtime/memory/process.h"
#include "src/board/board_math.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class MasuData : public testing::Test {
  public:
    static void SetUpTestSuite() {
        static bool made;
        if (!made) {
            game_heaps_setup();
            Ky3DInit();
        }
        made = true;
    }
    void SetUp() override {
        // The glow process of the last test's board goes with it.
        KyPrcListReset();
        tqSinTblInit();
        tqMasuCapsuleClear();
        GwSystem.mode = 1;
        // The pack's file is not read here: init on a number no archive holds.
        testing::internal::CaptureStdout();
        tqMasuInit(0xFFFF0000u);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { tqMasuKill(); }

    static std::string load(const std::vector<uint8_t>& file, int32_t* ok) {
        testing::internal::CaptureStdout();
        *ok = tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
        return testing::internal::GetCapturedStdout();
    }
};
