// The dice and the board effect objects, as the rest of the board calls them.
#pragma once

extern "C" {
void tqDiceInit(void);
void tqDiceKillAll(void);
void tqEffInit(void);
void tqEffExit(void);
}
