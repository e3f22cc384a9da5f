// When the C library's free pages go back to the system after pipeline builds: on the CPU
// adapters a build compiles its shaders in this process, and the compilers' freed scratch
// stays resident until a trim. A trim walks every arena, holding each one's lock for a
// moment, so builds in a burst trim at most once a gap; a build inside the gap leaves a
// trim owed, which a frame's end pays once the gap has passed, so that the last builds of
// a burst give their scratch back too.
#pragma once

#include <atomic>
#include <cstdint>

namespace prism::gpu {

class FreePageTrims {
  public:
    static constexpr int64_t kGapMs = 250;

    // A build finished at `now_ms`: true when the pages go back now.
    bool after_build(int64_t now_ms);
    // A frame ended at `now_ms`: true when a trim a build left owed is due now.
    bool at_frame_end(int64_t now_ms);

  private:
    bool take_gap(int64_t now_ms);

    std::atomic<int64_t> m_last{INT64_MIN / 2};
    std::atomic<bool> m_owed{false};
};

} // namespace prism::gpu
