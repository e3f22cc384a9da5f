// Module binding and the placeholder screen of absent modules.
#pragma once

#include <cstdint>

extern "C" {
// Set while a placeholder screen is up: the frame boundary draws it black.
extern int32_t mgstub_placeholder_active;
// Called by the process scheduler every pass until the overlay test has acted.
void dllstub_test_start(void);
}
