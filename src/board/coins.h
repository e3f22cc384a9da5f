// Coins on the board, as the rest of the board calls them.
#pragma once

extern "C" {
void tqCoinInit(void);
void tqCoinKill(void);
}
