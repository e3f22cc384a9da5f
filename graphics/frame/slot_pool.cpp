#include "graphics/frame/slot_pool.h"

#include <bit>

namespace prism::gfx {

SlotPool::SlotPool(uint32_t count) : m_count(count), m_free((count + 63) / 64, 0) {
    for (uint32_t i = 0; i < count; ++i)
        m_free[i / 64] |= uint64_t{1} << (i % 64);
}

std::optional<uint32_t> SlotPool::lowest_free() const {
    for (size_t w = 0; w < m_free.size(); ++w) {
        if (m_free[w] != 0)
            return static_cast<uint32_t>(w * 64 + std::countr_zero(m_free[w]));
    }
    return std::nullopt;
}

uint32_t SlotPool::acquire() {
    std::unique_lock lock(m_mutex);
    std::optional<uint32_t> slot;
    m_cv.wait(lock, [&] { return (slot = lowest_free()).has_value(); });
    m_free[*slot / 64] &= ~(uint64_t{1} << (*slot % 64));
    return *slot;
}

std::optional<uint32_t> SlotPool::try_acquire() {
    std::lock_guard lock(m_mutex);
    std::optional<uint32_t> slot = lowest_free();
    if (slot)
        m_free[*slot / 64] &= ~(uint64_t{1} << (*slot % 64));
    return slot;
}

void SlotPool::release(uint32_t slot) {
    {
        std::lock_guard lock(m_mutex);
        if (slot >= m_count)
            return;
        m_free[slot / 64] |= uint64_t{1} << (slot % 64);
    }
    m_cv.notify_one();
}

void SlotPool::release_all() {
    {
        std::lock_guard lock(m_mutex);
        for (uint32_t i = 0; i < m_count; ++i)
            m_free[i / 64] |= uint64_t{1} << (i % 64);
    }
    m_cv.notify_all();
}

uint32_t SlotPool::free_count() const {
    std::lock_guard lock(m_mutex);
    uint32_t n = 0;
    for (uint64_t word : m_free)
        n += static_cast<uint32_t>(std::popcount(word));
    return n;
}

std::optional<uint32_t> SlotPool::first_free() const {
    std::lock_guard lock(m_mutex);
    return lowest_free();
}

} // namespace prism::gfx
