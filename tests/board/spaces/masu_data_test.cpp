// The space data file loader over files the content-pack encoder writes, the records and
// the getters, links and lists of the current layer.
#include "runtime/disc/dvd_files.h"
#include "runtime/host/big_endian.h"
#include "src/board/board_math.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/model.h"
#include "tests/board/spaces/masu_fixture.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
TEST_F(MasuData, LoadsTheFirstBoardAndPrintsItsLines) {
    int32_t ok;
    const std::string log = load(space_file_encode(space_file_board1()), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NE(log.find("masuNum=16 bytes=00 01 00 10 00 00 00 00\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[MASU-DIAG] masu[1] mAttr=00000000 type=1 flag=8000 linkNum=1 "
                       "pos=(0.0,0.0,1600.0)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("masu[6] mAttr=00000000 type=8"), std::string::npos);
    EXPECT_EQ(log.find("masu[7]"), std::string::npos);
    EXPECT_NE(log.find("[MASU-DIAG] star-tile (mAttr&0x80) count=1\n"), std::string::npos);
    EXPECT_EQ(tqMasuCountGet(), 16);
    EXPECT_EQ(tqMasuNumGet(), 17);
    const tqMasuData* r = tqMasuGet(13);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, 13);
    EXPECT_EQ(r->type, 9);
    EXPECT_EQ(r->flag, 0x0008);
    EXPECT_EQ(r->linkNum, 2);
    EXPECT_EQ(r->link[0], 10);
    EXPECT_EQ(r->link[1], 15);
    EXPECT_FLOAT_EQ(r->pos.y, -300.0f);
    EXPECT_EQ(r->capsule, -1);
    EXPECT_EQ(tqMasuAttrGet(12), 0x80u);
    // The sentinel.
    const tqMasuData* s = tqMasuGet(0);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->pos.z, 100000.0f);
    EXPECT_EQ(s->linkNum, 0);
    EXPECT_EQ(s->capsule, -1);
}

TEST_F(MasuData, ReadsTheFirstBoardFromThePack) {
    const std::string root = JBX_CONTENT_PACK_DIR;
    dvd_files_reset();
    ASSERT_EQ(dvd_files_set_root((root + "/files").c_str(), (root + "/sys/fst.bin").c_str()), 0);
    KyDataInit();
    for (uint32_t num : {0xD70000u, 0xD80000u}) {
        tqMasuLayerSet(num == 0xD70000u ? 0 : 1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(tqMasuDataRead(num), 1) << std::hex << num;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("masuNum=23 bytes=00 01 00 17 00 00 00 00\n"), std::string::npos)
            << log;
        EXPECT_EQ(tqMasuCountGet(), static_cast<int>(space_file_w01().size()));
        EXPECT_EQ(tqMasuLinkGet(13, 1), 15);
    }
    KyDataCloseAll();
}

float list_f32(const void* list, size_t at) {
    const uint32_t bits = jbx_be32(static_cast<const uint8_t*>(list) + at);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

TEST_F(MasuData, InitFromThePackBuildsTheDrawingAndKillFreesIt) {
    const std::string root = JBX_CONTENT_PACK_DIR;
    dvd_files_reset();
    ASSERT_EQ(dvd_files_set_root((root + "/files").c_str(), (root + "/sys/fst.bin").c_str()), 0);
    KyDataInit();
    for (int mode : {1, 0}) {
        tqMasuKill();
        GwSystem.mode = static_cast<uint8_t>(mode);
        testing::internal::CaptureStdout();
        tqMasuInit(0xD70000);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("[MASU-DIAG] tqMasuDataRead(dataNum=00d70000): buf=0x"),
                  std::string::npos)
            << log;
        EXPECT_EQ(tqMasuCountGet(), static_cast<int>(space_file_w01().size()));
        const tqMasuDrawRes* r = tq_masu_draw_res();
        ASSERT_NE(r->spaceAnm, nullptr);
        ASSERT_NE(r->ownerAnm, nullptr);
        ASSERT_NE(r->glowAnm, nullptr);
        EXPECT_EQ(r->spaceAnm->bmp->sizeX, 128);
        EXPECT_EQ(r->spaceAnm->bmp->sizeY, 96);
        EXPECT_EQ(r->ownerAnm->bmp->sizeY, 13);
        // Tile 0's red tells the party atlas from the solo one.
        EXPECT_EQ(static_cast<const uint8_t*>(r->spaceAnm->bmp->data)[1],
                  jbx::contentpack::space_tile_color(mode == 0, 0)[0]);
        // One quad each: the command, four vertices of five floats.
        for (const void* list : {r->tileList, r->markerList}) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(static_cast<const uint8_t*>(list)[0], 0x80);
            EXPECT_EQ(jbx_be16(static_cast<const uint8_t*>(list) + 1), 4);
        }
        EXPECT_EQ(r->tileSize % 32, 0u);
        EXPECT_GE(r->tileSize, 3u + 80u);
        EXPECT_FLOAT_EQ(list_f32(r->tileList, 3), -100.0f);
        EXPECT_FLOAT_EQ(list_f32(r->tileList, 3 + 8), -100.0f);
        EXPECT_FLOAT_EQ(list_f32(r->tileList, 3 + 20 + 12), 1.0f); // second vertex s
        EXPECT_FLOAT_EQ(list_f32(r->markerList, 3 + 4), 200.0f);
        EXPECT_FLOAT_EQ(list_f32(r->markerList, 3 + 40 + 4), 0.0f);
        for (int16_t id : {r->spaceModel, r->glowModel}) {
            ASSERT_GE(id, 0);
            EXPECT_EQ(Ky3DModel[id].camBit, 1);
            EXPECT_EQ(Ky3DModel[id].layer, 2);
        }
        EXPECT_NE(r->spaceModel, r->glowModel);
        tqMasuDispSet(0);
        EXPECT_NE(Ky3DModel[r->spaceModel].attr & KY3D_ATTR_DISPOFF, 0u);
        tqMasuDispSet(1);
        EXPECT_EQ(Ky3DModel[r->spaceModel].attr & KY3D_ATTR_DISPOFF, 0u);
        EXPECT_NE(tq_masu_glow_proc(), nullptr);
        EXPECT_NE(tqMasuGlowGet(3), nullptr);
        EXPECT_EQ(tq_masu_glow_disp(), 1);
        EXPECT_EQ(tq_masu_marker_disp(), 1);
        EXPECT_EQ(tq_masu_marker_fade_off(), 0);
        // The picture archive is let go of once read.
        for (const KYDATAWORK& w : KyDataWork)
            EXPECT_NE(w.dir, 4);
        const int16_t models[2] = {r->spaceModel, r->glowModel};
        tqMasuKill();
        for (int16_t id : models)
            EXPECT_EQ(Ky3DModel[id].vxmPtr, nullptr);
        EXPECT_EQ(r->spaceAnm, nullptr);
        EXPECT_EQ(r->tileList, nullptr);
        EXPECT_EQ(tqMasuGlowGet(0), nullptr);
        EXPECT_EQ(tqMasuGet(1), nullptr);
        testing::internal::CaptureStdout();
        tqMasuInit(0xFFFF0000u);
        testing::internal::GetCapturedStdout();
    }
    KyDataCloseAll();
}

