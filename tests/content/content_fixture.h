// Content folders for the disc-file tests, written by the content-pack encoders.
#pragma once

#include "runtime/disc/dvd_files.h"
#include "tools/contentpack/content_pack.h"

#include <gtest/gtest.h>
#include <string>

// Writes the pack into a fresh folder below the test work folder; returns its path.
std::string write_pack_dir(const std::string& tag, const jbx::contentpack::ContentPack& pack);
// Cuts or grows a file to the given size.
void resize_file(const std::string& path, long size);

// Every test starts from the layer's start-up state.
class DiscFilesTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the pack and makes it the content root; returns the content folder.
    std::string use_pack(const jbx::contentpack::ContentPack& pack, const char* tag = "pack");
};
