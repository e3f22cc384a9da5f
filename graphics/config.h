// The graphics layer's single configuration: the host's start-up record, copied whole
// at the start of prism_initialize and read by every part of the layer afterwards
// (the input and card back ends read config_dir from it).
#pragma once

#include "graphics/prism.h"

namespace prism {
// The global copy. Zero until start-up fills it: no config_dir means the back ends
// read and write no settings files.
prism_init_config& config();
} // namespace prism
