// Module binding and the placeholder screen of absent modules.
#pragma once

#include <cstdint>

extern "C" {
// Set while a placeholder screen is up: the frame boundary draws it black.
extern int32_t mgstub_placeholder_active;
}
