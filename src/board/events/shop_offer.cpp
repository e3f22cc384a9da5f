// The shop's offer screen: a banner, a capsule model and a price over each offer, a name
// window per offer sliding with the cursor, and the stick choosing among them.
#include "src/board/events/shop.h"

#include "devices/pad.h"
#include "runtime/config/window_policy.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/scene3d/motion.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint32_t kLoop = 0x40000001;
constexpr uint32_t kBanner = 0x13000C, kCursor = 0x13000D, kCoin = 0x50026, kDigits = 0x50023;
constexpr int32_t kMesHelp = 0x39001D;
constexpr float kBannerX = 288.0f, kBannerY = 176.0f, kDepth = 1000.0f, kCursorOff = 32.0f,
                kPriceDown = 32.0f, kPriceGap = 16.0f, kScreenW = 576.0f;
constexpr int32_t kSlideFrames = 20, kFlipStep = 9, kStickMin = 21, kPulseFrames = 12;
constexpr int16_t kBankTimes = 10;
constexpr uint16_t kCameraMask = 4;

constexpr float kPoints[TQ_SHOP_OFFER_MAX][TQ_SHOP_OFFER_MAX] = {
    {288}, {214, 362}, {192, 288, 384}};
constexpr float kPointY = 170.0f;

struct Screen {
    int32_t n;
    int32_t cursor;
    float slide;
    int16_t group, banner; // banner group and its member's sprite
    int16_t cursorSpr;
    int16_t model[TQ_SHOP_OFFER_MAX];
    int16_t price[TQ_SHOP_OFFER_MAX][4];
    int32_t win[TQ_SHOP_OFFER_MAX];
    float winX[TQ_SHOP_OFFER_MAX], winY[TQ_SHOP_OFFER_MAX];
    int32_t help;
};

void banner_turn(Screen& s, int32_t angle) {
    KySprRot3DAngleSet(s.banner, static_cast<float>(angle), 0.0f, 0.0f);
}

void windows_place(Screen& s) {
    const float k = widescreen_x_scale();
    for (int32_t m = 0; m < s.n; ++m)
        if (s.win[m] >= 0)
            tqWinPosSet(s.win[m], static_cast<int16_t>(s.winX[m] + (kScreenW * m + s.slide) * k),
                        static_cast<int16_t>(s.winY[m]));
}

void cursor_place(Screen& s, float x, float y) {
    KyESprPosSet(s.cursorSpr, x - kCursorOff, y - kCursorOff);
}

void model_stop(int16_t model) {
    tqModelMotionTimeSet(model, 0.0f);
    tqModelMotionSpeedSet(model, 0.0f);
    tqModelScaleSet(model, 1.0f, 1.0f, 1.0f);
}

void open(Screen& s, const ShopOffer* offers) {
    KYANM* anim = nullptr;
    int16_t spr = -1;
    s.group = KySprGrpCreate(1);
    tqSprAnimRead(kBanner, 100, &anim, &spr);
    s.banner = spr;
    if (s.group >= 0 && spr >= 0) {
        KySprGrpMemberSet(s.group, 0, spr);
        KySprLayerSet(s.group, 0, 32);
        KySprGrpPosSet(s.group, kBannerX, kBannerY);
        KySprRot3DSet(spr);
    }
    for (int32_t a = 90; a >= 0; a -= kFlipStep) {
        banner_turn(s, a);
        KyPrcYield();
    }
    float pt[3];
    tqShopOfferPoint(s.cursor, s.n, pt);
    s.cursorSpr = KyESprCreate(kCursor, 90, 0);
    cursor_place(s, pt[0], pt[1]);
    for (int32_t i = 0; i < s.n; ++i) {
        tqShopOfferPoint(i, s.n, pt);
        const Vec3 screen = {pt[0], pt[1], pt[2]};
        Vec3 world = {};
        Ky3DProjectToWorld(&screen, kCameraMask, &world);
        const int16_t m = tqCapsuleModelCreate(offers[i].kind, 0);
        s.model[i] = m;
        tqModelLayerSet(m, 6);
        tqModelCameraSet(m, kCameraMask);
        tqModelAttrSet(m, kLoop);
        tqModelMotionSpeedSet(m, i == s.cursor ? 1.0f : 0.0f);
        tqModelPosSetV(m, &world);
        tqModelRotSet(m, 30.0f, 0.0f, 0.0f);
        tqModelScaleSet(m, 1.0f, 1.0f, 1.0f);
        float first;
        int32_t banks[4];
        tqShopPriceLayout(offers[i].price, pt[0], &first, banks);
        for (int32_t k = 0; k < 4; ++k) {
            const int16_t e = KyESprCreate(tqDataNumMap(k == 0 ? kCoin : kDigits), 90,
                                           static_cast<int16_t>(std::max(banks[k], 0)));
            s.price[i][k] = e;
            KyESprPosSet(e, first + kPriceGap * static_cast<float>(k), pt[1] + kPriceDown);
            if (banks[k] < 0)
                KyESprDispOff(e);
        }
        s.win[i] = tqCapsuleNameWinOpen(offers[i].kind);
        float at[2] = {0.0f, 0.0f};
        if (s.win[i] >= 0)
            tqWinPosGet(s.win[i], at);
        s.winX[i] = at[0];
        s.winY[i] = at[1];
    }
    s.slide = -kScreenW * static_cast<float>(s.cursor);
    windows_place(s);
    s.help = tqWinOpenSub(kMesHelp);
    if (s.help >= 0) {
        tqWinAttrSet(s.help, 0x800);
        tqWinHoldSet(s.help);
    }
}

