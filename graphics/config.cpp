#include "graphics/config.h"

namespace prism {
prism_init_config& config() {
    static prism_init_config g_config{};
    return g_config;
}
} // namespace prism
