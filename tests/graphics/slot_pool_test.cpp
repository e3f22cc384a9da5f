#include "graphics/frame/slot_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using prism::gfx::SlotPool;

TEST(SlotPool, HandsOutTheLowestFreeSlot) {
    SlotPool pool(5);
    EXPECT_EQ(pool.free_count(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(pool.try_acquire(), i);
    EXPECT_EQ(pool.try_acquire(), std::nullopt);
    EXPECT_EQ(pool.first_free(), std::nullopt);
    EXPECT_EQ(pool.free_count(), 0u);

    pool.release(2);
    EXPECT_EQ(pool.first_free(), 2u);
    EXPECT_EQ(pool.free_count(), 1u) << "first_free does not take the slot";
    EXPECT_EQ(pool.try_acquire(), 2u);

    pool.release(7);
    pool.release(5);
    EXPECT_EQ(pool.free_count(), 0u);

    pool.release_all();
    EXPECT_EQ(pool.free_count(), 5u);
    EXPECT_EQ(pool.acquire(), 0u);
}

TEST(SlotPool, PoolsWiderThanOneWord) {
    SlotPool pool(70);
    for (uint32_t i = 0; i < 70; ++i)
        ASSERT_EQ(pool.try_acquire(), i);
    EXPECT_EQ(pool.try_acquire(), std::nullopt);
    pool.release(65);
    EXPECT_EQ(pool.free_count(), 1u);
    EXPECT_EQ(pool.try_acquire(), 65u);
    pool.release_all();
    EXPECT_EQ(pool.free_count(), 70u);
}

TEST(SlotPool, AcquireWaitsForARelease) {
    SlotPool pool(2);
    ASSERT_EQ(pool.try_acquire(), 0u);
    ASSERT_EQ(pool.try_acquire(), 1u);
    std::atomic<uint32_t> got{99};
    std::thread waiter([&] { got = pool.acquire(); });
    pool.release(1);
    waiter.join();
    EXPECT_EQ(got.load(), 1u);
    EXPECT_EQ(pool.free_count(), 0u);
}
