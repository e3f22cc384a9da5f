// The file-table rules and the host-safe name rule.
#include "runtime/disc/dvd_files.h"
#include "runtime/host/big_endian.h"
#include "tools/contentpack/content_pack.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using jbx::contentpack::encode_fst;
using jbx::contentpack::FstEntry;

namespace {

std::string verdict(const std::vector<uint8_t>& fst) {
    char message[DVD_FILES_MESSAGE_BYTES] = "stale";
    int ok = dvd_files_validate_fst(fst.data(), fst.size(), message);
    return ok ? (message[0] ? std::string("valid but said: ") + message : "valid") : message;
}

std::vector<uint8_t> with_word(std::vector<uint8_t> fst, size_t at, uint32_t v) {
    jbx_put_be32(fst, at, v);
    return fst;
}

struct table_case {
    const char* what;
    std::vector<uint8_t> fst;
    const char* expected;
};

std::vector<table_case> table_cases() {
    std::vector<uint8_t> root_only = encode_fst({{true, "", 0, 1}});
    std::vector<uint8_t> one_file = encode_fst({{true, "", 0, 2}, {false, "a.bin", 0, 4}});
    std::vector<uint8_t> deep;
    {
        std::vector<FstEntry> e{{true, "", 0, 0}};
        for (uint32_t d = 1; d <= 256; ++d)
            e.push_back({true, "d", d - 1, 0});
        for (auto& x : e)
            x.word8 = static_cast<uint32_t>(e.size());
        deep = encode_fst(e);
    }
    std::vector<uint8_t> long_path;
    {
        // A 1-byte name below a folder path of 1022 bytes: 1024 with the separator.
        std::vector<FstEntry> e{{true, "", 0, 0}};
        std::string dir(1022, 'd');
        e.push_back({true, dir, 0, 0});
        e.push_back({false, "x", 0, 1});
        e[0].word8 = 3;
        e[1].word8 = 3;
        long_path = encode_fst(e);
    }
    std::vector<uint8_t> unterminated = one_file;
    unterminated.pop_back();
    return {
        {"no bytes", {}, "FST is too small (0 bytes)"},
        {"11 bytes", std::vector<uint8_t>(11), "FST is too small (11 bytes)"},
        {"over 8 MiB", std::vector<uint8_t>(0x800001), "FST exceeds the 8388608-byte size limit"},
        {"root is a file", with_word(root_only, 0, 0),
         "FST root entry is not the canonical "
         "directory entry"},
        {"root with a name", with_word(root_only, 0, 0x01000001),
         "FST root entry is not the canonical directory entry"},
        {"root parent", with_word(root_only, 4, 1),
         "FST root directory has a nonzero parent index"},
        {"count 0", with_word(root_only, 8, 0), "FST entry count 0 does not fit in 12 bytes"},
        {"count 2 in 12 bytes", with_word(root_only, 8, 2),
         "FST entry count 2 does not fit in 12 bytes"},
        {"count 65537",
         with_word(with_word(std::vector<uint8_t>(65537 * 12), 0, 0x01000000), 8, 65537),
         "FST entry count 65537 does not fit in 786444 bytes"},
        {"type 2", with_word(one_file, 12, 0x02000000), "FST entry 1 has invalid type 2"},
        {"name offset out of range", with_word(one_file, 12, 6),
         "FST entry 1 name offset 6 is out of range"},
        {"name not terminated", unterminated, "FST entry 1 name is not NUL terminated"},
        {"empty name", with_word(one_file, 12, 5), "FST entry 1 has an unsafe host filename"},
        {"unsafe name", encode_fst({{true, "", 0, 2}, {false, "con.bin", 0, 4}}),
         "FST entry 1 has an unsafe host filename"},
        {"path of 1024 bytes", long_path, "FST entry 2 path exceeds 1023 bytes"},
        {"directory end beyond its parent",
         encode_fst({{true, "", 0, 4}, {true, "a", 0, 3}, {true, "b", 1, 5}, {false, "x", 0, 1}}),
         "FST directory 2 has invalid parent/end 1/5 (parent 1, end after 2 and at most 3)"},
        {"directory naming another parent",
         encode_fst({{true, "", 0, 3}, {true, "a", 0, 3}, {true, "b", 0, 3}}),
         "FST directory 2 has invalid parent/end 0/3 (parent 1, end after 2 and at most 3)"},
        {"directory ending at itself", encode_fst({{true, "", 0, 2}, {true, "a", 0, 1}}),
         "FST directory 1 has invalid parent/end 0/1 (parent 0, end after 1 and at most 2)"},
        {"256 nested directories", deep, "FST directory nesting exceeds 256 levels"},
        {"file beyond the disc", encode_fst({{true, "", 0, 2}, {false, "a", 1459978240u, 1}}),
         "FST file 1 offset/size exceeds the GameCube disc range"},
        {"Data and data collide",
         encode_fst(
             {{true, "", 0, 4}, {false, "zz", 0, 1}, {false, "Data", 0, 1}, {false, "data", 0, 1}}),
         "FST sibling entries 2 and 3 collide on the host"},
        {"a folder and a file collide",
         encode_fst(
             {{true, "", 0, 4}, {false, "DATA", 0, 1}, {true, "data", 0, 4}, {false, "x", 0, 1}}),
         "FST sibling entries 1 and 2 collide on the host"},
    };
}

} // namespace

