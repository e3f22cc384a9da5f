// The opening: its face table, the book's approach and float, the hosts' places, the
// darkened page copy, its timeline and how START and A end it.
#include "tests/bootdll/boot_fixture.h"

#include "src/REL/bootdll/boot.h"
#include "src/REL/bootdll/boot_opening.h"
#include "src/game/overlay.h"
#include "src/game/wipe.h"

#include <vector>

using BootOpening = BootTest;

namespace {
std::vector<int16_t> g_face_swaps; // texture animation ids the opening swapped faces on
} // namespace

extern "C" KYANM* __real_Ky3DTexAnimDataSet(int16_t id, KYANM* anim);
extern "C" KYANM* __wrap_Ky3DTexAnimDataSet(int16_t id, KYANM* anim) {
    g_face_swaps.push_back(id);
    return __real_Ky3DTexAnimDataSet(id, anim);
}

TEST_F(BootOpening, FaceTableReadsTheFacesInItsOrder) {
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, 0xD5001E}, {1, 0xD50020}, {2, 0xD50022}, {3, 0xD50021}, {4, 0xD50022},
        {5, 0xD50023}, {6, 0xD50024}, {7, 0xD50026}, {69, 0xD50064}, {70, 0xD50069},
        {73, 0xD5006C}, {74, 0xD50065}, {77, 0xD50068}, {78, 0xD50025}, {79, 0}, {-1, 0}};
    for (const auto& [i, num] : cases)
        EXPECT_EQ(bootdll::OpeningFaceNum(i), num) << i;
    // Every face file but 0xD5001F is read, 0xD50022 twice.
    std::vector<int> times(0x6D, 0);
    for (int32_t i = 0; i < bootdll::OP_FACE_MAX; ++i)
        ++times[bootdll::OpeningFaceNum(i) & 0xFFFF];
    for (int f = 0x1E; f <= 0x6C; ++f)
        EXPECT_EQ(times[f], f == 0x1F ? 0 : f == 0x22 ? 2 : 1) << std::hex << f;
}

TEST_F(BootOpening, BookApproachFloatAndHostPlaces) {
    float pos[3], rot[3], x, w;
    bootdll::BookApproach(90, pos, rot, &x, &w);
    EXPECT_NEAR(pos[0], 0, 1e-4);
    EXPECT_NEAR(pos[1], 28.284, 1e-3);
    EXPECT_NEAR(pos[2], -797.92, 1e-2);
    EXPECT_NEAR(x, 43.934, 1e-3);
    EXPECT_NEAR(w, 0.32825, 1e-5);
    bootdll::BookApproach(180, pos, rot, &x, &w);
    EXPECT_FLOAT_EQ(pos[1], 40);
    EXPECT_FLOAT_EQ(pos[2], -300);
    EXPECT_FLOAT_EQ(rot[0], -10);
    EXPECT_FLOAT_EQ(rot[1], 360);
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_FLOAT_EQ(w, 0.05f);

    float ofs[3];
    bootdll::BookFloatOffset(90, 1, ofs);
    EXPECT_NEAR(ofs[0], 5, 1e-5);
    EXPECT_NEAR(ofs[1], -20, 1e-5);
    EXPECT_EQ(ofs[2], 0);
    bootdll::BookFloatOffset(0, 0.5f, ofs);
    EXPECT_NEAR(ofs[0], 0, 1e-6);
    EXPECT_NEAR(ofs[1], 10, 1e-5);

    float hx, hy;
    bootdll::HostPlace(-225, &hx, &hy);
    EXPECT_NEAR(hx, 318.20, 1e-2);
    EXPECT_NEAR(hy, -318.20, 1e-2);
    bootdll::HostPlace(-135, &hx, &hy);
    EXPECT_NEAR(hx, -318.20, 1e-2);
    EXPECT_NEAR(hy, -318.20, 1e-2);
}

