// Message windows.
#pragma once

#include <cstdint>

extern "C" {
// Starts the window system for the overlay unless it runs.
void KyWinSysInit(int32_t mode);
// Ends every window, the window process and the message file.
void KyWinAllKill(void);
}
