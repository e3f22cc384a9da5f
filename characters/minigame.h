// The minigame support calls the game's main loop and overlays make.
#pragma once

extern "C" {
// Runs every busy minigame sequence slot once.
void MgSeqExec(void);
}
