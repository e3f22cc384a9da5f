// The pack's save pictures in win.bin are what the save image takes: CI8 bitmaps of
// the right sizes with 256 palette entries.
#include "src/game/save_image.h"
#include "tests/windows/window_fixture.h"
#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/win_pictures.h"

#include <cstring>

namespace {
class SavePictures : public WinTest {};

TEST_F(SavePictures, TheBannerAndTheIconsAreCopiedIntoTheImage) {
    KySaveSlotSet(0);
    testing::internal::CaptureStdout();
    KySaveImageInitCur(1, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("save image: picture"), std::string::npos) << out;
    jbx::contentpack::Anm banner = *jbx::contentpack::win_picture(0x2A);
    const std::vector<uint8_t>& pixels = banner.bitmaps[0].image;
    ASSERT_EQ(pixels.size(), 3072u);
    EXPECT_EQ(memcmp(KySaveImage[0] + 0x40, pixels.data(), 3072), 0);
    EXPECT_EQ(memcmp(KySaveImage[0] + 0x0C40, banner.bitmaps[0].palette.data(), 512), 0);
    // Each of the four icon pictures differs from the others.
    for (uint32_t a = 0x26; a <= 0x29; ++a)
        for (uint32_t b = a + 1; b <= 0x29; ++b)
            EXPECT_NE(jbx::contentpack::win_picture(a)->bitmaps[0].image,
                      jbx::contentpack::win_picture(b)->bitmaps[0].image);
    bool icon_found = false;
    for (uint32_t i = 0x26; i <= 0x29; ++i)
        icon_found |= memcmp(KySaveImage[0] + 0x0E40,
                             jbx::contentpack::win_picture(i)->bitmaps[0].image.data(), 4096) == 0;
    EXPECT_TRUE(icon_found);
}

// The icon is picked at random for every save: over many saves each of the four shows,
// always with its own palette.
TEST_F(SavePictures, EverySaveDateTakesOneOfTheFourIconsWithItsPalette) {
    KySaveSlotSet(1);
    bool seen[4] = {};
    for (int save = 0; save < 64; ++save) {
        KySaveDateSet(1, 0);
        int which = -1;
        for (uint32_t i = 0; i < 4; ++i)
            if (memcmp(KySaveImage[1] + 0x0E40,
                       jbx::contentpack::win_picture(0x26 + i)->bitmaps[0].image.data(), 4096) == 0)
                which = static_cast<int>(i);
        ASSERT_GE(which, 0) << save;
        EXPECT_EQ(memcmp(KySaveImage[1] + 0x1E40,
                         jbx::contentpack::win_picture(0x26 + which)->bitmaps[0].palette.data(),
                         512),
                  0);
        seen[which] = true;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(seen[i]) << i;
    KySaveSlotSet(0);
}

} // namespace
