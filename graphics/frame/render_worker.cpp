#include "graphics/frame/render_worker.h"

#include "graphics/frame/bounded_queue.h"
#include "graphics/log.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace prism::gfx::render_worker {
namespace {

constexpr LogModule Log("prism::gfx");

struct WorkerState {
    BoundedQueue<Task> queue{kQueueCapacity};
    std::thread thread;
    // Read by every producer to decide whether it is the worker: atomic, never locked.
    std::atomic<uint32_t> thread_id{0};
    std::atomic<bool> started{false};
    std::atomic<uint64_t> pending{0};
    // Producers between their look at `started` and the end of their push; `stop`
    // waits for them before it empties the queue, so no task lands in a queue that
    // no worker will ever read.
    std::atomic<uint32_t> submitting{0};
    std::mutex progress_mutex;
    std::condition_variable progress_cv;
    uint64_t progress = 0;
};

// Never destroyed: tasks and producers may still reach it while the process exits.
WorkerState& state() {
    static WorkerState* s = new WorkerState;
    return *s;
}

// Asked on every submission: gettid is a system call, so each thread asks once.
uint32_t current_thread_id() {
    thread_local const uint32_t id = static_cast<uint32_t>(::gettid());
    return id;
}

void signal(const std::shared_ptr<SyncState>& sync) {
    if (!sync)
        return;
    {
        std::lock_guard lock(sync->mutex);
        sync->done = true;
    }
    sync->cv.notify_all();
}

void run(Task& task) {
    if (task.fn)
        task.fn();
    signal(task.sync);
}

// A task that will never run still releases whoever waits for it.
void drop(Task&& task) {
    std::shared_ptr<SyncState> sync = std::move(task.sync);
    task.fn = nullptr;
    signal(sync);
}

void drop_all(std::deque<Task>&& tasks) {
    for (Task& task : tasks)
        drop(std::move(task));
}

struct SubmitGuard {
    SubmitGuard() { state().submitting.fetch_add(1); }
    ~SubmitGuard() { state().submitting.fetch_sub(1); }
};

bool runs_inline() {
    return !state().started.load() || is_worker_thread();
}

void submit(Task&& task) {
    WorkerState& s = state();
    SubmitGuard guard;
    if (runs_inline()) {
        run(task);
        return;
    }
    s.pending.fetch_add(1);
    if (!s.queue.push(std::move(task))) {
        s.pending.fetch_sub(1);
        drop(std::move(task));
    }
}

// Runs one dequeued task and destroys it; false when it was the Stop task.
bool run_and_finish(Task&& dequeued) {
    Task task = std::move(dequeued);
    run(task);
    state().pending.fetch_sub(1);
    return task.kind != TaskKind::Stop;
}

void worker_main() {
    WorkerState& s = state();
    s.thread_id.store(current_thread_id());
    for (;;) {
        bool closed_and_empty = false;
        std::optional<Task> popped = s.queue.pop_for(1, closed_and_empty);
        if (!popped) {
            if (closed_and_empty)
                break;
            continue;
        }
        if (!run_and_finish(std::move(*popped)))
            break;
    }
    s.thread_id.store(0);
}

} // namespace

void start() {
    WorkerState& s = state();
    if (s.started.exchange(true))
        return;
    drop_all(s.queue.reset());
    s.pending.store(0);
    s.thread = std::thread(worker_main);
}

void stop() {
    WorkerState& s = state();
    if (!s.started.load())
        return;
    if (is_worker_thread())
        Log.fatal("render_worker::stop called on the render worker thread");
    submit(Task{TaskKind::Stop, 0, 0, {}, {}});
    if (s.thread.joinable())
        s.thread.join();
    s.started.store(false);
    s.queue.close();
    // Producers that saw the worker running finish their push (which now fails)
    // before the queue is emptied and reopened.
    while (s.submitting.load() != 0)
        std::this_thread::yield();
    drop_all(s.queue.reset());
    s.pending.store(0);
}

void enqueue(std::function<void()> fn) {
    submit(Task{TaskKind::Generic, 0, 0, std::move(fn), {}});
}

void submit_begin_frame(uint64_t frame, std::function<void()> fn) {
    submit(Task{TaskKind::BeginFrame, frame, 0, std::move(fn), {}});
}

bool try_submit_begin_frame(uint64_t frame, std::function<void()> fn) {
    WorkerState& s = state();
    SubmitGuard guard;
    Task task{TaskKind::BeginFrame, frame, 0, std::move(fn), {}};
    if (runs_inline()) {
        run(task);
        return true;
    }
    s.pending.fetch_add(1);
    if (!s.queue.try_push(std::move(task))) {
        s.pending.fetch_sub(1);
        drop(std::move(task));
        return false;
    }
    return true;
}

void submit_op(uint64_t frame, uint32_t index, std::function<void()> fn) {
    submit(Task{TaskKind::Op, frame, index, std::move(fn), {}});
}

void submit_end_frame(uint64_t frame, std::function<void()> fn) {
    submit(Task{TaskKind::EndFrame, frame, 0, std::move(fn), {}});
}

void sync() {
    if (is_worker_thread())
        return;
    auto done = std::make_shared<SyncState>();
    submit(Task{TaskKind::Generic, 0, 0, {}, done});
    std::unique_lock lock(done->mutex);
    done->cv.wait(lock, [&] { return done->done; });
}

bool is_worker_thread() {
    // No real thread has id 0, so with no worker running the answer is false.
    const uint32_t worker = state().thread_id.load();
    return worker != 0 && worker == current_thread_id();
}

bool can_enqueue() {
    return runs_inline() || state().queue.has_space();
}

bool is_idle() {
    return state().pending.load() == 0;
}

uint64_t pending_tasks() {
    return state().pending.load();
}

uint64_t queued_tasks() {
    return state().queue.size();
}

uint64_t progress_epoch() {
    WorkerState& s = state();
    std::lock_guard lock(s.progress_mutex);
    return s.progress;
}

void notify_progress() {
    WorkerState& s = state();
    {
        std::lock_guard lock(s.progress_mutex);
        ++s.progress;
    }
    s.progress_cv.notify_all();
}

void wait_progress(uint64_t seen, int64_t timeout_ns) {
    if (timeout_ns <= 0)
        return;
    WorkerState& s = state();
    std::unique_lock lock(s.progress_mutex);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(timeout_ns);
    s.progress_cv.wait_until(lock, deadline, [&] { return s.progress != seen; });
}

} // namespace prism::gfx::render_worker
