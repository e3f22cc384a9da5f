// Where the game copied the EFB to, as the front end remembers it.
#pragma once

#include "graphics/gx_front/gx_types.h"

namespace prism::gx {

// A texture object loaded over a copy's destination whose texels (bytes of them) reach
// past what the copy fills there is another texture placed at that address: the copy is
// forgotten, in order with the draws. Objects that read less, or the same, are the copy.
void forget_copy_outgrown(u64 address, u32 bytes);

} // namespace prism::gx