TEST(FstRules, EveryRefusalNamesItsReason) {
    for (const table_case& c : table_cases())
        EXPECT_EQ(verdict(c.fst), c.expected) << c.what;
}

TEST(FstRules, WellFormedTablesPass) {
    EXPECT_EQ(verdict(encode_fst({{true, "", 0, 1}})), "valid") << "12 bytes, count 1";
    EXPECT_EQ(verdict(encode_fst({{true, "", 0, 2}, {true, "empty", 0, 2}})), "valid")
        << "an empty directory";
    EXPECT_EQ(verdict(encode_fst({{true, "", 0, 2}, {false, "a", 1459978239u, 1}})), "valid")
        << "a file ending at the disc's last byte";
    EXPECT_EQ(verdict(encode_fst({{true, "", 0, 5},
                                  {true, "a", 0, 3},
                                  {false, "data", 0, 1},
                                  {true, "b", 0, 5},
                                  {false, "DATA", 0, 1}})),
              "valid")
        << "the same name in two folders";
    EXPECT_EQ(verdict(jbx::contentpack::default_content_pack().fst()), "valid");
}

TEST(FstRules, MessageIsEmptiedFirst) {
    std::vector<uint8_t> ok = encode_fst({{true, "", 0, 1}});
    char message[DVD_FILES_MESSAGE_BYTES] = "left over";
    EXPECT_EQ(dvd_files_validate_fst(ok.data(), ok.size(), message), 1);
    EXPECT_STREQ(message, "");
}

TEST(FstRules, HostSafeNames) {
    struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"con.bin", false},    {"aux", false},         {"Com1.txt", false}, {"LPT9", false},
        {"CON.txt", false},    {"lpt1.dat", false},    {"conin$", false},   {"CLOCK$", false},
        {"nul", false},        {"prn.x.y", false},     {"a.", false},       {"a ", false},
        {".", false},          {"..", false},          {"", false},         {"a/b", false},
        {"a:b", false},        {"a\\b", false},        {"a|b", false},      {"a?", false},
        {"a*", false},         {"<a", false},          {"a>", false},       {"\"a", false},
        {"\x7f", false},       {"caf\xc3\xa9", false}, {"\x1f", false},     {"console.bin", true},
        {"com0", true},        {"COM10", true},        {"CON1", true},      {"CONX", true},
        {".con", true},        {"a..b", true},         {" lead", true},     {".hidden", true},
        {"opening.bnr", true},
    };
    for (auto& c : cases)
        EXPECT_EQ(dvd_files_is_safe_name(c.name), c.safe) << '"' << c.name << '"';
    EXPECT_FALSE(dvd_files_is_safe_name(nullptr));
}
