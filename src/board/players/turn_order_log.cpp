// The turn order's log line and automation event, and the pad reads of any working port.
#include "src/board/players/turns.h"

#include "runtime/frame/event_log.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"

#include <cstdio>
#include <cstring>

extern "C" {
void tqOrderLog(const char* tag, const int32_t* values) {
    printf("[BOARD] turn-order %s:", tag);
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t c = GwPlayerConf[k].character;
        if (values)
            printf(" seat%d=%s(char%d,dice%d)", k, tqPlayerNameGet(k), c, values[k]);
        else
            printf(" slot%d=%s(char%d)", k, tqPlayerNameGet(k), c);
    }
    printf("\n");
    fflush(stdout);
    char text[40] = "";
    size_t len = 0;
    for (int32_t k = 0; k < 4 && len <= 35; ++k) {
        char part[16];
        snprintf(part, sizeof part, "%s%d", k ? "," : "", GwPlayerConf[k].character);
        const size_t n = strlen(part);
        const size_t room = sizeof text - 1 - len;
        memcpy(text + len, part, n < room ? n : room);
        len += n < room ? n : room;
        text[len] = 0;
    }
    event_emit(values ? "board.diceseat" : "board.turnorder", GwSystem.board >> 3, text);
}

uint32_t tqPadDirAny(void) {
    uint32_t bits = 0;
    for (int32_t port = 0; port < 4; ++port)
        if (KyPadState.error[port] == 0)
            bits |= KyPadState.dir[port];
    return bits;
}

uint32_t tqPadTrigAny(void) {
    uint32_t bits = 0;
    for (int32_t port = 0; port < 4; ++port)
        if (KyPadState.error[port] == 0)
            bits |= KyPadState.pressed[port];
    return bits;
}
}
