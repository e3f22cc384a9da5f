// The command processor: decodes a GX command stream into the draw state and draws.
#pragma once

#include "graphics/gx_front/gx_types.h"

namespace prism::gx {
// `big_endian` is set for the FIFO; with it clear every multi-byte operand is read in
// host order.
void command_processor(const u8* data, u32 size, bool big_endian);
} // namespace prism::gx
