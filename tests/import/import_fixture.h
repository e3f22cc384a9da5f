// Content imports driven to their end, and the trees they leave compared with a pack.
#pragma once

#include "tests/disc/disc_streams.h"
#include "ui/content/content_import.h"

#include <gtest/gtest.h>
#include <string>

// Waits (bounded) until the import has left the running state and its worker has ended;
// the final snapshot.
content_import_progress wait_for_import();
// The relative paths of every file below root, sorted.
std::vector<std::string> tree_files(const std::string& root);
// The tree a disc import of the pack must leave: sys/boot.bin, sys/fst.bin and the
// pack's wanted files below files/.
void expect_pack_tree(const std::string& root, const jbx::contentpack::ContentPack& pack, bool cut);
// A pack of one small file of each wanted kind, and the extra path when given.
jbx::contentpack::ContentPack import_pack(const char* extra_path = nullptr);
// The pack as an extracted disc folder (sys/ and files/ with every file).
std::string write_extracted(const std::string& dir, const jbx::contentpack::ContentPack& pack);

// Gives a tree the import's own marker, as every tree the import writes or sets aside has.
void own_tree(const std::string& tree);

class ImportTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir;
};
