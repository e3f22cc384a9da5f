// What the device layer calls of the GX back end.
#pragma once

namespace prism::gx {
// Drops the texture, palette and EFB-copy caches (their targets are being replaced).
void shutdown();
} // namespace prism::gx
