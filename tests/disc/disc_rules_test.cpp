// The disc rules of a content import: the file table, the host file-name rule over whole
// paths, the wanted paths and the host path rule.
#include "tools/contentpack/content_pack.h"
#include "ui/content/disc_rules.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using jbx::contentpack::encode_fst;
using jbx::contentpack::FstEntry;

namespace {

std::string verdict(const std::vector<uint8_t>& fst) {
    char message[256];
    memset(message, 'x', sizeof message);
    bool ok = validate_fst(fst.data(), fst.size(), message);
    if (ok)
        return message[0] ? std::string("valid but said: ") + message : "valid";
    return message;
}

std::vector<uint8_t> files_at(uint32_t offset, uint32_t size) {
    return encode_fst({{true, "", 0, 2}, {false, "a.bin", offset, size}});
}

TEST(DiscRules, FileTableEdges) {
    std::vector<uint8_t> long_path;
    {
        std::vector<FstEntry> e{
            {true, "", 0, 3}, {true, std::string(1022, 'd'), 0, 3}, {false, "x", 0, 1}};
        long_path = encode_fst(e);
    }
    std::vector<uint8_t> count_65537(12 * 65537, 0);
    count_65537[0] = 1;
    count_65537[9] = 1;
    count_65537[10] = 0;
    count_65537[11] = 1; // 0x00010001
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {encode_fst({{true, "", 0, 1}}), "valid"},
        {count_65537, "FST entry count 65537 does not fit in 786444 bytes"},
        {encode_fst({{true, "", 0, 3}, {false, "a", 0, 1}}),
         "FST entry count 3 does not fit in 26 bytes"},
        {encode_fst({{true, "", 0, 3}, {false, "DATA", 0, 1}, {false, "data", 32, 1}}),
         "FST sibling entries 1 and 2 collide on the host"},
        {encode_fst({{true, "", 0, 5},
                     {true, "a", 0, 3},
                     {false, "data", 0, 1},
                     {true, "b", 0, 5},
                     {false, "DATA", 32, 1}}),
         "valid"},
        {encode_fst({{true, "", 0, 2}, {false, "same", 0, 1}}), "valid"},
        // A folder ending past its parent's end, and one naming another parent.
        {encode_fst({{true, "", 0, 4}, {true, "a", 0, 3}, {true, "b", 1, 4}, {false, "c", 0, 1}}),
         "FST directory 2 has invalid parent/end 1/4 (parent 1, end after 2 and at most 3)"},
        {encode_fst({{true, "", 0, 4}, {true, "a", 0, 4}, {true, "b", 0, 4}, {false, "c", 0, 1}}),
         "FST directory 2 has invalid parent/end 0/4 (parent 1, end after 2 and at most 4)"},
        {long_path, "FST entry 2 path exceeds 1023 bytes"},
        {files_at(0x57058000u - 10, 11), "FST file 1 offset/size exceeds the GameCube disc range"},
        {files_at(0x57058000u - 10, 10), "valid"},
        {encode_fst({{true, "", 0, 2}, {false, "CON.txt", 0, 1}}),
         "FST entry 1 has an unsafe host filename"},
    };
    for (auto& [fst, expected] : cases)
        EXPECT_EQ(verdict(fst), expected);
}

TEST(DiscRules, EveryPairOfEqualHashesIsCompared) {
    // Two different names with one hash: sorted by parent, hash and index, the case clash
    // of entries 1 and 3 has the other name between them.
    const char* first = "SSTT4R5RJPQ5I";
    const char* other = "STJKD50SREOBH";
    std::string lower = first;
    for (char& c : lower)
        c = static_cast<char>(tolower(c));
    std::vector<uint8_t> fst = encode_fst(
        {{true, "", 0, 4}, {false, first, 0, 1}, {false, other, 32, 1}, {false, lower, 64, 1}});
    EXPECT_EQ(verdict(fst), "FST sibling entries 1 and 3 collide on the host");
}

TEST(DiscRules, HostFileNames) {
    const std::pair<const char*, bool> cases[] = {
        {"CON.txt", false}, {"lpt1.dat", false}, {"conin$", false}, {"data/CON", false},
        {"a//b", false},    {"a/", false},       {"/a", false},     {"CLOCK$.txt", false},
        {"", false},        {"a/./b", false},    {"a/../b", false}, {"a/b.", false},
        {"a/b ", false},    {"a\\b", false},     {"a:b", false},    {"\x7f", false},
        {"CON1", true},     {"COM0", true},      {"COM10", true},   {".con", true},
        {"a..b", true},     {"COM1x", true},     {" lead", true},   {"data/sub/x.bin", true},
    };
    for (auto& [path, safe] : cases)
        EXPECT_EQ(is_safe_host_filename(path), safe) << '"' << path << '"';
    EXPECT_FALSE(is_safe_host_filename(nullptr));
}

TEST(DiscRules, WantedDiscPaths) {
    const std::pair<const char*, bool> cases[] = {
        {"data", true},
        {"mic", true},
        {"mess", true},
        {"data/x/y.bin", true},
        {"mic/a", true},
        {"opening.bnr", true},
        {"sound/JBX_SND.vrx", true},
        {"sound/JBX_Str.pdt", true},
        {"database/x", false},
        {"micro/a", false},
        {"messages", false},
        {"sound", false},
        {"sound/other.bin", false},
        {"Data/x", false},
        {"movie/x.thp", false},
        {"", false},
    };
    for (auto& [path, wanted] : cases)
        EXPECT_EQ(is_wanted_disc_path(path), wanted) << path;
    EXPECT_FALSE(is_wanted_disc_path(nullptr));
}

TEST(DiscRules, HostPaths) {
    char out[2048];
    // 259 UTF-16 units pass, 260 do not (the terminator makes 260 and 261).
    std::string ok = "/" + std::string(258, 'p');
    EXPECT_EQ(import_host_path(ok.c_str(), out, sizeof out), 0);
    EXPECT_STREQ(out, ok.c_str());
    std::string too_long = ok + "p";
    EXPECT_EQ(import_host_path(too_long.c_str(), out, sizeof out), -1);
    // A character outside the basic plane takes two units: 257 + 2 = 259.
    std::string wide = "/" + std::string(256, 'p') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(import_host_path(wide.c_str(), out, sizeof out), 0);
    EXPECT_EQ(import_host_path((wide + "p").c_str(), out, sizeof out), -1);
    // Invalid UTF-8 and the device namespaces are refused.
    for (const char* bad :
         {"/a/\xC3", "/a/\xED\xA0\x80", "/a/\xC0\xAF", "//?/x", "\\\\.\\x", "/\\?/x"})
        EXPECT_EQ(import_host_path(bad, out, sizeof out), -1) << bad;
    // A relative path that does not exist yet becomes absolute under the working folder.
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(import_host_path("not/made/yet", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), std::string(cwd) + "/not/made/yet");
    // The absolute form must fit too.
    std::string relative(259 - strlen(cwd), 'r');
    EXPECT_EQ(import_host_path(relative.c_str(), out, sizeof out), -1);
}

} // namespace
