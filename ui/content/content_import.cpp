// The one import record: start, snapshot, cancel, reset and shutdown, and the reporting
// that both workers share.
#include "ui/content/content_import.h"
#include "ui/content/content_import_internal.h"
#include "ui/content/disc_rules.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace content {

namespace {

struct Record {
    Counters counters;
    std::mutex start_lock, progress_lock;
    char current_file[260] = {};
    char failure[512] = {};
    std::thread worker;
};

Record& record() {
    static Record* r = new Record; // never destroyed: shutdown joins before exit ends
    return *r;
}

// The files a worker may finish before it waits (-1: never waits; 0: waits before it
// begins), until released or cancelled.
std::atomic<int32_t> g_hold{-1};

void wait_while_held(bool at_start) {
    for (;;) {
        const int32_t hold = g_hold.load();
        const Counters& c = record().counters;
        if (hold < 0 || c.cancel.load() || (at_start ? hold != 0 : c.files_done.load() < hold))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void register_shutdown() {
    static std::once_flag once;
    std::call_once(once, [] { atexit(content_import_shutdown); });
}

// Length of the longest prefix of text that fits in size - 1 bytes without cutting a
// UTF-8 sequence.
size_t utf8_prefix(const char* text, size_t size) {
    size_t n = strlen(text);
    if (n < size)
        return n;
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

enum class Kind { disc, folder };

int start(Kind kind, const char* source, const char* destination) {
    Record& r = record();
    std::lock_guard<std::mutex> hold(r.start_lock);
    char host[4096];
    if (!source || !*source || import_host_path(source, host, sizeof host) != 0 ||
        !content_destination_usable(destination))
        return -1;
    int32_t idle = CONTENT_IMPORT_IDLE;
    if (!r.counters.state.compare_exchange_strong(idle, CONTENT_IMPORT_RUNNING))
        return -1;
    register_shutdown();
    r.counters.bytes_done = 0;
    r.counters.bytes_total = 0;
    r.counters.files_done = 0;
    r.counters.files_total = 0;
    r.counters.cancel = false;
    {
        std::lock_guard<std::mutex> p(r.progress_lock);
        r.current_file[0] = 0;
        r.failure[0] = 0;
    }
    SDL_IOStream* stream = nullptr;
    if (kind == Kind::disc) {
        stream = SDL_IOFromFile(host, "rb");
        if (!stream) {
            const char* e = SDL_GetError();
            import_fail("could not open %s (%s)", source, e);
            return 0;
        }
        printf("[CONTENT] import (disc image) starting: %s -> %s\n", source, destination);
    } else {
        printf("[CONTENT] import (extracted folder) starting: %s -> %s\n", source, destination);
    }
    fflush(stdout);
    std::lock_guard<std::mutex> p(r.progress_lock);
    try {
        if (kind == Kind::disc)
            r.worker = std::thread([from = std::string(source), to = std::string(destination), stream] {
                wait_while_held(true);
                import_disc_image_worker(from, to, stream);
            });
        else
            r.worker = std::thread([from = std::string(source), to = std::string(destination)] {
                wait_while_held(true);
                import_extracted_folder_worker(from, to);
            });
    } catch (...) {
        if (stream)
            SDL_CloseIO(stream);
        fprintf(stderr, "[CONTENT] could not start the content import worker\n");
        fflush(stderr);
        r.counters.state = CONTENT_IMPORT_IDLE;
        return -1;
    }
    return 0;
}

// Takes the worker out of the record and waits for it.
void join_worker() {
    Record& r = record();
    std::thread worker;
    {
        std::lock_guard<std::mutex> p(r.progress_lock);
        worker = std::move(r.worker);
    }
    if (worker.joinable())
        worker.join();
}

} // namespace

Counters& counters() {
    return record().counters;
}

bool cancelled() {
    return record().counters.cancel.load();
}

void cut_copy(char* out, size_t size, const char* text) {
    if (size == 0)
        return;
    size_t n = utf8_prefix(text ? text : "", size);
    memcpy(out, text ? text : "", n);
    out[n] = 0;
}

void import_fail(const char* format, const char* a, const char* b) {
    Record& r = record();
    char text[2048];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    snprintf(text, sizeof text, format, a ? a : "", b ? b : "");
#pragma GCC diagnostic pop
    {
        std::lock_guard<std::mutex> p(r.progress_lock);
        cut_copy(r.failure, sizeof r.failure, text);
    }
    r.counters.state = CONTENT_IMPORT_FAILED;
}

void import_set_current_file(const char* name) {
    wait_while_held(false);
    Record& r = record();
    std::lock_guard<std::mutex> p(r.progress_lock);
    cut_copy(r.current_file, sizeof r.current_file, name);
}

} // namespace content

using namespace content;

extern "C" int start_disc_image_import(const char* source, const char* destination) {
    return start(Kind::disc, source, destination);
}

extern "C" int start_extracted_folder_import(const char* source, const char* destination) {
    return start(Kind::folder, source, destination);
}

extern "C" void content_import_snapshot(content_import_progress* out) {
    if (!out)
        return;
    Record& r = record();
    memset(out, 0, sizeof *out);
    out->state = r.counters.state;
    out->bytes_done = r.counters.bytes_done;
    out->bytes_total = r.counters.bytes_total;
    out->files_done = r.counters.files_done;
    out->files_total = r.counters.files_total;
    std::lock_guard<std::mutex> p(r.progress_lock);
    memcpy(out->current_file, r.current_file, sizeof out->current_file);
    memcpy(out->failure, r.failure, sizeof out->failure);
}

extern "C" bool content_import_cancel(void) {
    return record().counters.cancel.exchange(true);
}

extern "C" void content_import_reset(void) {
    Record& r = record();
    std::lock_guard<std::mutex> hold(r.start_lock);
    if (r.counters.state == CONTENT_IMPORT_RUNNING)
        r.counters.cancel = true;
    join_worker();
    {
        std::lock_guard<std::mutex> p(r.progress_lock);
        r.current_file[0] = 0;
        r.failure[0] = 0;
    }
    r.counters.cancel = false;
    r.counters.state = CONTENT_IMPORT_IDLE;
}

extern "C" void content_import_shutdown(void) {
    Record& r = record();
    std::lock_guard<std::mutex> hold(r.start_lock);
    r.counters.cancel = true;
    join_worker();
}

extern "C" void content_import_hold_for_tests(int32_t files) {
    g_hold = files;
}
