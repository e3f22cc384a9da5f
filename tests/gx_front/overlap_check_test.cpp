// Built with the debug checks on, whatever the build type.
#include "graphics/gx_front/gxmath.h"

#include <gtest/gtest.h>

namespace {

TEST(OverlapCheckDeathTest, ReorderRefusesAnOverlappingOutput) {
    alignas(16) float storage[20] = {};
    auto* src = reinterpret_cast<float(*)[4]>(storage);
    EXPECT_DEATH(MTXReorder(src, reinterpret_cast<float(*)[3]>(storage)),
                 "MTXReorder: output overlaps its input");
    EXPECT_DEATH(MTXReorder(src, reinterpret_cast<float(*)[3]>(storage + 8)),
                 "MTXReorder: output overlaps its input");
}

TEST(OverlapCheck, ReorderIntoSeparateStorage) {
    Mtx34 src = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    alignas(16) float storage[24];
    // Directly behind the source is fine.
    auto* joined = reinterpret_cast<float(*)[4]>(storage);
    memcpy(joined, src, sizeof src);
    auto* dst = reinterpret_cast<float(*)[3]>(storage + 12);
    MTXReorder(joined, dst);
    EXPECT_EQ(dst[3][2], 12.0f);
    EXPECT_EQ(dst[1][0], 2.0f);
}

} // namespace
