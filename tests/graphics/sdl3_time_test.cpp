// SDL3's calendar conversion over the C library: UTC fields of known instants, the
// nanoseconds of times before 1970, and the refusal without a record.
#include "graphics/sdl3_adapter/sdl3_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Sdl3Time, UtcFieldsOfKnownInstants) {
    struct Case {
        SDL_Time ns;
        SDL_DateTime want;
    };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0, 4, 0}},
        {1772442330LL * 1000000000 + 7, {2026, 3, 2, 9, 5, 30, 7, 1, 0}},
        {-1, {1969, 12, 31, 23, 59, 59, 999999999, 3, 0}},
    };
    for (const Case& c : cases) {
        SDL_DateTime dt{};
        ASSERT_TRUE(SDL_TimeToDateTime(c.ns, &dt, false)) << c.ns;
        const SDL_DateTime& w = c.want;
        EXPECT_EQ((std::vector<int>{dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second,
                                    dt.nanosecond, dt.day_of_week, dt.utc_offset}),
                  (std::vector<int>{w.year, w.month, w.day, w.hour, w.minute, w.second,
                                    w.nanosecond, w.day_of_week, w.utc_offset}))
            << c.ns;
    }
    EXPECT_FALSE(SDL_TimeToDateTime(0, nullptr, true));
}

} // namespace
