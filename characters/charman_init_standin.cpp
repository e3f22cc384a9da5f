// Stand-in for the character manager's one-time set-up until the manager is built: there
// are no records to prepare.
#include "characters/character.h"

extern "C" void CharManInit(void) {}