void move(Screen& s, int32_t to) {
    tqSePlay(0);
    model_stop(s.model[s.cursor]);
    float from[3], dest[3];
    tqShopOfferPoint(s.cursor, s.n, from);
    tqShopOfferPoint(to, s.n, dest);
    const float slide0 = s.slide, slide1 = -kScreenW * static_cast<float>(to);
    for (int32_t k = 1; k <= kSlideFrames; ++k) {
        const float t = tqSinD(90.0f * static_cast<float>(k) / kSlideFrames);
        cursor_place(s, from[0] + (dest[0] - from[0]) * t, from[1] + (dest[1] - from[1]) * t);
        s.slide = slide0 + (slide1 - slide0) * t;
        windows_place(s);
        KyPrcYield();
    }
    s.cursor = to;
    tqModelMotionSpeedSet(s.model[to], 1.0f);
}

void close(Screen& s) {
    KyESprKill(s.cursorSpr);
    for (int32_t i = 0; i < s.n; ++i) {
        tqCapsuleModelKill(s.model[i]);
        for (int16_t e : s.price[i])
            KyESprKill(e);
        if (s.win[i] >= 0)
            tqWinClose(s.win[i]);
    }
    if (s.help >= 0)
        tqWinClose(s.help);
    for (int32_t a = kFlipStep; a <= 90; a += kFlipStep) {
        banner_turn(s, a);
        KyPrcYield();
    }
    if (s.group >= 0)
        KySprGrpKill(s.group);
}
} // namespace

extern "C" {
void tqShopOfferPoint(int32_t i, int32_t n, float* out) {
    n = std::clamp(n, 1, static_cast<int32_t>(TQ_SHOP_OFFER_MAX));
    i = std::clamp(i, 0, n - 1);
    out[0] = kPoints[n - 1][i];
    out[1] = kPointY;
    out[2] = kDepth;
}

void tqShopPriceLayout(int32_t price, float x, float* firstX, int32_t* banks) {
    // Two digits are all the row holds.
    const int32_t shown = std::clamp(price, 0, 99);
    *firstX = x - (shown < 10 ? 18.0f : 24.0f);
    banks[0] = 0;
    banks[1] = kBankTimes;
    if (shown < 10) {
        banks[2] = shown;
        banks[3] = -1;
    } else {
        banks[2] = shown / 10;
        banks[3] = shown % 10;
    }
}

int32_t tqShopOfferRun(int32_t player, const ShopOffer* offers, int32_t count) {
    Screen s{};
    s.n = std::clamp(count, 0, static_cast<int32_t>(TQ_SHOP_OFFER_MAX));
    if (s.n == 0 || player < 0 || player > 3)
        return -1;
    open(s, offers);
    const bool com = (GwPlayer[player].flag1 & 4) != 0;
    const int32_t port = GwPlayer[player].padPort & 3;
    int32_t result = -1, f = 0;
    for (;;) {
        if (tqBoardClosing())
            break;
        const int32_t sx = com ? 0 : tqStickXGet(port);
        const uint16_t pressed =
            com ? static_cast<uint16_t>(PAD_BUTTON_A) : KyPadState.pressed[port];
        if (sx <= -kStickMin && s.cursor > 0) {
            move(s, s.cursor - 1);
            f = 0;
            continue;
        }
        if (sx >= kStickMin && s.cursor < s.n - 1) {
            move(s, s.cursor + 1);
            f = 0;
            continue;
        }
        if (pressed & PAD_BUTTON_A) {
            tqSePlay(1);
            result = s.cursor;
            break;
        }
        if (pressed & PAD_BUTTON_B) {
            tqSePlay(3);
            break;
        }
        const float k = 1.0f + 0.2f * std::fabs(tqSinD(90.0f * static_cast<float>(f) /
                                                       kPulseFrames));
        tqModelScaleSet(s.model[s.cursor], k, k, k);
        ++f;
        KyPrcYield();
    }
    close(s);
    return result;
}
}
