// Stand-in for the game process scheduler until it is built: the list is empty, so a
// pass over it runs nothing.
#include <cstdint>

extern "C" void KyPrcRunAll(int32_t) {}