TEST_F(MasuData, AttributeWordIsReadUnalignedBigEndian) {
    std::vector<SpaceFileSpace> spaces(2);
    spaces[0].attr = 0x12345678;
    spaces[0].flag = 0xBEEF;
    spaces[0].links = {2};
    spaces[1].attr = 0x9ABCDEF0;
    spaces[1].type = 11;
    spaces[1].pos[0] = -2.5f;
    int32_t ok;
    load(space_file_encode(spaces), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(tqMasuAttrGet(1), 0x12345678u);
    EXPECT_EQ(tqMasuFlagGet(1), 0xBEEF);
    EXPECT_EQ(tqMasuAttrGet(2), 0x9ABCDEF0u);
    EXPECT_EQ(tqMasuTypeGet(2), 11);
    Vec3 p;
    tqMasuPosGet(2, &p);
    EXPECT_FLOAT_EQ(p.x, -2.5f);
}

struct Refusal {
    const char* name;
    SpaceFileKnobs knobs;
    const char* reason;
    void (*edit)(std::vector<SpaceFileSpace>&) = nullptr; // on the first board's spaces
};

TEST_F(MasuData, RefusedFilesLeaveTheLayerAsItWas) {
    SpaceFileKnobs k;
    std::vector<Refusal> cases;
    // Space 16 has no links: cut it and one byte of the link of space 15.
    k = {}; k.truncateBy = 47; cases.push_back({"short links", k, "inside the links"});
    k = {}; k.truncateBy = 20; cases.push_back({"short entry", k, "inside a space entry"});
    k = {}; k.countOverride = 17; cases.push_back({"count past entries", k, "inside a space entry"});
    k = {}; k.countOverride = 256; cases.push_back({"count 256", k, "more than 255"});
    k = {}; k.linkCountSpace = 3; k.linkCountValue = 6;
    cases.push_back({"six links", k, "more than five links"});
    k = {}; k.badLinkSpace = 5; k.badLinkStored = 16;
    cases.push_back({"link to 17", k, "outside the file"});
    k = {}; k.badLinkSpace = 5; k.badLinkStored = 0xFFFF;
    cases.push_back({"link stored -1", k, "outside the file"});
    // Values no space can have: a party would wait on such a space for ever.
    k = {};
    cases.push_back({"NaN position", k, "a space position that is not a finite number",
                     [](std::vector<SpaceFileSpace>& s) { s[3].pos[1] = NAN; }});
    cases.push_back({"infinite rotation", k, "a space rotation that is not a finite number",
                     [](std::vector<SpaceFileSpace>& s) { s[0].rot[2] = -INFINITY; }});
    cases.push_back({"NaN scale", k, "a space scale that is not a finite number",
                     [](std::vector<SpaceFileSpace>& s) { s[15].scale[0] = NAN; }});
    cases.push_back({"type 12", k, "a space of type 12, which no space type has",
                     [](std::vector<SpaceFileSpace>& s) { s[4].type = 12; }});
    cases.push_back({"type 99", k, "a space of type 99, which no space type has",
                     [](std::vector<SpaceFileSpace>& s) { s[4].type = 99; }});
    cases.push_back({"type 0xFFFF", k, "a space of type 65535, which no space type has",
                     [](std::vector<SpaceFileSpace>& s) { s[9].type = 0xFFFF; }});
    int32_t ok;
    std::vector<SpaceFileSpace> ring = space_file_ring();
    load(space_file_encode(ring), &ok);
    ASSERT_EQ(ok, 1);
    for (const Refusal& c : cases) {
        std::vector<SpaceFileSpace> spaces = space_file_board1();
        if (c.edit)
            c.edit(spaces);
        const std::string log = load(space_file_encode(spaces, c.knobs), &ok);
        EXPECT_EQ(ok, 0) << c.name;
        EXPECT_NE(log.find("[MASU-DIAG] tqMasuDataRead(dataNum=00d70000): refused: "),
                  std::string::npos)
            << c.name << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << log;
        EXPECT_EQ(tqMasuCountGet(), 10) << c.name;
        EXPECT_EQ(tqMasuTypeGet(6), 2) << c.name;
        EXPECT_EQ(tqMasuLinkGet(10, 0), 2) << c.name;
    }
}

TEST_F(MasuData, LinksIntoOneSpaceAreBoundedByTheListsThatHoldThem) {
    int32_t ok;
    // 256 links into space 1 load and all of them fit the lists the board holds.
    load(space_file_encode(space_file_links_into_one(51, 1)), &ok);
    ASSERT_EQ(ok, 1);
    int16_t from[TQ_MASU_FROM_MAX + 1];
    from[TQ_MASU_FROM_MAX] = -7;
    EXPECT_EQ(tqMasuLinkFrom(1, from, TQ_MASU_FROM_MAX), 256);
    EXPECT_EQ(from[255], 53);
    EXPECT_EQ(from[TQ_MASU_FROM_MAX], -7);
    for (const auto& c : {std::pair{51, 2}, std::pair{59, 5}, std::pair{253, 5}}) {
        const std::string log =
            load(space_file_encode(space_file_links_into_one(c.first, c.second)), &ok);
        EXPECT_EQ(ok, 0) << c.first;
        EXPECT_NE(log.find("refused: more than 256 links into one space"), std::string::npos)
            << log;
        EXPECT_EQ(tqMasuCountGet(), 53);
    }
}

TEST_F(MasuData, ShortFilesPrintOnlyTheirBytes) {
    const uint8_t bytes[3] = {0x00, 0x01, 0x00};
    testing::internal::CaptureStdout();
    EXPECT_EQ(tqMasuDataLoad(bytes, 3, 0xD70000), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("masuNum=0 bytes=00 01 00\n"), std::string::npos) << log;
    EXPECT_NE(log.find("refused: "), std::string::npos);
    EXPECT_EQ(tqMasuCountGet(), 0);
}

TEST_F(MasuData, EmptyFileLeavesTheSentinelOnly) {
    int32_t ok;
    const std::string log = load(space_file_encode({}), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NE(log.find("star-tile (mAttr&0x80) count=0"), std::string::npos);
    EXPECT_EQ(tqMasuNumGet(), 1);
    EXPECT_EQ(tqMasuListByFlag(0xFFFF, nullptr), 0);
    EXPECT_EQ(tqMasuListByAttrEq(0, 0, nullptr), 0);
    EXPECT_EQ(tqMasuGet(1), nullptr);
}

TEST_F(MasuData, LinkStoredAsZeroNamesSpaceOne) {
    std::vector<SpaceFileSpace> spaces(2);
    spaces[1].links = {1};
    int32_t ok;
    load(space_file_encode(spaces), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(tqMasuLinkGet(2, 0), 1);
}

TEST_F(MasuData, IdsOutsideTheLayerAreSafe) {
    int32_t ok;
    load(space_file_encode(space_file_board1()), &ok);
    for (int id : {-1, 17, 255, 256, 30000, -30000}) {
        EXPECT_EQ(tqMasuGet(id), nullptr) << id;
        tqMasuTypeSet(id, 5);
        tqMasuFlagSet(id, 0xFFFF);
        tqMasuCapsuleSet(id, 3);
        tqMasuPosSet(id, 1, 2, 3);
        EXPECT_EQ(tqMasuTypeGet(id), 0) << id;
        EXPECT_EQ(tqMasuFlagGet(id), 0) << id;
        EXPECT_EQ(tqMasuCapsuleGet(id), -1) << id;
        EXPECT_EQ(tqMasuLinkNumGet(id), 0) << id;
        EXPECT_EQ(tqMasuLinkGet(id, 0), -1) << id;
        EXPECT_EQ(tqMasuTypeFlagsGet(id), 0) << id;
        Vec3 p;
        tqMasuPosGet(id, &p);
        EXPECT_FLOAT_EQ(p.z, 100000.0f) << id;
    }
    for (int16_t entry : GwSystem.spaceCapsule)
        EXPECT_EQ(entry, -1);
    EXPECT_EQ(tqMasuLinkGet(4, 2), -1);
    EXPECT_EQ(tqMasuLinkGet(4, -1), -1);
    // Unknown types are no step.
    tqMasuTypeSet(3, 12);
    EXPECT_EQ(tqMasuTypeFlagsGet(3), 0);
    tqMasuTypeSet(3, 0xFFFF);
    EXPECT_EQ(tqMasuTypeFlagsGet(3), 0);
}

TEST_F(MasuData, StepPropertyFollowsTheGameMode) {
    std::vector<SpaceFileSpace> spaces(12);
    for (int t = 0; t < 12; ++t)
        spaces[t].type = static_cast<uint16_t>(t);
    int32_t ok;
    load(space_file_encode(spaces), &ok);
    const int party[12] = {0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    const int solo[12] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1};
    for (int t = 0; t < 12; ++t) {
        GwSystem.mode = 1;
        EXPECT_EQ(tqMasuTypeFlagsGet(t + 1), party[t]) << t;
        GwSystem.mode = 0;
        EXPECT_EQ(tqMasuTypeFlagsGet(t + 1), solo[t]) << t;
    }
}

TEST_F(MasuData, CapsulesSurviveReloadAndReplaceClearsExactlyTheReplaced) {
    int32_t ok;
    const std::vector<uint8_t> file = space_file_encode(space_file_board1());
    load(file, &ok);
    tqMasuCapsuleSet(3, 7);
    tqMasuCapsuleSet(12, 2);
    load(file, &ok);
    EXPECT_EQ(tqMasuCapsuleGet(3), 7);
    EXPECT_EQ(tqMasuCapsuleGet(12), 2);
    tqMasuCapsuleClear();
    EXPECT_EQ(tqMasuCapsuleGet(3), 7); // records untouched
    EXPECT_EQ(GwSystem.spaceCapsule[3], -1);
    tqMasuCapsuleSet(3, 7);
    tqMasuCapsuleSet(2, 5);
    tqMasuTypeReplace(7, 1); // space 12 only
    EXPECT_EQ(tqMasuTypeGet(12), 1);
    EXPECT_EQ(tqMasuCapsuleGet(12), -1);
    EXPECT_EQ(GwSystem.spaceCapsule[12], -1);
    EXPECT_EQ(tqMasuCapsuleGet(3), 7);
    EXPECT_EQ(GwSystem.spaceCapsule[2], 5);
}

TEST_F(MasuData, LayersAreSeparate) {
    int32_t ok;
    load(space_file_encode(space_file_board1()), &ok);
    tqMasuHideFlagOn(0x0100);
    tqMasuLayerSet(1);
    EXPECT_EQ(tqMasuLayerGet(), 1);
    EXPECT_EQ(tqMasuCountGet(), 0);
    EXPECT_EQ(tqMasuHideFlagGet(), 0x0010u);
    load(space_file_encode(space_file_ring()), &ok);
    EXPECT_EQ(tqMasuCountGet(), 10);
    tqMasuLayerSet(0);
    EXPECT_EQ(tqMasuCountGet(), 16);
    EXPECT_EQ(tqMasuHideFlagGet(), 0x0110u);
    EXPECT_EQ(tqMasuHideAttrGet(), 0u);
}

TEST_F(MasuData, MatrixDrivenSpaceReportsTheMatrix) {
    int32_t ok;
    load(space_file_encode(space_file_board1()), &ok);
    Mtx34 m = {{1, 0, 0, 11}, {0, 1, 0, 22}, {0, 0, 1, 33}};
    tqMasuMtxSet(2, m);
    Vec3 p;
    tqMasuPosGet(2, &p);
    EXPECT_FLOAT_EQ(p.x, 11.0f);
    EXPECT_FLOAT_EQ(p.z, 33.0f);
    tqMasuMtxSet(2, nullptr);
    tqMasuPosGet(2, &p);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 1200.0f);
    Mtx34 out;
    tqMasuMtxGet(3, out);
    EXPECT_FLOAT_EQ(out[0][3], 800.0f);
    EXPECT_FLOAT_EQ(out[2][3], 1200.0f);
    EXPECT_FLOAT_EQ(out[0][0], 1.0f);
}

// The space's matrix is the rotation's own, bit for bit, whether or not the space lies
// flat (a flat space's identity is made without the rotation call).
TEST_F(MasuData, SpaceMatrixIsTheRotationThenThePosition) {
    int32_t ok;
    load(space_file_encode(space_file_board1()), &ok);
    const float nan = std::nanf("");
    const Vec3 rots[] = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {30, 0, 0}, {0, 45, 0}, {0, 0, nan}};
    for (const Vec3& r : rots) {
        tqMasuRotSet(3, r.x, r.y, r.z);
        Mtx34 got, want;
        tqMasuMtxGet(3, got);
        KyMtxRotXYZ(want, r.x, r.y, r.z);
        Vec3 p;
        tqMasuPosGet(3, &p);
        want[0][3] = p.x;
        want[1][3] = p.y;
        want[2][3] = p.z;
        EXPECT_EQ(std::memcmp(got, want, sizeof(Mtx34)), 0) << r.x << " " << r.y << " " << r.z;
    }
}

TEST_F(MasuData, LinksAndLists) {
    int32_t ok;
    load(space_file_encode(space_file_board1()), &ok);
    int16_t out[32];
    // Spaces that link to 2: 1, 10 and 14; to 10: 9 and 13; to 7: 6 and 12.
    ASSERT_EQ(tqMasuLinkFrom(2, out, 32), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(out[2], 14);
    // A list of two takes the first two and leaves the rest of the array alone.
    out[2] = -7;
    EXPECT_EQ(tqMasuLinkFrom(2, out, 2), 2);
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(out[2], -7);
    EXPECT_EQ(tqMasuLinkFrom(10, nullptr, 0), 2);
    EXPECT_EQ(tqMasuLinkFrom(1, nullptr, 0), 0);
    EXPECT_EQ(tqMasuLinkByType(4, 1), 5);
    EXPECT_EQ(tqMasuLinkByType(8, 9), 13);
    EXPECT_EQ(tqMasuLinkByType(8, 6), -1);
    EXPECT_EQ(tqMasuLinkByFlag(13, 0x20), 15);
    EXPECT_EQ(tqMasuLinkByFlagEq(8, 0x0002, 0x0003), 9);
    EXPECT_EQ(tqMasuLinkByAttr(11, 0x80), 12);
    EXPECT_EQ(tqMasuLinkByAttrEq(11, 0, 0x80), -1);
    EXPECT_EQ(tqMasuLinkByFlag(16, 0xFFFF), -1);
    ASSERT_EQ(tqMasuListByFlag(0x20, out), 2);
    EXPECT_EQ(out[0], 15);
    EXPECT_EQ(out[1], 16);
    ASSERT_EQ(tqMasuListByType(2, out), 2);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(tqMasuListByAttr(0x80, out), 1);
    EXPECT_EQ(out[0], 12);
    EXPECT_EQ(tqMasuListByFlagEq(0x0001, 0x0001, out), 1);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(tqMasuListByAttrEq(0, 0x80, nullptr), 15);
}

TEST_F(MasuData, BitsPackAndUnpack) {
    struct Case {
        uint32_t value, mask, packed;
    };
    const Case cases[] = {
        {0xA, 0xE, 5},
        {0xFFFFFFFF, 0x80000001, 3},
        {0x80000000, 0x80000000, 1},
        {0x12345678, 0xFFFFFFFF, 0x12345678},
        {0xF0F0F0F0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tqMasuBitsPack(c.value, c.mask), c.packed) << std::hex << c.value;
        EXPECT_EQ(tqMasuBitsUnpack(c.packed, c.mask), c.value & c.mask) << std::hex << c.value;
    }
    EXPECT_EQ(tqMasuBitsUnpack(5, 0xE), 0xAu);
}
} // namespace
