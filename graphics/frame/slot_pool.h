// A fixed number of numbered slots (0 .. n-1) handed out lowest first, for resources a
// producer must wait for (frame packets, staging buffers).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace prism::gfx {

class SlotPool {
  public:
    explicit SlotPool(uint32_t count);
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    uint32_t size() const { return m_count; }

    // Waits until a slot is free and takes the lowest.
    uint32_t acquire();
    std::optional<uint32_t> try_acquire();
    // A number outside the pool changes nothing.
    void release(uint32_t slot);
    void release_all();
    uint32_t free_count() const;
    std::optional<uint32_t> first_free() const;

  private:
    std::optional<uint32_t> lowest_free() const;

    const uint32_t m_count;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<uint64_t> m_free; // bit i set: slot i is free
};

} // namespace prism::gfx
