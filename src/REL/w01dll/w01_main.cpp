// The first board map module's entry and its board: created by the board library from the
// create hook, with the scene the ambient occlusion adapts.
#include "src/REL/w01dll/w01.h"

#include "features/features.h"
#include "src/REL/mdpartydll/party.h"
#include "src/REL/module_entries.h"
#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/null/shims_manual.h"

extern "C" {
int32_t TQ1_Prolog(void) {
    sdk_report_printf("[W01] prolog\n");
    // Entered without a party set up (the debug select): a last turn of 0 would close the
    // board at once, so the party's options come first.
    if (!KyFlagCheck(TQ_FLAG_BOARD_RUNS) && GwSystem.lastTurn == 0)
        pzPartyGameSetup();
    tqBoardCreate(PZ_PARTY_BOARD, TQ1_Create, TQ1_Kill);
    return 0;
}

int32_t TQ1_Epilog(void) {
    return 0;
}

void TQ1_Create(int32_t) {
    tqModelPhaseDirSet(TQ1_DIR_DAY, TQ1_DIR_NIGHT);
    tqMasuInit(TQ1_DIR_DAY);
    const int16_t board = tqModelCreate(TQ1_MODEL_BOARD, nullptr, 0);
    const int16_t map = tqModelCreate(TQ1_MODEL_MAP, nullptr, 0);
    jbx_ao_scene_set_board(tqModelIdGet(board));
    jbx_ao_scene_add_model(tqModelIdGet(map));
    TQ1_ModelSetup();
    tqMapViewCreate(static_cast<int32_t>(TQ1_MAP_VIEW));
    TQ1_StarInit();
    tqShopCreate(TQ1_SHOP);
}

void TQ1_Kill(void) {
    // The models themselves go with the board's model table.
    jbx_ao_scene_reset();
}

void TQ1_ModelSetup(void) {
    const int16_t noted = tqModelCreate(TQ1_MODEL_NOTED, nullptr, 0);
    jbx_ao_scene_note_model(tqModelIdGet(noted));
}
}
