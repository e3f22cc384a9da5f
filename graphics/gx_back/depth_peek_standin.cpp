// Stand-in for the depth peek until it is built: requests are dropped.
#include "graphics/frame/frame_services.h"

namespace prism::gfx::depth_peek {

void request() {}

} // namespace prism::gfx::depth_peek
