// The anchor text: its address, recorded in every state, proves that the program image
// lies where it lay when the state was captured.
#include "features/savestate/savestate_format.h"

extern "C" __attribute__((used)) const char jbx_savestate_anchor[] = "jbx-savestate-anchor";
