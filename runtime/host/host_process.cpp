// Process id, the recursive mutex, detached threads and the working set.
#include "runtime/host/host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

static_assert(sizeof(pthread_mutex_t) <= sizeof(host_mutex_t::opaque), "host_mutex_t too small");

extern "C" int host_pid(void) { return static_cast<int>(getpid()); }

extern "C" void host_mutex_init(host_mutex_t* m) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(reinterpret_cast<pthread_mutex_t*>(m->opaque), &attr);
    pthread_mutexattr_destroy(&attr);
}

extern "C" void host_mutex_lock(host_mutex_t* m) {
    pthread_mutex_lock(reinterpret_cast<pthread_mutex_t*>(m->opaque));
}

extern "C" void host_mutex_unlock(host_mutex_t* m) {
    pthread_mutex_unlock(reinterpret_cast<pthread_mutex_t*>(m->opaque));
}

namespace {
struct thread_start {
    host_thread_fn fn;
    void* arg;
};

void* thread_entry(void* p) {
    thread_start start = *static_cast<thread_start*>(p);
    delete static_cast<thread_start*>(p);
    start.fn(start.arg);
    return nullptr;
}
} // namespace

extern "C" int host_thread_start(host_thread_fn fn, void* arg) {
    auto* start = new (std::nothrow) thread_start{fn, arg};
    if (!start)
        return 8;
    pthread_t tid;
    int rc = pthread_create(&tid, nullptr, thread_entry, start);
    if (rc != 0) {
        delete start;
        return rc;
    }
    pthread_detach(tid);
    return 0;
}

// Read without stdio: the stat overlay reads it on every panel build, which must not
// allocate.
extern "C" uint64_t host_working_set_bytes(void) {
    // Resident pages, second field of statm.
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    char* end = nullptr;
    strtoull(text, &end, 10);
    if (end == text)
        return 0;
    const char* at = end;
    const unsigned long long resident = strtoull(at, &end, 10);
    if (end == at)
        return 0;
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * static_cast<uint64_t>(page) : 0;
}
