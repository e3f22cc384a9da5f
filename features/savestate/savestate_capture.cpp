// Capture: the live regions compressed at level 1 straight from memory into a temporary
// file beside the target, which then replaces the target; a failure leaves the target as
// it was and no temporary file behind (unless the final replace itself failed).
#include "features/savestate/savestate.h"
#include "features/savestate/savestate_copy.h"
#include "features/savestate/savestate_live.h"
#include "features/widescreen/ws_snapshot.h"
#include "runtime/disc/dvd_files.h"
#include "runtime/host/host.h"
#include "runtime/memory/coro_arena.h"
#include "sound/audio_shadow.h"
#include "src/null/shims_manual.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <zlib.h>

namespace {
constexpr size_t kOutBytes = 1u << 20;
// zlib counts input in 32 bits: a region is fed in pieces.
constexpr uint64_t kFeedBytes = 1u << 30;
// A sanitizer build feeds the regions through a staging buffer of this size.
constexpr uint64_t kStageBytes = 1u << 20;
constexpr size_t kTempNameBytes = 560;

struct free_deleter {
    void operator()(void* p) const { free(p); }
};

// The temporary file: removed unless kept.
struct mixer_hold {
    uint8_t previous = vrx_shadow_hold();
    mixer_hold() = default;
    mixer_hold(const mixer_hold&) = delete;
    mixer_hold& operator=(const mixer_hold&) = delete;
    ~mixer_hold() { vrx_shadow_release(previous); }
};

struct temp_file {
    char path[kTempNameBytes];
    FILE* f = nullptr;
    bool keep = false;
    ~temp_file() {
        if (f)
            fclose(f);
        if (!keep && path[0])
            jbx_savestate_remove(path);
    }
};

bool write_all(FILE* f, const void* p, size_t n) {
    return fwrite(p, 1, n, f) == n;
}

// Opens a new file, never through a link and never over an existing one, readable only
// by its owner.
FILE* create_exclusive(const char* path) {
    char full[JBX_SAVESTATE_FULL_PATH_BYTES];
    if (jbx_savestate_full_path(path, full) != 0)
        return nullptr;
    int fd = open(full, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (!f)
        close(fd);
    return f;
}

struct deflater {
    z_stream z{};
    bool started = false;
    ~deflater() {
        if (started)
            deflateEnd(&z);
    }
};

// Deflates every region in table order; the stream's length, or -1.
int write_payload(FILE* f, const jbx_savestate_region* table, int count, uint64_t* out_bytes) {
    std::unique_ptr<unsigned char, free_deleter> out(static_cast<unsigned char*>(malloc(kOutBytes)));
    deflater d;
    std::unique_ptr<unsigned char, free_deleter> stage(
        kSavestateStagesRegions ? static_cast<unsigned char*>(malloc(kStageBytes)) : nullptr);
    if (!out || (kSavestateStagesRegions && !stage) || deflateInit(&d.z, 1) != Z_OK)
        return -6;
    const uint64_t feed = kSavestateStagesRegions ? kStageBytes : kFeedBytes;
    d.started = true;
    auto drain = [&](int flush) -> int {
        for (;;) {
            d.z.next_out = out.get();
            d.z.avail_out = kOutBytes;
            int rc = deflate(&d.z, flush);
            if (rc == Z_STREAM_ERROR)
                return -1;
            size_t made = kOutBytes - d.z.avail_out;
            if (made && !write_all(f, out.get(), made))
                return -1;
            if (flush == Z_FINISH) {
                if (rc == Z_STREAM_END)
                    return 0;
                if (rc != Z_OK && rc != Z_BUF_ERROR)
                    return -1;
            } else if (d.z.avail_out != 0) {
                return 0;
            }
        }
    };
    for (int i = 0; i < count; ++i) {
        auto* p = reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(table[i].address));
        for (uint64_t left = table[i].size; left > 0;) {
            uint64_t piece = left < feed ? left : feed;
            const unsigned char* in = p;
            if (kSavestateStagesRegions) {
                savestate_copy_region(stage.get(), p, piece);
                in = stage.get();
            }
            d.z.next_in = const_cast<Bytef*>(in);
            d.z.avail_in = static_cast<uInt>(piece);
            if (drain(Z_NO_FLUSH) != 0)
                return -1;
            p += piece;
            left -= piece;
        }
    }
    d.z.next_in = nullptr;
    d.z.avail_in = 0;
    if (drain(Z_FINISH) != 0)
        return -1;
    *out_bytes = d.z.total_out;
    return 0;
}

int capture(const char* path) {
    if (!path)
        return -1;
    if (!coro_arena_base()) {
        fprintf(stderr, "[SAVESTATE] refusing capture: the coroutine pool is not reserved\n");
        return -5;
    }
    if (const char* why = savestate_unsafe_moment()) {
        fprintf(stderr, "[SAVESTATE] refusing capture: %s\n", why);
        return -5;
    }
    jbx_savestate_region table[JBX_SAVESTATE_MAX_REGIONS];
    uint64_t total = 0;
    const char* why = nullptr;
    int count = savestate_live_regions(table, &total, &why);
    if (count <= 0) {
        fprintf(stderr, "[SAVESTATE] refusing capture: the live regions cannot be listed (%s)\n",
                why ? why : "none");
        return -5;
    }
    if (table[count - 1].kind != JBX_REGION_CORO) {
        fprintf(stderr, "[SAVESTATE] refusing capture: no game coroutine is live\n");
        return -5;
    }
    if (int open_files = dvd_files_open_count()) {
        fprintf(stderr,
                "[SAVESTATE] refusing capture: %d DVD file handle(s) are open and cannot be "
                "rehydrated (the table needs splitting into {key,entrynum} + a carved-out "
                "{FILE*}).\n",
                open_files);
        return -5;
    }
    jbx_savestate_header h;
    savestate_live_header(&h);
    h.region_count = static_cast<uint32_t>(count);
    h.os_time = os_time_now();
    h.raw_bytes = total;
    // The audio thread must not move voices and streams on while memory is written after
    // the shadow: the state would hold two moments of the sound, and this run would go on
    // from a later one than a load of the state does.
    const mixer_hold hold;
    if (vrx_shadow_capture(&h.audio_shadow) != 0)
        return -5;

    temp_file tmp;
    int len = snprintf(tmp.path, sizeof tmp.path, "%s.tmp.%llu", path,
                       static_cast<unsigned long long>(host_pid()));
    if (len < 0 || len >= static_cast<int>(sizeof tmp.path)) {
        tmp.path[0] = '\0';
        fprintf(stderr, "[SAVESTATE] slot path is too long to form a safe temporary name\n");
        return -1;
    }
    tmp.f = create_exclusive(tmp.path);
    if (!tmp.f) {
        tmp.path[0] = '\0'; // not ours: never remove a file this call did not create
        return -1;
    }
    if (!write_all(tmp.f, &h, sizeof h) || !write_all(tmp.f, table, sizeof table[0] * count))
        return -1;
    uint64_t compressed = 0;
    if (int rc = write_payload(tmp.f, table, count, &compressed); rc != 0)
        return rc;
    h.compressed_bytes = compressed;

    uint64_t ws_bytes = jbx_ws_snapshot_size();
    if (ws_bytes > JBX_SAVESTATE_MAX_WIDESCREEN) {
        fprintf(stderr, "[SAVESTATE] refusing capture: the widescreen snapshot is %llu bytes\n",
                static_cast<unsigned long long>(ws_bytes));
        return -5;
    }
    std::unique_ptr<unsigned char, free_deleter> blob(
        static_cast<unsigned char*>(malloc(ws_bytes ? ws_bytes : 1)));
    if (!blob)
        return -6;
    jbx_ws_snapshot_write(blob.get());
    h.widescreen_bytes = ws_bytes;
    h.crc32 = jbx_savestate_crc(&h, table, blob.get(), ws_bytes);
    if (!write_all(tmp.f, blob.get(), ws_bytes) || fseeko(tmp.f, 0, SEEK_SET) != 0 ||
        !write_all(tmp.f, &h, sizeof h))
        return -1;
    if (fflush(tmp.f) != 0 || ferror(tmp.f))
        return -1;
    FILE* f = tmp.f;
    tmp.f = nullptr;
    if (fclose(f) != 0 || host_flush_file(tmp.path) != 0)
        return -1;
    if (host_replace_file(tmp.path, path) != 0) {
        tmp.keep = true;
        fprintf(stderr,
                "[SAVESTATE] atomic replace failed -- old slot is unchanged and the new capture "
                "is intact at %s\n",
                tmp.path);
        return -1;
    }
    tmp.keep = true; // renamed: nothing left at the temporary name
    printf("[SAVESTATE] captured %s: %d regions, %.1f MB raw -> %.1f MB compressed\n", path, count,
           static_cast<double>(total) / 1048576.0, static_cast<double>(compressed) / 1048576.0);
    fflush(stdout);
    return 0;
}
} // namespace

extern "C" int jbx_savestate_capture(const char* path) {
    return capture(path);
}
