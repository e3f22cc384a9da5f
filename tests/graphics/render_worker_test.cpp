#include "graphics/frame/bounded_queue.h"
#include "graphics/frame/render_worker.h"
#include "tests/graphics/worker_blocker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace rw = prism::gfx::render_worker;

namespace {

using Blocker = jbx_test::WorkerBlocker;

void wait_until(const std::function<bool()>& condition) {
    while (!condition())
        std::this_thread::yield();
}

class RenderWorker : public ::testing::Test {
  protected:
    void TearDown() override { rw::stop(); }
};

TEST_F(RenderWorker, StoppedWorkerRunsEverySubmissionOnTheCaller) {
    const auto caller = std::this_thread::get_id();
    std::vector<int> ran;
    auto record = [&](int n) {
        return [&, n] {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_FALSE(rw::is_worker_thread());
            ran.push_back(n);
        };
    };
    rw::enqueue(record(0));
    rw::submit_begin_frame(1, record(1));
    EXPECT_TRUE(rw::try_submit_begin_frame(2, record(2)));
    rw::submit_op(2, 0, record(3));
    rw::submit_end_frame(2, record(4));
    rw::sync();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(rw::is_worker_thread());
    EXPECT_TRUE(rw::can_enqueue());
    EXPECT_TRUE(rw::is_idle());
}

TEST_F(RenderWorker, TasksRunInQueueOrderOnTheWorker) {
    rw::start();
    const auto caller = std::this_thread::get_id();
    std::vector<int> ran;
    std::atomic<int> off_worker{0};
    for (int i = 0; i < 600; ++i) {
        auto fn = [&, i] {
            if (std::this_thread::get_id() == caller || !rw::is_worker_thread())
                ++off_worker;
            ran.push_back(i);
        };
        switch (i % 4) {
        case 0:
            rw::enqueue(fn);
            break;
        case 1:
            rw::submit_begin_frame(i, fn);
            break;
        case 2:
            rw::submit_op(i, i, fn);
            break;
        default:
            rw::submit_end_frame(i, fn);
            break;
        }
    }
    rw::sync();
    ASSERT_EQ(ran.size(), 600u);
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(ran[i], i);
    EXPECT_EQ(off_worker.load(), 0);
    EXPECT_FALSE(rw::is_worker_thread());
}

TEST_F(RenderWorker, TaskSubmittedFromATaskRunsAtOnce) {
    rw::start();
    Blocker blocker;
    blocker.submit();
    std::vector<std::string> ran;
    rw::enqueue([&] {
        ran.push_back("outer");
        rw::enqueue([&] { ran.push_back("inner"); });
        rw::sync(); // on the worker: returns at once
        ran.push_back("outer end");
    });
    rw::enqueue([&] { ran.push_back("next"); });
    blocker.open();
    rw::sync();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner", "outer end", "next"}));
}

TEST_F(RenderWorker, FullQueueRefusesTryBeginFrameAndBlocksSubmissions) {
    rw::start();
    Blocker blocker;
    blocker.submit();
    std::vector<int> ran;
    for (int i = 0; i < 256; ++i)
        rw::enqueue([&, i] { ran.push_back(i); });
    ASSERT_EQ(rw::queued_tasks(), 256u);
    EXPECT_FALSE(rw::can_enqueue());
    const uint64_t pending = rw::pending_tasks();
    EXPECT_EQ(pending, 257u);

    auto token = std::make_shared<int>(0);
    bool ran_refused = false;
    EXPECT_FALSE(rw::try_submit_begin_frame(9, [&, token] { ran_refused = true; }));
    EXPECT_EQ(token.use_count(), 1) << "the refused function is destroyed";
    EXPECT_EQ(rw::pending_tasks(), pending);

    const uint64_t epoch = rw::progress_epoch();
    std::atomic<bool> returned{false};
    std::thread producer([&] {
        rw::enqueue([&] { ran.push_back(256); });
        returned = true;
    });
    wait_until([&] { return rw::pending_tasks() == pending + 1; });
    EXPECT_EQ(rw::queued_tasks(), 256u);
    EXPECT_FALSE(returned.load()) << "a full queue with a held worker cannot take the task";
    blocker.open();
    producer.join();
    EXPECT_GT(rw::progress_epoch(), epoch) << "taking from a full queue advances progress";
    rw::sync();
    ASSERT_EQ(ran.size(), 257u);
    for (int i = 0; i <= 256; ++i)
        EXPECT_EQ(ran[i], i);
    EXPECT_FALSE(ran_refused);
}

TEST_F(RenderWorker, TakingFromAQueueBelowCapacityLeavesProgressAlone) {
    rw::start();
    Blocker blocker;
    blocker.submit();
    for (int i = 0; i < 254; ++i)
        rw::enqueue([] {});
    const uint64_t epoch = rw::progress_epoch();
    blocker.open();
    rw::sync(); // the sync task makes 255 queued: still below capacity
    EXPECT_EQ(rw::progress_epoch(), epoch);
}

TEST_F(RenderWorker, StopRunsEverythingQueuedAndResets) {
    rw::start();
    Blocker blocker;
    blocker.submit();
    int ran = 0;
    for (int i = 0; i < 10; ++i)
        rw::enqueue([&] { ++ran; });
    blocker.open();
    rw::stop();
    EXPECT_EQ(ran, 10);
    EXPECT_EQ(rw::queued_tasks(), 0u);
    EXPECT_EQ(rw::pending_tasks(), 0u);
    EXPECT_FALSE(rw::is_worker_thread());
    rw::stop(); // does nothing

    rw::start();
    const auto caller = std::this_thread::get_id();
    std::thread::id ran_on;
    bool on_worker = false;
    rw::enqueue([&] {
        ran_on = std::this_thread::get_id();
        on_worker = rw::is_worker_thread();
    });
    rw::sync();
    EXPECT_NE(ran_on, caller);
    EXPECT_TRUE(on_worker);
    EXPECT_TRUE(rw::can_enqueue()) << "the queue was reopened";
}

TEST_F(RenderWorker, SyncReturnsAfterEveryEarlierTaskReturned) {
    rw::start();
    std::atomic<int> finished{0};
    for (int i = 0; i < 50; ++i) {
        rw::enqueue([&] {
            std::this_thread::yield();
            finished.fetch_add(1);
        });
    }
    rw::sync();
    EXPECT_EQ(finished.load(), 50);
}

TEST_F(RenderWorker, SyncQueuedBehindStopStillReturns) {
    rw::start();
    Blocker blocker;
    blocker.submit();
    std::thread stopper([] { rw::stop(); });
    wait_until([] { return rw::queued_tasks() == 1; }); // the Stop task
    std::atomic<bool> synced{false};
    std::thread waiter([&] {
        rw::sync();
        synced = true;
    });
    wait_until([] { return rw::queued_tasks() == 2; }); // the sync task behind Stop
    blocker.open();
    stopper.join();
    waiter.join(); // hangs if the discarded sync task is never signalled
    EXPECT_TRUE(synced.load());
    EXPECT_EQ(rw::pending_tasks(), 0u);
}

TEST_F(RenderWorker, WaitProgressReturnsOnChangeOrAtOnceWithoutTimeOut) {
    const uint64_t epoch = rw::progress_epoch();
    rw::wait_progress(epoch, 0);
    rw::wait_progress(epoch, -5);
    EXPECT_EQ(rw::progress_epoch(), epoch);

    std::thread notifier([] { rw::notify_progress(); });
    // An hour-long time-out: only the notification can end this wait.
    rw::wait_progress(epoch, 3600LL * 1000 * 1000 * 1000);
    notifier.join();
    EXPECT_EQ(rw::progress_epoch(), epoch + 1);
}

TEST(RenderWorkerDeathTest, StopOnTheWorkerIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            rw::start();
            rw::enqueue([] { rw::stop(); });
            rw::sync();
        },
        "render_worker::stop called on the render worker thread");
}

