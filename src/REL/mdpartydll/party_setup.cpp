// The party set-up screen. No character select runs before it, so every player without a
// character gets the one of its own index; pads and computer players stay as the boot
// left them. One frame after the screen starts, the party begins on the first board.
#include "src/REL/mdpartydll/party.h"

#include "src/REL/module_entries.h"
#include "src/board/board.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"

namespace {
constexpr int16_t kCharCount = 14;

void party_process(void) {
    KyPrcYield();
    for (int16_t i = 0; i < 4; ++i) {
        GWPLAYERCONF& conf = GwPlayerConf[i];
        if (conf.character < 0 || conf.character >= kCharCount)
            conf.character = i;
    }
    pzPartyGameSetup();
    omOvlJumpEx(PZ_OVL_BOARD, 1, 0, 0);
    // The overlay change ends this process.
    for (;;)
        KyPrcYield();
}
} // namespace

extern "C" {
void pzPartyGameSetup(void) {
    tqBoardStartSolo(0, 0, 0, PZ_PARTY_LAST_TURN, 0, 0, 0, 0);
    tqBoardStartNew(PZ_PARTY_BOARD);
}

int32_t pzPartyProlog(void) {
    KyPrcChildCreate(party_process, 256, 0x2000, 0, KyPrcSelf());
    return 0;
}

int32_t pzPartyEpilog(void) {
    return 0;
}
}
