// Services that every overlay's system objects share.
#pragma once

#include <cstdint>

extern "C" {
// The port's pad error with "not present" (-4) reported as 0.
int32_t omPadErrGet(int32_t port);
}
