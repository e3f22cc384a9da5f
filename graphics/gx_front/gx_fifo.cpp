#include "graphics/gx_front/gx_fifo.h"

#include "graphics/gx_front/command_processor.h"
#include "graphics/log.h"

#include <sys/mman.h>

#include <vector>

namespace prism::gx::fifo {
namespace {
const LogModule Log("prism::gx::fifo");

constexpr u32 kInitialCapacity = 0x10000;
constexpr u64 kMaxCapacity = u64{1} << 30;

// The whole range the FIFO may ever use, reserved once: its pages are backed only as
// they are first written, and since it never moves, neither do the writers' pointers.
constexpr u64 kReserved = kMaxCapacity + kStoreSlack;
// The end of the largest capacity since the last init(): what it may have backed.
u64 g_touched;

// The range, reserved at the first init or append.
void reserve() {
    State& s = g_state;
    void* range = mmap(nullptr, kReserved, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED)
        Log.fatal("fifo: cannot reserve {} bytes for the command FIFO", kReserved);
    s.buffer = static_cast<u8*>(range);
    s.put = s.buffer;
}

void grow_to(u64 needed) {
    State& s = g_state;
    if (!s.buffer)
        reserve();
    u64 wanted = std::max<u64>(u64{s.capacity} * 2, needed);
    if (wanted > kMaxCapacity)
        wanted = kMaxCapacity;
    if (needed > kMaxCapacity)
        Log.fatal("fifo: cannot grow the command FIFO to {} bytes", needed);
    s.capacity = static_cast<u32>(wanted);
    g_touched = std::max<u64>(g_touched, wanted + kStoreSlack);
    sync_vertex_room();
}
} // namespace

State g_state;

u8* init() {
    State& s = g_state;
    if (!s.buffer) {
        reserve();
    } else {
        // What a fresh start frees: the pages a larger FIFO had backed.
        constexpr u64 kPage = 4096;
        constexpr u64 kKeep = (kInitialCapacity + kStoreSlack + kPage - 1) / kPage * kPage;
        if (g_touched > kKeep)
            madvise(s.buffer + kKeep, g_touched - kKeep, MADV_DONTNEED);
    }
    g_touched = kInitialCapacity + kStoreSlack;
    s.put = s.buffer;
    s.vertex_mark = nullptr;
    s.capacity = kInitialCapacity;
    s.recording = false;
    s.dl_overflow = false;
    s.dl_buffer = nullptr;
    s.dl_capacity = 0;
    s.dl_length = 0;
    s.prim = Primitive{};
    sync_vertex_room();
    return s.buffer;
}

const u8* data() {
    return g_state.buffer;
}

u32 size() {
    return length();
}

u32 capacity() {
    return g_state.capacity;
}

void grow_append(const void* data, u32 size) {
    State& s = g_state;
    const u64 needed = u64{length()} + size;
    if (needed > s.capacity)
        grow_to(needed);
    if (size)
        std::memcpy(s.put, data, size);
    s.put += size;
}

void append_raw(const void* data, u32 size) {
    if (size == 0 || !data)
        return;
    append(data, size);
}

void append_display_list_slow(const void* data, u32 size) {
    State& s = g_state;
    // Once an append is lost the list has a hole; nothing after it may land.
    if (s.dl_overflow)
        return;
    if (size > s.dl_capacity - s.dl_length) {
        s.dl_overflow = true;
        return;
    }
    if (size)
        std::memcpy(s.dl_buffer + s.dl_length, data, size);
    s.dl_length += size;
}

void patch_u32(u32 offset, u32 value) {
    State& s = g_state;
    if (s.recording || u64{offset} + 4 > length())
        Log.fatal("fifo::patch_u32: invalid patch offset {} (buffer size {})", offset, length());
    u8* p = s.buffer + offset;
    p[0] = static_cast<u8>(value >> 24);
    p[1] = static_cast<u8>(value >> 16);
    p[2] = static_cast<u8>(value >> 8);
    p[3] = static_cast<u8>(value);
}

void flush() {
    State& s = g_state;
    if (s.flushing || length() == 0)
        return;
    s.flushing = true;
    settle_vertex_mark();
    // An open primitive stays behind: only the bytes before its header are decoded,
    // and it becomes the start of the emptied FIFO.
    std::vector<u8> open_bytes;
    Primitive& p = s.prim;
    const bool keep_open = p.open && !p.in_display_list;
    u32 cut = length();
    if (keep_open) {
        cut = p.header;
        open_bytes.assign(s.buffer + cut, s.put);
        s.put = s.buffer + cut;
    }
    if (length()) {
        if (s.hook)
            s.hook(s.buffer, length(), s.hook_user);
        // The hook may have appended, and so moved the buffer: read both again.
        if (length())
            command_processor(s.buffer, length(), true);
    }
    // The hook or the decode may have written vertices of their own.
    settle_vertex_mark();
    s.put = s.buffer;
    if (keep_open) {
        if (!open_bytes.empty())
            grow_append(open_bytes.data(), static_cast<u32>(open_bytes.size()));
        p.header -= cut;
        p.patch -= cut;
        p.data_start -= cut;
        p.vertex_end -= cut;
    }
    s.flushing = false;
}

void reset() {
    State& s = g_state;
    s.put = s.buffer;
    if (s.prim.open && !s.prim.in_display_list)
        s.prim.open = false;
    sync_vertex_room();
}

void set_capture_hook(CaptureHook hook, void* user) {
    g_state.hook = hook;
    g_state.hook_user = hook ? user : nullptr;
}

void begin_display_list(void* buffer, u32 capacity) {
    State& s = g_state;
    settle_vertex_mark();
    s.recording = true;
    s.dl_overflow = false;
    s.dl_buffer = static_cast<u8*>(buffer);
    s.dl_capacity = buffer ? capacity : 0;
    s.dl_length = 0;
    sync_vertex_room();
}

u32 end_display_list() {
    State& s = g_state;
    u32 size = 0;
    if (s.dl_overflow) {
        Log.error("display list overflow: the {}-byte buffer is too small -- list dropped",
                  s.dl_capacity);
    } else {
        const u64 padded = (u64{s.dl_length} + 31) & ~u64{31};
        size = static_cast<u32>(std::min<u64>(padded, s.dl_capacity));
        if (size > s.dl_length)
            std::memset(s.dl_buffer + s.dl_length, 0, size - s.dl_length);
    }
    settle_vertex_mark();
    s.recording = false;
    s.dl_overflow = false;
    s.dl_buffer = nullptr;
    s.dl_capacity = 0;
    s.dl_length = 0;
    sync_vertex_room();
    return size;
}

bool is_recording_display_list() {
    return g_state.recording;
}

} // namespace prism::gx::fifo
