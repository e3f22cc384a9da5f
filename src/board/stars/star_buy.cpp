// The star purchase: the host's offer of a star for 20 coins and the answer, the star
// handed over, and the star moved to its next space and shown to the players.
#include "src/board/stars/star_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

namespace {
constexpr int32_t kPrice = 20;

OMOBJECT* s_host;

void say(int32_t voice, int32_t mes, int32_t frame) {
    tqVoicePlay(voice);
    tqWinOpen(2, mes, frame);
    tqWinWaitTop();
}

// The closing scene of a completed purchase: the star moves to its next space.
void star_moves(int32_t p, int32_t v) {
    Vec3 from;
    tqMasuPosGet(tqstar::player_space(p), &from);
    KyFlagSet(TQ_FLAG_STAR_BUY);
    tqStarGiveExec(p, nullptr, 1, 1);
    tqFadeOut();
    tqPlayerMotionShift(p, 1, 0.0f, 1.0f, 0x40000001);
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 2);
    if (tqStarHook hook = tqstar::buy_hook())
        hook();
    const int32_t space = tqStarSpaceCurGet();
    StarObjWork* star = tqStarObjWorkGet(tqstar::find_by_space(false, space));
    Vec3 to = from;
    if (star) {
        star->frame = 0;
        tqMasuPosGet(space, &to);
        tqModelDispSet(tqstar::model_of(star), 0);
        star->flags &= ~TQ_STAR_SPARKLE;
        tqModelDispSet(static_cast<int16_t>(star->stand), 0);
    }
    tqPlayerMotionShift(p, 1, 0.0f, 1.0f, 0x40000001);
    tqPauseHookAdd(tqStarBuyPauseHook);
    const Vec3 screen = {-0.73f, -0.77f, -750.0f};
    Vec3 point;
    tqWorldPosGet(&screen, 4, &point);
    static const uint8_t kMotions[] = {3, 12, 11, 23, 0xFF};
    s_host = tqHostCreate(&point, kMotions, 1, 0, 1);
    tqHostStateSet(s_host, 1);
    tqStatusDispAll(0);
    tqFadeIn();
    tqMusicPlay(1, 12, 127);
    tqVoicePlay(952);
    tqHostMotionSet(s_host, 12, 1);
    const int32_t win = tqWinOpenFrame(4, 0x27000C + v, -1);
    tqWinHoldSet(win);
    // Without a star on the new star space there is nothing to show moving.
    if (star) {
        tqMapViewPan(&from, &to, 120);
        tqWinClose(win);
        tqModelDispSet(tqstar::model_of(star), 1);
        tqstar::regrow(star);
    } else {
        tqWinClose(win);
    }
    tqVoicePlay(952);
    tqHostMotionSet(s_host, 12, 1);
    tqWinOpenFrame(4, 0x27000E + v, -1);
    tqWinWaitTop();
    tqMusicFadeOut(1, 1000);
    tqFadeOut();
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 2);
    tqStatusPanelDisp(p, 0);
    tqStatusDispAll(1);
    tqStatusDispAll(1);
    tqHostHide(s_host);
    s_host = nullptr;
    KyPrcSleepTicks(60);
    tqMusicPlayBoard();
    tqPauseHookDel(tqStarBuyPauseHook);
    tqFadeIn();
}

void declined(int32_t p) {
    tqStatusPanelMoveDef(p, 0);
    while (!tqStatusPanelIdle(p))
        KyPrcYield();
    tqStatusMoveAll(1);
}
} // namespace

extern "C" {
void tqStarBuyExec(int32_t free) {
    const int32_t p = GwSystem.curPlayer;
    const int32_t v = (GwSystem.phase & TQ_PHASE_NIGHT) ? 1 : 0;
    const int32_t frame = 6 + v;
    s_host = nullptr;
    tqSePlay(1098);
    tqPlayerIdle(p);
    tqPlayerTurnTo(p, 0.0f, 15);
    while (!tqPlayerTurnDone(p))
        KyPrcYield();
    tqCameraMoveWait();
    if (tqPlayerStarGet(p) >= 999) {
        say(951, 0x27000A + v, frame);
    } else if (!free && tqPlayerCoinGet(p) < kPrice) {
        say(951, 0x270004 + v, frame);
    } else {
        tqStatusMoveAll(0);
        while (!tqStatusIdleAll())
            KyPrcYield();
        tqVoicePlay(950);
        tqWinOpen(2, 0x270000 + v, frame);
        tqWinInsertSetTop(tqPlayerCharGet(p), 0);
        tqWinWaitTop();
        tqStatusPanelMoveDef(p, 1);
        while (!tqStatusPanelIdle(p))
            KyPrcYield();
        bool bought = true;
        if (free) {
            tqWinOpen(2, 0x270006 + v, frame);
            tqWinWaitTop();
        } else {
            tqVoicePlay(952);
            tqWinOpenChoice(1, 0x270002 + v, frame, 0);
            if (p >= 0 && p < 4 && (GwPlayer[p].flag1 & 4)) {
                if (tqPlayerCoinGet(p) >= kPrice)
                    tqCoinWinSet3();
                else
                    tqCoinWinSet4();
            }
            tqWinWaitTop();
            const int8_t choice = tqWinChoiceGet();
            if (choice == -1 || choice == 1) {
                say(951, 0x270008 + v, frame);
                bought = false;
            } else if (tqPlayerCoinGet(p) < kPrice) {
                say(951, 0x270004 + v, frame);
                bought = false;
            } else {
                say(952, 0x270006 + v, frame);
                tqCoinAdd(p, -kPrice);
            }
        }
        if (bought)
            star_moves(p, v);
        else
            declined(p);
    }
    KyFlagReset(TQ_FLAG_STAR_BUY);
    tqCameraFocusAdd(GwSystem.curPlayer);
    tqCameraMoveWait();
}

void tqStarBuyPauseHook(int32_t state) {
    if (s_host)
        tqModelDispSet(tqHostModelGet(s_host), state != 0);
}
}
