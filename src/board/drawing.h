// The board's drawing: the capture wipe, as the rest of the board calls it.
#pragma once

extern "C" {
void tqBoardWipeInit(void);
void tqBoardWipeKill(void);
}
