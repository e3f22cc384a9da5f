// A board player's hop to a point: a sine arch over the straight line, turning to its new
// facing over the first six frames, as a routine of the calling game process.
#include "characters/curve.h"

#include "runtime/memory/process.h"
#include "src/board/board_math.h"
#include "src/board/players/players.h"

#include <algorithm>
#include <cmath>

extern "C" void tqPlayerJumpArc(int32_t player, const Vec3* target, float angle, float height,
                                int32_t frames) {
    tqPlayerMotionShift(player, 4, 0.0f, 8.0f, 0);
    Vec3 s;
    tqPlayerPosGet(player, &s);
    float angle0 = tqPlayerRotYGet(player);
    Vec3 d{target->x - s.x, target->y - s.y, target->z - s.z};
    int32_t n = frames;
    for (int32_t i = 0; i <= frames; ++i, --n) {
        if (n == 6)
            tqPlayerMotionShift(player, 5, 0.0f, 2.0f, 0);
        // A hop of no frames lands at once instead of dividing by zero.
        float f = frames > 0 ? static_cast<float>(i) / static_cast<float>(frames) : 1.0f;
        double arch = sin(static_cast<double>(f * 180.0f) * 3.141592653589793 / 180.0) * height;
        Vec3 p{s.x + d.x * f, s.y + d.y * f + static_cast<float>(arch), s.z + d.z * f};
        tqPlayerPosSetV(player, &p);
        tqPlayerRotYSet(player, tqAngleLerp(angle0, angle, std::min(1.0f, i / 6.0f)));
        tqPlayerGet(player)->stepLeft = static_cast<int16_t>(n);
        KyPrcYield();
    }
    tqPlayerMotionShift(player, 1, 0.0f, 2.0f, 0x40000001);
}
