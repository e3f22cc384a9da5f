// Sound files in a content folder of their own, and the sound manager started on them.
#pragma once

#include "sound/vrx.h"
#include "tools/sound/be_bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

// Writes a content folder holding only the given sound files (an empty image leaves the
// file out) and makes it the disc's root.
void use_sound_files(const std::string& tag, const jbx::sound_tools::Bytes& pdt,
                     const jbx::sound_tools::Bytes& vrx = {});
// The sound manager from scratch, started as the game starts it.
void start_sound();
// The pack's stream file and sound bank, encoded once.
const jbx::sound_tools::Bytes& pack_pdt_bytes();
const jbx::sound_tools::Bytes& pack_vrx_bytes();
// Captures what fn prints: {stdout, stderr}.
std::pair<std::string, std::string> printed(const std::function<void()>& fn);
bool has(const std::string& text, const std::string& part);

// Every sound test starts from the state before start-up; the output never opens
// (the test main names an audio driver that does not exist).
class SoundTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the sound manager on the pack's stream file (and its bank when asked).
    void start_on_pack(bool with_bank = false);
    // Renders n frames and returns them.
    std::vector<int16_t> mix(uint32_t n);
};
