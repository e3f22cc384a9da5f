#include "graphics/gpu/free_page_trims.h"

namespace prism::gpu {

bool FreePageTrims::take_gap(int64_t now_ms) {
    int64_t was = m_last.load(std::memory_order_relaxed);
    // One caller of several at the same moment takes the trim.
    if (now_ms - was < kGapMs || !m_last.compare_exchange_strong(was, now_ms))
        return false;
    m_owed.store(false, std::memory_order_relaxed);
    return true;
}

bool FreePageTrims::after_build(int64_t now_ms) {
    if (take_gap(now_ms))
        return true;
    m_owed.store(true, std::memory_order_relaxed);
    return false;
}

bool FreePageTrims::at_frame_end(int64_t now_ms) {
    return m_owed.load(std::memory_order_relaxed) && take_gap(now_ms);
}

} // namespace prism::gpu