TEST(BoundedQueue, ClosedQueueRefusesAndResetReopens) {
    prism::gfx::BoundedQueue<std::unique_ptr<int>> queue(2);
    EXPECT_TRUE(queue.push(std::make_unique<int>(1)));
    EXPECT_TRUE(queue.try_push(std::make_unique<int>(2)));
    auto third = std::make_unique<int>(3);
    EXPECT_FALSE(queue.try_push(std::move(third)));
    ASSERT_TRUE(third) << "a refused item stays with the caller";
    EXPECT_FALSE(queue.has_space());

    bool closed_and_empty = true;
    auto first = queue.pop_for(1, closed_and_empty);
    ASSERT_TRUE(first);
    EXPECT_EQ(**first, 1);
    EXPECT_FALSE(closed_and_empty);

    queue.close();
    EXPECT_FALSE(queue.push(std::make_unique<int>(4)));
    EXPECT_FALSE(queue.has_space());
    auto second = queue.pop_for(1, closed_and_empty);
    ASSERT_TRUE(second) << "a closed queue still hands out what it holds";
    EXPECT_FALSE(closed_and_empty);
    EXPECT_FALSE(queue.pop_for(1, closed_and_empty));
    EXPECT_TRUE(closed_and_empty);

    EXPECT_FALSE(queue.push(std::move(third)));
    auto dropped = queue.reset();
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(queue.has_space());
    EXPECT_TRUE(queue.push(std::make_unique<int>(5)));
    EXPECT_EQ(queue.reset().size(), 1u);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(BoundedQueue, PopForTimesOutOnAnEmptyOpenQueue) {
    prism::gfx::BoundedQueue<int> queue(4);
    bool closed_and_empty = true;
    EXPECT_FALSE(queue.pop_for(1, closed_and_empty));
    EXPECT_FALSE(closed_and_empty);
}

} // namespace
