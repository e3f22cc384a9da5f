// The render worker: the one thread that executes GPU work. Other threads wrap work in
// a function and queue it; the worker runs the tasks strictly in queue order. While no
// worker runs, every submission runs on its caller before returning.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace prism::gfx::render_worker {

enum class TaskKind : uint8_t {
    BeginFrame = 0,
    Op = 1,
    EndFrame = 2,
    Generic = 3,
    Stop = 4,
};

// Completion record shared by a waiting producer and its task.
struct SyncState {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};

struct Task {
    TaskKind kind = TaskKind::Generic;
    uint64_t frame = 0;
    uint32_t index = 0;
    std::function<void()> fn;
    std::shared_ptr<SyncState> sync;
};

inline constexpr uint64_t kQueueCapacity = 256;

void start();
// Runs everything queued before it, ends the thread and empties the queue. Must not be
// called on the worker itself.
void stop();

void enqueue(std::function<void()> fn);
void submit_begin_frame(uint64_t frame, std::function<void()> fn);
// Queues only if there is room now; false means the function was destroyed unrun.
bool try_submit_begin_frame(uint64_t frame, std::function<void()> fn);
void submit_op(uint64_t frame, uint32_t index, std::function<void()> fn);
void submit_end_frame(uint64_t frame, std::function<void()> fn);

// Returns once every task queued before the call has run.
void sync();

bool is_worker_thread();
bool can_enqueue();
bool is_idle();

// Tasks queued by other threads and not yet finished, and tasks now in the queue.
uint64_t pending_tasks();
uint64_t queued_tasks();

// The progress counter advances whenever the worker frees something a producer may
// wait for. Read the epoch, try, and on failure wait with the epoch read.
uint64_t progress_epoch();
void notify_progress();
void wait_progress(uint64_t seen, int64_t timeout_ns);

} // namespace prism::gfx::render_worker
