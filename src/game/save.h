// Memory-card access and save flows.
#pragma once

#include <cstdint>

extern "C" {
// Wires slot A to the card back end and allocates the card work area; returns the area.
void* KyCardInit(void);
void KySaveEnableSet(int32_t on);
// The save layer's reset at every overlay end.
void KySaveMesReset(void);
}
