// The sound bank's top-level rules and the group slots: loads, promotion, unloads and
// the blob rules, each fault with its line and the part concerned silent.
#include "tests/sound/sound_fixture.h"
#include "tools/sound/sound_content.h"
#include "tools/sound/vrx_writer.h"

#include <gtest/gtest.h>

using namespace jbx::sound_tools;

namespace {

// Groups 1..9, group i holding effect i: a macro that starts a 14-sample sample of 1024.
// Group 1 is the base group; pools 0x1000 (1), 0x800 (2), 0x3000 (3), else 0x100.
VrxBank test_bank(int groups = 10) {
    VrxBank b;
    b.base = {1};
    b.groups.resize(static_cast<size_t>(groups));
    b.se.resize(static_cast<size_t>(groups));
    for (int i = 0; i < groups; ++i) {
        VrxGroup& g = b.groups[i];
        g.gid = static_cast<uint16_t>(0x100 + i);
        b.se[i] = {i ? g.gid : uint16_t{0xFFFF}, static_cast<uint16_t>(i), 127, 64};
        if (i == 0)
            continue;
        VrxBlob blob;
        blob.macros.push_back(
            {static_cast<uint16_t>(i),
             macro_body({step_start_sample(static_cast<uint16_t>(i)), step_macro_end()})});
        blob.group_data.push_back(
            {g.gid, 1, {{static_cast<uint16_t>(i), static_cast<uint16_t>(i), 60}}});
        VrxSample s;
        s.id = static_cast<uint16_t>(i);
        s.count = 14;
        s.initial_ps = 0x0A;
        blob.sdir.push_back(s);
        g.blob = encode_blob(blob);
        g.pool = adpcm_constant_frames(0x0A, 1, 1);
        g.pool.resize(i == 1 ? 0x1000 : i == 2 ? 0x800 : i == 3 ? 0x3000 : 0x100);
    }
    return b;
}

// Where a test-bank blob's SDIR starts (its third header word).
size_t be_sdir(const Bytes& b) {
    return static_cast<size_t>(b[8]) << 24 | static_cast<size_t>(b[9]) << 16 |
           static_cast<size_t>(b[10]) << 8 | b[11];
}

class BankTest : public SoundTest {
  protected:
    std::pair<std::string, std::string> start_bank(const Bytes& vrx, const char* tag = "bank") {
        use_sound_files(tag, {}, vrx);
        return printed([] { start_sound(); });
    }
};

char g_bank_staging[32];

TEST_F(BankTest, PackBankLoadsItsBaseGroups) {
    auto [out, err] = start_bank(pack_vrx_bytes(), "packbank");
    EXPECT_TRUE(has(out, "[AUDIO] vrx_se_bank_init: .vrx bank loaded -- 2048 SE defs, 3/3 base "
                         "group(s) resident ("))
        << out << err;
    EXPECT_TRUE(has(out, "115 grpInfo entries indexed for DYNAMIC loading (real stack caps A=16 "
                         "B=8)"));
    EXPECT_EQ(vrx_bank_loaded, 1);
    EXPECT_EQ(vrx_group_slots[0].gid, 0x101);
    EXPECT_EQ(vrx_group_slots[2].gid, 0x103);
}

TEST_F(BankTest, ReaderRefusesSpansOutsideTheBankAndAMissingFile) {
    start_bank(pack_vrx_bytes(), "bankreader");
    uint8_t buf[16];
    auto [out, err] = printed([&] {
        EXPECT_EQ(vrx_bank_read(0, 0, nullptr), 1);
        EXPECT_EQ(vrx_bank_read(vrx_bank_size - 4, 8, buf), 0);
        EXPECT_EQ(vrx_bank_read(vrx_bank_size - 8, 8, buf), 1);
        snprintf(vrx_bank_path, sizeof vrx_bank_path, "%s", "/sound/none.vrx");
        EXPECT_EQ(vrx_bank_read(0, 8, buf), 0);
    });
    EXPECT_EQ(err, "[AUDIO] vrx_bridge: invalid .vrx read span (offset=" +
                       std::to_string(vrx_bank_size - 4) +
                       " length=8 file=" + std::to_string(vrx_bank_size) +
                       ")\n[AUDIO] vrx_bridge: DVDOpen(\"/sound/none.vrx\") failed\n");
}

TEST_F(BankTest, TopLevelRules) {
    const Bytes good = encode_bank(test_bank());
    const VrxLayout l = vrx_layout(test_bank());
    auto patched = [&](size_t at, uint32_t v) {
        Bytes b = good;
        put_u32(b, at, v);
        return b;
    };
    struct Case {
        const char* name;
        Bytes vrx;
        const char* line;
    } cases[] = {
        {"header only", Bytes(good.begin(), good.begin() + 96), "malformed top-level table span"},
        {"short", Bytes(good.begin(), good.begin() + 95),
         ".vrx is missing or shorter than its header"},
        {"magic",
         [&] {
             Bytes b = good;
             b[0] = 'X';
             return b;
         }(),
         "[AUDIO] vrx_se_bank_init: bad magic (expected \"GSND\") -- SFX stay silent\n"},
        {"version", patched(4, 3), "unexpected .vrx version 3 (expected 2)"},
        {"info at 95", patched(16, 95), "malformed top-level table span"},
        {"one group entry", patched(36, 32), "malformed top-level table span"},
        {"se size", patched(52, 17), "malformed top-level table span"},
        {"samples past file", patched(68, l.samp_size + 1), "malformed top-level table span"},
        {"base 24",
         [&] {
             Bytes b = good;
             b[l.info_off + 40] = 24;
             return b;
         }(),
         "[AUDIO] vrx_se_bank_init: base-group list count 24 escapes VRX_INFO\n"},
        {"base 0 index",
         [&] {
             Bytes b = good;
             b[l.info_off + 41] = 0;
             return b;
         }(),
         "[AUDIO] vrx_se_bank_init: baseGrp[0]=0 is outside grpInfo\n"},
        {"base at count",
         [&] {
             Bytes b = good;
             b[l.info_off + 41] = 10;
             return b;
         }(),
         "baseGrp[0]=10 is outside grpInfo"},
        {"group span", patched(l.grp_info_off + 32 * 2 + 8, l.grp_data_size + 1),
         "[AUDIO] vrx_se_bank_init: grpInfo[2] has an out-of-range data/sample span -- SFX stay "
         "silent\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [out, err] = start_bank(c.vrx, "rules");
        EXPECT_TRUE(has(err + out, c.line)) << out << err;
        EXPECT_EQ(vrx_bank_loaded, 0);
        EXPECT_EQ(vrxSePlay(1, nullptr), VRX_ERR_OPENFAIL);
        EXPECT_TRUE(has(out, "SDL_InitSubSystem(SDL_INIT_AUDIO) failed")); // output still opens
    }
}

TEST_F(BankTest, EdgesThatPass) {
    // Base count 0: loaded, nothing resident.
    VrxBank none = test_bank();
    none.base.clear();
    auto [out, err] = start_bank(encode_bank(none), "nobase");
    EXPECT_TRUE(has(out, "1 SE defs") || has(out, "10 SE defs, 0/0 base group(s)")) << out;
    EXPECT_EQ(vrx_bank_loaded, 1);
    // 23 base groups accepted (the same group 23 times: resident once).
    VrxBank many = test_bank();
    many.base.assign(23, 1);
    start_bank(encode_bank(many), "base23");
    EXPECT_EQ(vrx_bank_loaded, 1);
    // A single free effect id loads and answers -122.
    VrxBank one = test_bank();
    one.se = {{0xFFFF, 0, 127, 64}};
    start_bank(encode_bank(one), "onese");
    EXPECT_EQ(vrx_bank_loaded, 1);
    EXPECT_EQ(vrxSePlay(0, nullptr), VRX_ERR_REMOVEDID);
    EXPECT_EQ(vrxSePlay(1, nullptr), VRX_ERR_ID_RANGE);
    // A pool offset at the end of the samples with size 0 passes.
    VrxBank end = test_bank(3);
    Bytes b = encode_bank(end);
    const VrxLayout l = vrx_layout(end);
    put_u32(b, l.grp_info_off + 32 * 2 + 12, l.samp_size);
    put_u32(b, l.grp_info_off + 32 * 2 + 16, 0);
    start_bank(b, "pool_end");
    EXPECT_EQ(vrx_bank_loaded, 1);
}

TEST_F(BankTest, StagingSizesAndAddedBaseGroups) {
    start_bank(encode_bank(test_bank()));
    EXPECT_TRUE(has(printed([] { vrxSysGetSampSize(1); }).first,
                    "[AUDIO] vrxSysGetSampSize(baseGrp=1) -> 0x3000\n"));
    EXPECT_TRUE(has(printed([] { vrxSysGetSampSize(0); }).first,
                    "[AUDIO] vrxSysGetSampSize(baseGrp=0) -> 0x1000\n"));
    for (int g : {5, 6, 7})
        EXPECT_EQ(vrxSysLoadGroupBase(g, g_bank_staging), 0);
    auto out = printed([] { vrxSysDelGroupBase(2); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSysDelGroupBase: unloaded 2 added-base group(s), freed "))
        << out;
    int resident5 = 0, resident6 = 0;
    for (const vrx_group_slot& s : vrx_group_slots) {
        resident5 += s.in_use && s.grp_idx == 5;
        resident6 += s.in_use && s.grp_idx == 6;
    }
    EXPECT_EQ(resident5, 1);
    EXPECT_EQ(resident6, 0);
    // 0 and -1 remove every added base group; the start-up one stays.
    vrxSysLoadGroupBase(6, g_bank_staging);
    vrxSysDelGroupBase(-1);
    int in_use = 0;
    for (const vrx_group_slot& s : vrx_group_slots)
        in_use += s.in_use;
    EXPECT_EQ(in_use, 1);
}

TEST_F(BankTest, DynamicGroupReloadsAsBaseWithoutPromotion) {
    start_bank(encode_bank(test_bank()));
    ASSERT_EQ(vrxSysLoadGroup(5, g_bank_staging, 0), 0);
    auto out = printed([] { EXPECT_EQ(vrxSysLoadGroupBase(5, g_bank_staging), 0); }).first;
    const size_t del = out.find("[AUDIO] vrxSysDelGroupAll: unloaded 1 dynamic group(s)");
    const size_t load =
        out.find("[AUDIO] vrx group LOADED (vrxSysLoadGroupBase): grpIdx=5 gid=261 BASE");
    ASSERT_NE(del, std::string::npos) << out;
    ASSERT_NE(load, std::string::npos) << out;
    EXPECT_LT(del, load);
    EXPECT_FALSE(has(out, "PROMOTED"));
}

TEST_F(BankTest, LoadsOfResidentGroupsReadNothing) {
    start_bank(encode_bank(test_bank()));
    ASSERT_EQ(vrxSysLoadGroup(4, g_bank_staging, 0), 0);
    const int32_t seq = vrx_load_counter;
    EXPECT_EQ(vrxSysLoadGroup(4, g_bank_staging, 0), 0);
    EXPECT_EQ(vrxSysLoadGroup(1, g_bank_staging, 0), 0); // a start-up base group
    EXPECT_EQ(vrx_load_counter, seq);
    vrxSysDelGroupAll();
    EXPECT_EQ(vrx_group_slots[0].grp_idx, 1);
    EXPECT_EQ(vrx_group_slots[0].in_use, 1);
    // Out of range, null staging, group 0.
    auto [out, err] =
        printed([] { EXPECT_EQ(vrxSysLoadGroup(10, g_bank_staging, 0), VRX_ERR_GROUP_RANGE); });
    EXPECT_TRUE(has(err, "[AUDIO] se_group_load(vrxSysLoadGroup): grpIdx=10 out of range (1..9) "
                         "-- VRX_ERR_64\n"))
        << err;
    EXPECT_EQ(vrxSysLoadGroup(2, nullptr, 0), 0);
    EXPECT_EQ(vrxSysLoadGroup(0, g_bank_staging, 0), 0);
    for (const vrx_group_slot& s : vrx_group_slots)
        EXPECT_FALSE(s.in_use && s.grp_idx == 2);
}

TEST_F(BankTest, TwentyFourSlotsThenNoMore) {
    start_bank(encode_bank(test_bank(30)));
    for (int g = 2; g <= 24; ++g)
        ASSERT_EQ(vrxSysLoadGroup(g, g_bank_staging, 0), 0) << g;
    auto [out, err] =
        printed([] { EXPECT_EQ(vrxSysLoadGroup(25, g_bank_staging, 0), VRX_ERR_NO_SLOT); });
    EXPECT_TRUE(has(err, "[AUDIO] se_group_load(vrxSysLoadGroup): all 24 group slots busy -- "
                         "VRX_ERR_STACK_OVERFLOW (real caps: 1 base + stackA/B, see init log)\n"))
        << err;
}

TEST_F(BankTest, SubGroupFailureStopsTheLoad) {
    VrxBank b = test_bank();
    b.groups[4].sub_grp = 5;
    b.groups[5].blob.resize(8); // too short to be a blob
    start_bank(encode_bank(b));
    EXPECT_EQ(vrxSysLoadGroup(4, g_bank_staging, 0), VRX_ERR_MALFORMED);
    for (const vrx_group_slot& s : vrx_group_slots)
        EXPECT_FALSE(s.in_use && s.grp_idx == 4);
    b.groups[5] = test_bank().groups[5];
    start_bank(encode_bank(b), "subok");
    EXPECT_EQ(vrxSysLoadGroup(4, g_bank_staging, 0), 0);
    EXPECT_EQ(vrx_group_slots[1].grp_idx, 5); // the sub-group first
    EXPECT_EQ(vrx_group_slots[2].grp_idx, 4);
}

TEST_F(BankTest, BlobRules) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> patch;
        const char* line; // empty: silent
    } cases[] = {
        {"pool offset 8", [](Bytes& b) { put_u32(b, 0, 8); }, ""},
        {"sdir past blob", [](Bytes& b) { put_u32(b, 8, static_cast<uint32_t>(b.size())); },
         "SDIR table span offset="},
        {"zero length", [](Bytes& b) { put_u8(b, be_sdir(b) + 19, 0); },
         ": SDIR sample 4 has zero length\n"},
        {"coef count", [](Bytes& b) { put_u16(b, be_sdir(b) + 36, 7); },
         ": SDIR sample 4 coefficient count is not 8\n"},
        {"loop bounds", [](Bytes& b) { put_u32(b, be_sdir(b) + 24, 16); },
         ": SDIR sample 4 has invalid loop bounds\n"},
        {"pool span", [](Bytes& b) { put_u32(b, be_sdir(b) + 4, 0x100); },
         ": SDIR sample 4 span 0x100+0x8 escapes 0x100-byte pool\n"},
        {"group data past blob",
         [](Bytes& b) { put_u32(b, 4, static_cast<uint32_t>(b.size()) - 8); },
         "project GROUP_DATA span offset="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VrxBank bank = test_bank();
        c.patch(bank.groups[4].blob);
        start_bank(encode_bank(bank), "blob");
        auto [out, err] =
            printed([] { EXPECT_EQ(vrxSysLoadGroup(4, g_bank_staging, 0), VRX_ERR_MALFORMED); });
        if (*c.line)
            EXPECT_TRUE(has(err, c.line)) << err;
        else
            EXPECT_FALSE(has(err, "malformed")) << err;
        EXPECT_EQ(vrxSysLoadGroup(5, g_bank_staging, 0), 0); // other groups unaffected
    }
}

TEST_F(BankTest, GroupWithoutItsEntryHasNoEffects) {
    VrxBank b = test_bank();
    VrxBlob blob;
    blob.macros.push_back({4, macro_body({step_start_sample(4), step_macro_end()})});
    blob.group_data.push_back({0x999, 1, {{4, 4, 60}}});
    VrxSample s;
    s.id = 4;
    s.count = 14;
    blob.sdir.push_back(s);
    b.groups[4].blob = encode_blob(blob);
    start_bank(encode_bank(b));
    ASSERT_EQ(vrxSysLoadGroup(4, g_bank_staging, 0), 0);
    EXPECT_EQ(vrx_group_slots[1].fx_count, 0);
    auto out = printed([] { EXPECT_EQ(vrxSePlay(4, nullptr), VRX_ERR_REMOVEDID); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay: seId=4 fxId=4 missing from its OWN loaded group "
                         "gid=260 (grpIdx=4, 0 fx entries)"))
        << out;
}

TEST_F(BankTest, MetadataCountsBlobAndTables) {
    vrx_group_slot s{};
    s.blob_len = 256;
    s.fx_count = 3;
    s.fx_cap = 64;
    s.env_count = 1;
    s.env_cap = 4;
    EXPECT_EQ(vrx_group_slot_metadata(&s), 1952u);
}

} // namespace
