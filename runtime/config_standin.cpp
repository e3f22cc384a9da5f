// Stand-in for the configuration accessors until the configuration file is built:
// the answers the accessors give with the launcher off.
#include "runtime/config.h"

extern "C" double config_tick_hz(void) { return 0.0; }
