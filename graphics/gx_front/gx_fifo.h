// The command FIFO: one growable byte buffer that every GX call of a frame is
// recorded into, and the redirection of the same writers into a display-list buffer
// that the game owns. Main thread only.
#pragma once

#include "graphics/gx_front/gx_types.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace prism::gx::fifo {

using CaptureHook = void (*)(const u8* data, u64 size, void* user);

// Frees the previous buffer and starts a fresh one of 65536 bytes; returns it.
u8* init();
const u8* data();
u32 size();
u32 capacity();
// Hands the bytes to the capture hook, then to the command processor, and empties
// the FIFO. A flush started while one runs returns at once.
void flush();
// Empties the FIFO without decoding.
void reset();
// The same as every writer's append, for callers outside the front end.
void append_raw(const void* data, u32 size);
void set_capture_hook(CaptureHook hook, void* user);
// Grows the buffer to fit `size` more bytes, then appends them.
void grow_append(const void* data, u32 size);
// Stores a big-endian word at `offset` of the FIFO (never of a display list).
void patch_u32(u32 offset, u32 value);

void begin_display_list(void* buffer, u32 capacity);
// The recorded size padded with zero bytes to a multiple of 32, within the buffer;
// 0 when an append did not fit (the list is dropped).
u32 end_display_list();
bool is_recording_display_list();
// The decoded vertex descriptor and, per vertex format, each attribute's count and
// component type (attributes 0-20), for parsing captured streams.
void get_vertex_formats(u8 desc[21], u8 count[8][21], u8 type[8][21]);

// The open primitive, kept with the buffer so that a flush can keep it in step.
struct Primitive {
    bool open;
    bool automatic;
    bool in_display_list; // begun while a display list recorded
    u16 count;
    u32 header;      // offset of the draw header (the 0x50 of an automatic draw)
    u32 patch;       // offset of an automatic draw's byte count
    u32 data_start;  // offset right after the header
    u32 vertex_end;  // offset after the last vertex writer's bytes
    u32 vertex_size; // bytes per vertex at GXBegin, 0 when unknown
};

// The FIFO's write position is a pointer, and the vertex writers store through word
// types: neither can alias the other, so a run of inline writers keeps the position in
// a register instead of reloading it after every store. The buffer is one reserved range
// that never moves: growing only raises the capacity.
struct State {
    u8* buffer;
    u8* put;          // the next FIFO byte
    u8* vertex_limit; // the end of the writers' room: the buffer's end while a primitive is
                      // open and no list records, else the buffer's start (no room)
    u8* vertex_mark;  // put after the last vertex write into the FIFO; null, or of no
                      // meaning while a list records, when prim.vertex_end holds the mark
    u32 capacity;
    bool recording;
    bool dl_overflow; // an append of the list being recorded was dropped
    u8* dl_buffer;
    u32 dl_capacity;
    u32 dl_length;
    CaptureHook hook;
    void* hook_user;
    bool flushing;
    Primitive prim;
};
// Reached by the inline writers below; nothing else touches it.
extern State g_state;

// Bytes allocated past the capacity: a writer of 1 or 3 bytes stores a whole word, the
// byte after its own lies beyond the FIFO's end and the next write covers it.
constexpr u32 kStoreSlack = 8;

void append_display_list_slow(const void* data, u32 size);

inline u32 length() {
    return static_cast<u32>(g_state.put - g_state.buffer);
}

// Opens or closes the writers' room after the primitive, the recording or the buffer
// changed.
inline void sync_vertex_room() {
    State& s = g_state;
    s.vertex_limit = s.prim.open && !s.recording ? s.buffer + s.capacity : s.buffer;
}

// The offset after the last vertex write, in the target it went to.
inline u32 vertex_end() {
    const State& s = g_state;
    return s.vertex_mark && !s.recording ? static_cast<u32>(s.vertex_mark - s.buffer)
                                         : s.prim.vertex_end;
}

// Moves the mark into prim.vertex_end, before the target changes or offsets shift.
inline void settle_vertex_mark() {
    State& s = g_state;
    if (s.vertex_mark) {
        if (!s.recording)
            s.prim.vertex_end = static_cast<u32>(s.vertex_mark - s.buffer);
        s.vertex_mark = nullptr;
    }
}

// The append of every writer: one comparison and a copy on the common path.
inline void append(const void* data, u32 size) {
    State& s = g_state;
    if (__builtin_expect(s.recording, 0)) {
        // A list's writes fit as long as none was dropped before.
        if (__builtin_expect(!s.dl_overflow && size <= s.dl_capacity - s.dl_length, 1)) {
            std::memcpy(s.dl_buffer + s.dl_length, data, size);
            s.dl_length += size;
            return;
        }
        append_display_list_slow(data, size);
        return;
    }
    if (__builtin_expect(size <= s.capacity - length(), 1)) {
        std::memcpy(s.put, data, size);
        s.put += size;
        return;
    }
    grow_append(data, size);
}

// Word stores at any alignment. Unlike a byte copy they cannot alias the FIFO's pointers,
// so the compiler keeps those in registers from one write to the next.
typedef u64 unaligned_u64 __attribute__((aligned(1)));
typedef u32 unaligned_u32 __attribute__((aligned(1)));
typedef u16 unaligned_u16 __attribute__((aligned(1)));

template <typename W> struct UnalignedWord;
template <> struct UnalignedWord<u64> {
    using type = unaligned_u64;
};
template <> struct UnalignedWord<u32> {
    using type = unaligned_u32;
};
template <> struct UnalignedWord<u16> {
    using type = unaligned_u16;
};

// Appends the first `Size` bytes of `words` (stream order, lowest byte first) as whole
// word stores: the bytes past them fall into the FIFO's slack, and the next append
// covers them. A list being recorded, or a FIFO that must grow, takes the byte copy.
template <u32 Size, typename W, size_t N> inline void append_words(const W (&words)[N]) {
    static_assert(std::endian::native == std::endian::little);
    static_assert(Size <= sizeof words && sizeof words - Size < kStoreSlack);
    State& s = g_state;
    if (__builtin_expect(!s.recording && Size <= s.capacity - length(), 1)) {
        for (size_t i = 0; i < N; ++i)
            *reinterpret_cast<typename UnalignedWord<W>::type*>(s.put + i * sizeof(W)) = words[i];
        s.put += Size;
        return;
    }
    u8 bytes[sizeof words];
    std::memcpy(bytes, words, sizeof words);
    append(bytes, Size);
}

template <u32 Size, typename W> inline void append_word(W word) {
    const W words[1] = {word};
    append_words<Size>(words);
}

// Where the next appended byte goes: the display list while one records.
inline u32 cursor() {
    return g_state.recording ? g_state.dl_length : length();
}

} // namespace prism::gx::fifo
