// Restore: every check of a state against this process runs before the first byte is
// written; then the regions are copied in and the owners of state outside them put it
// right. A refusal leaves the process exactly as it was.
#include "features/features.h"
#include "features/savestate/savestate_copy.h"
#include "features/savestate/savestate.h"
#include "features/savestate/savestate_live.h"
#include "features/savestate/savestate_sparse_copy.h"
#include "features/widescreen/ws_snapshot.h"
#include "runtime/disc/dvd_files.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/frame/input_script.h"
#include "runtime/frame/run_state.h"
#include "runtime/memory/coro_arena.h"
#include "runtime/memory/heap_census.h"
#include "sound/audio_shadow.h"
#include "src/null/shims_manual.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <zlib.h>

namespace {
constexpr size_t kInBytes = 1u << 20;
constexpr size_t kWindowBytes = 1u << 20;

// Set when a restore committed; never cleared. Host memory: a load never rewinds it.
bool s_restored;

struct file_closer {
    void operator()(FILE* f) const { fclose(f); }
};
struct free_deleter {
    void operator()(void* p) const { free(p); }
};
using buffer = std::unique_ptr<unsigned char, free_deleter>;

// JBX_SAVESTATE_KEEP_SCRIPT=1: the loading run keeps its own input script (a test holding
// the loaded screen until its pictures are taken); otherwise the state's script goes on.
bool keep_script() {
    const char* v = getenv("JBX_SAVESTATE_KEEP_SCRIPT");
    return v && strcmp(v, "1") == 0;
}

struct sparse_buffer {
    savestate_sparse s;
    bool open;
    explicit sparse_buffer(size_t bytes) : open(savestate_sparse_open(&s, bytes)) {}
    sparse_buffer(const sparse_buffer&) = delete;
    sparse_buffer& operator=(const sparse_buffer&) = delete;
    ~sparse_buffer() { savestate_sparse_close(&s); }
};

struct inflater {
    z_stream z{};
    bool started = false;
    ~inflater() {
        if (started)
            inflateEnd(&z);
    }
};

unsigned long long ull(uint64_t v) {
    return static_cast<unsigned long long>(v);
}

// The stream, inflated in one pass through a window into out (raw bytes): it must end
// exactly at the end of its compressed bytes, give exactly raw bytes and match its check.
// The check (the stream's last four bytes) is summed as out takes the bytes, where zero
// pages cost nothing: zlib's own sum read every byte of a state that is mostly zeros.
bool inflate_exact(FILE* f, inflater& d, unsigned char* in, unsigned char* window,
                   savestate_sparse* out, uint64_t raw, uint64_t compressed) {
    if (inflateValidate(&d.z, 0) != Z_OK)
        return false;
    uint64_t left = compressed, done = 0;
    unsigned char tail[4] = {};
    d.z.next_out = window;
    d.z.avail_out = static_cast<uInt>(kWindowBytes);
    for (;;) {
        if (d.z.avail_in == 0 && left > 0) {
            size_t piece = left < kInBytes ? static_cast<size_t>(left) : kInBytes;
            if (fread(in, 1, piece, f) != piece)
                return false;
            left -= piece;
            if (piece >= sizeof tail) {
                memcpy(tail, in + piece - sizeof tail, sizeof tail);
            } else {
                memmove(tail, tail + piece, sizeof tail - piece);
                memcpy(tail + sizeof tail - piece, in, piece);
            }
            d.z.next_in = in;
            d.z.avail_in = static_cast<uInt>(piece);
        }
        uInt in_before = d.z.avail_in, out_before = d.z.avail_out;
        int rc = inflate(&d.z, Z_NO_FLUSH);
        if ((rc != Z_OK && rc != Z_STREAM_END) || d.z.total_out > raw)
            return false;
        const bool moved = d.z.avail_in != in_before || d.z.avail_out != out_before;
        if (rc == Z_STREAM_END || d.z.avail_out == 0) {
            const size_t filled = kWindowBytes - d.z.avail_out;
            savestate_sparse_put(out, done, window, filled);
            done += filled;
            d.z.next_out = window;
            d.z.avail_out = static_cast<uInt>(kWindowBytes);
        }
        if (rc == Z_STREAM_END)
            break;
        if (!moved)
            return false;
    }
    const uint32_t check = uint32_t{tail[0]} << 24 | uint32_t{tail[1]} << 16 |
                           uint32_t{tail[2]} << 8 | tail[3];
    return left == 0 && d.z.avail_in == 0 && d.z.total_out == raw && check == out->check;
}

// Check 14: the file's next non-coroutine entry against the live table's.
bool matches_live(const jbx_savestate_region& e, const jbx_savestate_region* live, int live_count,
                  int* cursor, int index) {
    while (*cursor < live_count && live[*cursor].kind == JBX_REGION_CORO)
        ++*cursor;
    const jbx_savestate_region* l = *cursor < live_count ? &live[(*cursor)++] : nullptr;
    bool ok = l && l->kind == e.kind;
    if (ok && e.kind == JBX_REGION_ARENA)
        ok = e.size <= l->size && e.address == l->address;
    else if (ok && e.kind == JBX_REGION_IMAGE)
        ok = e.size == l->size && e.address == l->address;
    else if (ok && e.kind == JBX_REGION_ARAM)
        ok = e.size == l->size;
    else if (ok)
        ok = false;
    if (!ok)
        fprintf(stderr,
                "[SAVESTATE] refusing: region %d (%.*s) does not match this build's layout (file "
                "kind=%u addr=%llx size=%llu vs live kind=%u addr=%llx size=%llu)\n",
                index, static_cast<int>(sizeof e.name), e.name, e.kind, ull(e.address),
                ull(e.size), l ? l->kind : 0u, ull(l ? l->address : 0), ull(l ? l->size : 0));
    return ok;
}

// Checks 9 to 17 over the file's table.
int check_table(const jbx_savestate_header& h, const jbx_savestate_region* table) {
    jbx_savestate_region live[JBX_SAVESTATE_MAX_REGIONS];
    uint64_t live_total = 0;
    const char* why = nullptr;
    int live_count = savestate_live_regions(live, &live_total, &why);
    if (live_count < 0) {
        fprintf(stderr, "[SAVESTATE] refusing: the live regions cannot be listed (%s)\n", why);
        return -5;
    }
    int cursor = 0;
    bool seen_coro = false;
    uint32_t last_slot = 0;
    uint64_t sum = 0;
    for (uint32_t i = 0; i < h.region_count; ++i) {
        const jbx_savestate_region& e = table[i];
        const int n = static_cast<int>(sizeof e.name);
        if (e.size == 0) {
            fprintf(stderr, "[SAVESTATE] refusing: region %u (%.*s) has zero size\n", i, n, e.name);
            return -2;
        }
        if (e.kind == JBX_REGION_ARENA && e.size != h.arena_size) {
            fprintf(stderr,
                    "[SAVESTATE] refusing: the arena region is %llu bytes but the header declares "
                    "a %llu-byte arena -- the state contradicts itself\n",
                    ull(e.size), ull(h.arena_size));
            return -2;
        }
        if (e.kind == JBX_REGION_CORO) {
            if (seen_coro && e.slot <= last_slot) {
                fprintf(stderr,
                        "[SAVESTATE] refusing: coro slots are duplicate or out of order (%u after "
                        "%u)\n",
                        e.slot, last_slot);
                return -2;
            }
            void* addr = e.slot < static_cast<uint32_t>(coro_arena_slot_count())
                             ? coro_arena_slot_addr(static_cast<int32_t>(e.slot))
                             : nullptr;
            if (!addr || reinterpret_cast<uintptr_t>(addr) != e.address ||
                e.size != coro_arena_slot_size()) {
                fprintf(stderr,
                        "[SAVESTATE] refusing: coro region %u (slot %u) does not match this "
                        "process's pool layout\n",
                        i, e.slot);
                return -4;
            }
            seen_coro = true;
            last_slot = e.slot;
        } else {
            if (seen_coro) {
                fprintf(stderr, "[SAVESTATE] refusing: region table order is not ours\n");
                return -2;
            }
            if (!matches_live(e, live, live_count, &cursor, static_cast<int>(i)))
                return -4;
        }
        sum += e.size; // at most 160 x 2^64 cannot be summed blindly: stop once too large
        if (sum > JBX_SAVESTATE_MAX_RAW + 1ull)
            sum = JBX_SAVESTATE_MAX_RAW + 1ull;
    }
    while (cursor < live_count && live[cursor].kind == JBX_REGION_CORO)
        ++cursor;
    if (cursor < live_count) {
        fprintf(stderr, "[SAVESTATE] refusing: state file covers fewer regions than this build\n");
        return -4;
    }
    if (!seen_coro || table[h.region_count - 1].kind != JBX_REGION_CORO) {
        fprintf(stderr, "[SAVESTATE] refusing: state has no coroutine stack regions\n");
        return -2;
    }
    if (sum != h.raw_bytes) {
        fprintf(stderr, "[SAVESTATE] refusing: region sizes sum to %llu but header says %llu\n",
                ull(sum), ull(h.raw_bytes));
        return -2;
    }
    return 0;
}

int restore(const char* path) {
    if (!path)
        return -1;
    if (const char* why = savestate_unsafe_moment()) {
        fprintf(stderr, "[SAVESTATE] refusing: %s\n", why);
        return -5;
    }
    std::unique_ptr<FILE, file_closer> file(jbx_savestate_fopen(path, "rb"));
    if (!file)
        return -1;
    FILE* f = file.get();
    jbx_savestate_header h;
    if (fread(&h, 1, sizeof h, f) != sizeof h || memcmp(h.magic, JBX_SAVESTATE_MAGIC, 4) != 0 ||
        h.version != JBX_SAVESTATE_VERSION || h.region_count < 1 ||
        h.region_count > JBX_SAVESTATE_MAX_REGIONS)
        return -2;
    if (!memchr(h.build_id, 0, sizeof h.build_id))
        return -2;
    jbx_savestate_header live;
    savestate_live_header(&live);
    if (memcmp(live.build_id, h.build_id, sizeof h.build_id) != 0) {
        fprintf(stderr, "[SAVESTATE] refusing: state built %.*s, this exe built %s\n",
                static_cast<int>(sizeof h.build_id), h.build_id, live.build_id);
        return -3;
    }
    if (h.arena_base != live.arena_base || h.coro_pool_base != live.coro_pool_base ||
        h.coro_pool_size != live.coro_pool_size || h.anchor_address != live.anchor_address) {
        fprintf(stderr,
                "[SAVESTATE] refusing: address layout differs from capture (arena %llx vs %llx, "
                "coro %llx vs %llx, image %llx vs %llx)\n",
                ull(h.arena_base), ull(live.arena_base), ull(h.coro_pool_base),
                ull(live.coro_pool_base), ull(h.anchor_address), ull(live.anchor_address));
        return -4;
    }
    if (h.arena_size > live.arena_size) {
        fprintf(stderr,
                "[SAVESTATE] refusing: state was captured with a LARGER game arena than this run "
                "reserved (%llu MB captured vs %llu MB live) -- it was almost certainly captured "
                "with Expanded heaps ON and this run has it OFF. Loading it would leave the "
                "restored heaps pointing past the end of this process's arena, so nothing is "
                "written. Re-launch with the same Expanded-heaps setting (or JBX_ENH_HEAP_SCALE) "
                "and load it again.\n",
                ull(h.arena_size >> 20), ull(live.arena_size >> 20));
        return -4;
    }
    jbx_savestate_region table[JBX_SAVESTATE_MAX_REGIONS];
    size_t table_bytes = sizeof table[0] * h.region_count;
    if (fread(table, 1, table_bytes, f) != table_bytes)
        return -2;
    if (int rc = check_table(h, table); rc != 0)
        return rc;
    if (vrx_shadow_preflight(&h.audio_shadow) != 0) {
        fprintf(stderr, "[SAVESTATE] refusing: audio shadow is invalid or not replayable\n");
        return -2;
    }
    if (h.raw_bytes < 1 || h.raw_bytes > JBX_SAVESTATE_MAX_RAW) {
        fprintf(stderr,
                "[SAVESTATE] refusing: rawBytes %llu exceeds the bounded single-shot inflate "
                "limit\n",
                ull(h.raw_bytes));
        return -2;
    }
    if (h.compressed_bytes < 1 || h.compressed_bytes > JBX_SAVESTATE_MAX_COMPRESSED ||
        h.widescreen_bytes > JBX_SAVESTATE_MAX_WIDESCREEN) {
        fprintf(stderr, "[SAVESTATE] refusing: payload lengths are outside format limits\n");
        return -2;
    }
    sparse_buffer out(h.raw_bytes);
    buffer in(static_cast<unsigned char*>(malloc(kInBytes)));
    buffer window(static_cast<unsigned char*>(malloc(kWindowBytes)));
    inflater d;
    if (!out.open || !in || !window || inflateInit(&d.z) != Z_OK)
        return -6;
    d.started = true;
    if (!inflate_exact(f, d, in.get(), window.get(), &out.s, h.raw_bytes, h.compressed_bytes))
        return -2;
    window.reset();
    buffer blob(static_cast<unsigned char*>(malloc(h.widescreen_bytes ? h.widescreen_bytes : 1)));
    if (!blob)
        return -6;
    if (fread(blob.get(), 1, h.widescreen_bytes, f) != h.widescreen_bytes)
        return -2;
    if (fgetc(f) != EOF || ferror(f))
        return -2;
    if (jbx_savestate_crc(&h, table, blob.get(), h.widescreen_bytes) != h.crc32) {
        fprintf(stderr, "[SAVESTATE] refusing: metadata/widescreen integrity checksum mismatch\n");
        return -2;
    }
    if (!jbx_ws_snapshot_validate(blob.get(), h.widescreen_bytes)) {
        fprintf(stderr, "[SAVESTATE] refusing: malformed widescreen snapshot structure\n");
        return -2;
    }
    int64_t epoch = 0;
    if (!os_time_rebase(h.os_time, &epoch)) {
        fprintf(stderr, "[SAVESTATE] refusing: RTC tick cannot be safely rebased\n");
        return -2;
    }
    // What the commit writes back, read before any byte is copied in.
    const int32_t budget = jbx_tick_budget, no_budget = jbx_no_budget;
    jbx_heap_census_config census;
    jbx_heap_census_config_get(&census);
    fprintf(stderr,
            "[SAVESTATE] WARNING: loading trusted process memory from %s; never load an "
            "untrusted .jbxstate file\n",
            path);
    uint32_t aram_size = 0;
    void* aram = aram_fake_buffer(&aram_size);
    uint64_t file_aram = 0;
    for (uint32_t i = 0; i < h.region_count; ++i)
        if (table[i].kind == JBX_REGION_ARAM)
            file_aram = table[i].size;
    if (!aram || file_aram == 0 || file_aram != aram_size) {
        fprintf(stderr,
                "[SAVESTATE] refusing before commit: ARAM buffer unavailable or size mismatch "
                "(live=%zu file=%zu)\n",
                static_cast<size_t>(aram ? aram_size : 0), static_cast<size_t>(file_aram));
        return -4;
    }

    buffer script;
    if (keep_script()) {
        script.reset(static_cast<unsigned char*>(malloc(input_script_state_bytes())));
        if (!script)
            return -6;
        input_script_state_copy_out(script.get());
    }

    // Commit: nothing can fail from here on.
    jbx_ws_release_all();
    size_t at = 0;
    for (uint32_t i = 0; i < h.region_count; ++i) {
        void* to = table[i].kind == JBX_REGION_ARAM
                       ? aram
                       : reinterpret_cast<void*>(static_cast<uintptr_t>(table[i].address));
        savestate_sparse_copy_out(&out.s, at, to, table[i].size);
        if (table[i].kind == JBX_REGION_CORO)
            savestate_stack_restored(to, table[i].size);
        at += table[i].size;
    }
    aram_fake_buffer_set(aram);
    jbx_tick_budget = budget;
    jbx_no_budget = no_budget;
    jbx_heap_census_config_set(&census);
    dvd_files_close_all();
    os_time_base_set(epoch);
    jbx_stat_reset_after_restore();
    jbx_fi_reset();
    input_latch_reset();
    jbx_ws_snapshot_apply(blob.get(), h.widescreen_bytes);
    blob.reset();
    if (script) {
        input_script_state_copy_in(script.get());
        printf("[SAVESTATE] kept this run's input script over the state's\n");
    }
    vrx_shadow_replay(&h.audio_shadow);
    s_restored = true;
    printf("[SAVESTATE] restored %s: %u regions, %.1f MB (rehydrated aram/dvd/widescreen)\n", path,
           h.region_count, static_cast<double>(h.raw_bytes) / 1048576.0);
    fflush(stdout);
    return 0;
}
} // namespace

extern "C" int jbx_savestate_restore(const char* path) {
    return restore(path);
}

extern "C" int jbx_savestate_was_restored(void) {
    return s_restored ? 1 : 0;
}

extern "C" [[noreturn]] void jbx_exit(int status) {
    fflush(nullptr);
    // The image's writable sections hold another run's bytes: no exit handler, static
    // destructor or library teardown may run over them.
    if (s_restored)
        _exit(status);
    exit(status);
}