TEST_F(BootOpening, DarkenedCopyReachesItsLevelAtTheNinetiethFrameAndHolds) {
    float level = 0;
    for (int f = 1; f <= 89; ++f)
        level = bootdll::DarkStep(level);
    EXPECT_LT(level, 0.9f - 0.005f);
    level = bootdll::DarkStep(level);
    EXPECT_NEAR(level, 0.9f, 1e-5);
    for (int f = 0; f < 50; ++f)
        level = bootdll::DarkStep(level);
    EXPECT_EQ(level, 0.9f);
}

TEST_F(BootOpening, FacesAreNotSwappedThroughMissingTextures) {
    g_face_swaps.clear();
    for (int16_t& t : bootdll::Op.faceTex)
        t = -1;
    bootdll::Op.faceTex[3] = 7;
    for (int32_t tex = 0; tex < bootdll::OP_FACE_TEX_MAX; ++tex)
        bootdll::FaceShow(tex, 7 * (tex % 10));
    bootdll::FaceShow(3, 200);  // no such face
    bootdll::FaceShow(-1, 0);   // no such texture
    EXPECT_EQ(g_face_swaps, std::vector<int16_t>{7});
}

// Left alone, the opening runs its whole timeline: the stage process's sleeps, the
// book's approach and the narration windows' open and close animations.
TEST_F(BootOpening, TimelineEndsAfterItsSleepsAndTheApproach) {
    int32_t warned = -1, begun = -1, done = -1;
    g_face_swaps.clear();
    std::string out = run(12000, [&](int32_t frame) {
        if (warned < 0 && events("boot.warning_ready") > 0) {
            press(PAD_A);
            warned = frame;
        }
        if (begun < 0 && opening_runs())
            begun = frame;
        if (begun > 0 && done < 0 && bootdll::Op.done)
            done = frame;
        return done < 0;
    });
    ASSERT_GT(begun, 0) << out;
    ASSERT_GT(done, 0) << out;
    EXPECT_GE(done - begun, 4050 + 180);
    // Four openings and four closings of the narration window at most add to it.
    EXPECT_LE(done - begun, 4050 + 180 + 8 * 30);
    EXPECT_LE(bootdll::Op.rootAngle, -200.0f + 1e-3f);
    // Faces are swapped on the stage's texture animations, never through an id below 0.
    EXPECT_FALSE(g_face_swaps.empty());
    for (int16_t id : g_face_swaps)
        EXPECT_GE(id, 0);
}

namespace {
// Runs the boot until the opening has run `after` frames, presses `buttons` and answers
// how many frames passed until the title started.
int32_t frames_to_title(BootTest& t, uint16_t buttons, int32_t after, std::string* out) {
    int32_t warned = -1, begun = -1, pressed = -1, title = -1;
    *out = t.run(6000, [&](int32_t frame) {
        if (warned < 0 && BootTest::events("boot.warning_ready") > 0) {
            BootTest::press(PAD_A);
            warned = frame;
        }
        if (begun < 0 && BootTest::opening_runs())
            begun = frame;
        if (begun > 0 && pressed < 0 && frame == begun + after) {
            BootTest::press(buttons);
            pressed = frame;
        }
        if (pressed > 0 && !BootTest::opening_runs() && title < 0)
            title = frame;
        return title < 0;
    });
    return pressed > 0 && title > 0 ? title - pressed : -1;
}
} // namespace

// START on pad 0, and A while the boot overlay runs, end it with a 30-frame wipe out.
TEST_F(BootOpening, StartOrAEndsItWithAThirtyFrameWipe) {
    for (uint16_t button : {PAD_START, PAD_A}) {
        SetUp();
        std::string out;
        int32_t n = frames_to_title(*this, button, 60, &out);
        ASSERT_GT(n, 0) << button << out;
        EXPECT_GE(n, 30) << button;
        EXPECT_LE(n, 30 + 4) << button;
    }
}
