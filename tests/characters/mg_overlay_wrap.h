// The current overlay, the overlay return and the object manager's delete as the minigame screen tests set
// them, in place of the overlay system's (redirected by the linker's --wrap).
#pragma once

#include <cstdint>

extern int32_t g_overlay; // what omCurrentOvlGet answers
extern int g_deleted;     // omDelObj calls
extern int g_returns;     // levels omOvlReturnEx went back
