// Stand-in for the frame capture until it is built: nothing is ever armed.
#include "runtime/framescope.h"

extern "C" void framescope_write(void) {}
