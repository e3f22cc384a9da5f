// The once-per-frame animation step of every sprite.
#include "src/game/game_main.h"
#include "src/game/sprite.h"
#include "src/game/sprite_frame.h"

extern "C" KYANMFRAME* KySprFrameGet(const KYSPRITE* s) {
    return sprite_frame_of(s);
}

namespace {
// One forward or backward test after time moved.
inline __attribute__((always_inline)) void settle(KYSPRITE& s, const KYANMBANK& bank,
                                                  KYANMFRAME*& cur) {
    bool hold = s.attr & KYSPR_ATTR_NOLOOP;
    int16_t last = static_cast<int16_t>(bank.timeNum - 1);
    if (s.time >= static_cast<float>(cur->time)) {
        s.time -= static_cast<float>(cur->time);
        ++s.frame;
        if (s.frame >= bank.timeNum || bank.frame[s.frame].time == -1)
            s.frame = hold ? last : 0;
        cur = &bank.frame[s.frame];
    } else if (s.time < 0.0f) {
        --s.frame;
        if (s.frame < 0)
            s.frame = hold ? 0 : last;
        cur = &bank.frame[s.frame];
        s.time += static_cast<float>(cur->time);
    }
}
} // namespace

extern "C" void KySprExec(void) {
    if (!KySprWork)
        return;
    int32_t rate = KyRetraceRate > 0 ? KyRetraceRate : 1;
    for (int i = 1; i < KYSPR_MAX; ++i) {
        KYSPRITE& s = KySprWork[i];
        if (!s.anim || (s.attr & KYSPR_ATTR_FUNC))
            continue;
        if (KySprPause && !(s.attr & KYSPR_ATTR_NOPAUSE))
            continue;
        if (!(s.attr & KYSPR_ATTR_NOANIM)) {
            KYANMFRAME* cur = sprite_frame_of(&s);
            if (!cur)
                continue; // a bank or frame the animation lacks: never played
            const KYANMBANK& bank = s.anim->bank[s.bank];
            float speed = s.speed > 0.0f ? s.speed : 0.0f;
            int32_t n = static_cast<int32_t>(speed) * rate;
            float step = (s.attr & KYSPR_ATTR_REVERSE) ? -1.0f : 1.0f;
            for (int32_t k = 0; k < n; ++k) {
                s.time += step;
                settle(s, bank, cur);
            }
            s.time += speed * static_cast<float>(rate) - static_cast<float>(n);
            settle(s, bank, cur);
        }
        s.change = 0;
    }
}
