// A first-in first-out queue with a fixed capacity, shared between producers and one
// consumer. Items are moved in and out, never copied.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace prism::gfx {

// Advances the worker progress counter; the queue calls it when a removal frees room
// in a full queue and when it is closed.
namespace render_worker {
void notify_progress();
}

template <typename T> class BoundedQueue {
  public:
    explicit BoundedQueue(uint64_t capacity) : m_capacity(capacity) {}
    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    uint64_t capacity() const { return m_capacity; }

    // Waits while the queue is open and full; false when it is (or became) closed.
    bool push(T&& item) {
        std::unique_lock lock(m_mutex);
        m_not_full.wait(lock, [&] { return m_closed || m_items.size() < m_capacity; });
        if (m_closed)
            return false;
        m_items.push_back(std::move(item));
        lock.unlock();
        m_not_empty.notify_one();
        return true;
    }

    // Appends only if there is room now. The item is left untouched on failure.
    bool try_push(T&& item) {
        std::unique_lock lock(m_mutex);
        if (m_closed || m_items.size() >= m_capacity)
            return false;
        m_items.push_back(std::move(item));
        lock.unlock();
        m_not_empty.notify_one();
        return true;
    }

    std::optional<T> pop_for(int64_t timeout_ms, bool& closed_and_empty) {
        std::unique_lock lock(m_mutex);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!m_closed && m_items.empty()) {
            if (m_not_empty.wait_until(lock, deadline) == std::cv_status::timeout)
                break;
        }
        closed_and_empty = m_closed && m_items.empty();
        if (m_items.empty())
            return std::nullopt;
        const size_t before = m_items.size();
        std::optional<T> item(std::move(m_items.front()));
        m_items.pop_front();
        // Progress is counted before the lock opens: a producer that gets the free place
        // must already see the new epoch.
        if (before == m_capacity)
            render_worker::notify_progress();
        lock.unlock();
        m_not_full.notify_one();
        return item;
    }

    void close() {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_not_empty.notify_all();
        m_not_full.notify_all();
        render_worker::notify_progress();
    }

    // Empties and reopens the queue. The removed items are handed back so the caller
    // can dispose of them outside the lock.
    std::deque<T> reset() {
        std::deque<T> dropped;
        {
            std::lock_guard lock(m_mutex);
            dropped.swap(m_items);
            m_closed = false;
        }
        m_not_full.notify_all();
        return dropped;
    }

    bool has_space() const {
        std::lock_guard lock(m_mutex);
        return !m_closed && m_items.size() < m_capacity;
    }

    uint64_t size() const {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }

  private:
    const uint64_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_not_empty;
    std::condition_variable m_not_full;
    std::deque<T> m_items;
    bool m_closed = false;
};

} // namespace prism::gfx
