// When freed compiler scratch goes back to the system around pipeline builds.
#include "graphics/gpu/free_page_trims.h"

#include <gtest/gtest.h>

namespace {
using prism::gpu::FreePageTrims;

enum class At { Build, FrameEnd };
struct Step {
    At at;
    int64_t ms;
    bool trims;
};

TEST(FreePageTrims, ABurstTrimsOnceAGapAndItsTailAtTheNextFrameEndAfterTheGap) {
    constexpr int64_t gap = FreePageTrims::kGapMs;
    const Step steps[] = {
        {At::FrameEnd, 0, false},         // nothing built, nothing owed
        {At::Build, 1000, true},          // the first build trims
        {At::Build, 1010, false},         // the burst: inside the gap
        {At::Build, 1100, false},         //
        {At::FrameEnd, 1200, false},      // owed, but the gap has not passed
        {At::FrameEnd, 1000 + gap, true}, // the burst's tail paid
        {At::FrameEnd, 2000, false},      // paid once
        {At::Build, 2000, true},          // a lone build later trims itself
        {At::FrameEnd, 2000 + 2 * gap, false},
    };
    FreePageTrims trims;
    for (const Step& s : steps) {
        const bool trimmed = s.at == At::Build ? trims.after_build(s.ms) : trims.at_frame_end(s.ms);
        EXPECT_EQ(trimmed, s.trims)
            << (s.at == At::Build ? "build" : "frame end") << " at " << s.ms << " ms";
    }
}
} // namespace
