// The game's random generators: a remainder-form Park-Miller step seeded from the
// console clock, and a byte generator on a linear congruential seed.
#include "src/game/random.h"

#include "src/null/shims_manual.h"

uint32_t KyRandState = 0;
uint32_t KyRandByteSeed = 0xD9ED;

extern "C" uint32_t KyRand(void) {
    uint32_t s = KyRandState;
    if (s == 0)
        s = static_cast<uint32_t>(OSGetTime()) ^ 0xD826BC89u;
    // Both terms as the game computes them, without the usual negative correction.
    uint32_t q = s / 127773u;
    uint32_t r = s % 127773u;
    s = q * 2836u - r * 16807u;
    KyRandState = s;
    return s;
}

extern "C" float KyRandF(void) {
    float f = static_cast<float>((KyRand() & 0x7FFFFFFFu) * 0x1p-31);
    // Near the top the float rounds up to 1; keep the result below it.
    return f < 1.0f ? f : 0x1.fffffep-1f;
}

extern "C" uint32_t KyRandMod(uint32_t n) {
    uint32_t v = KyRand() & 0x7FFFFFFFu;
    return n == 0 ? 0 : v % n;
}

extern "C" uint8_t KyRandByte(void) {
    KyRandByteSeed = KyRandByteSeed * 1103515245u + 12345u;
    return static_cast<uint8_t>((KyRandByteSeed + 1) >> 16);
}
