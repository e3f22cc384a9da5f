// The frame-dump burst: armed at the first present or by an automation event, then one
// raw file a kept present ("f%06d.jfd", a 96-byte header and the pixels) and a line of
// "index.csv" for each. Every error ends the burst; a missing index is tried again.
#include "features/framedump/framedump.h"

#include "features/features.h"
#include "graphics/frame/debug_capture.h"
#include "graphics/prism.h"
#include "runtime/frame/run_state.h"
#include "runtime/host/host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum : int32_t { kNotRead, kDisabled, kEnabled };
constexpr size_t kHeaderBytes = 96;
constexpr size_t kPathMax = 1023;
constexpr uint64_t kScaledPixelsMax = 0x10000000;

struct pixel_buffer {
    uint8_t* bytes;
    size_t capacity;
};

struct dump_state {
    int32_t config;
    jbx_framedump_settings s;
    bool armed, finished;
    int32_t delay_left;
    uint32_t stride_counter;
    uint32_t present_index;
    uint32_t sequence;
    FILE* index;
    pixel_buffer readback, scaled;
    jbx_framedump_capture_fn capture;
};
dump_state g;

jbx_framedump_capture_fn capture_fn() {
    return g.capture ? g.capture : prism_gx_debug_capture_present_frame;
}

bool grow(pixel_buffer* b, size_t bytes) {
    if (b->capacity >= bytes)
        return true;
    void* p = realloc(b->bytes, bytes);
    if (!p)
        return false;
    b->bytes = static_cast<uint8_t*>(p);
    b->capacity = bytes;
    return true;
}

void release(pixel_buffer* b) {
    free(b->bytes);
    *b = {};
}

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// The folder and a file name joined by one separator; false when over kPathMax.
bool join(const char* dir, const char* name, char (&out)[kPathMax + 1]) {
    const size_t n = strlen(dir);
    const bool dir_ends = n > 0 && is_separator(dir[n - 1]);
    const bool name_starts = is_separator(name[0]);
    if (dir_ends && name_starts)
        ++name;
    const char* sep = dir_ends || name_starts ? "" : "/";
    const int len = snprintf(out, sizeof out, "%s%s%s", dir, sep, name);
    return len >= 0 && static_cast<size_t>(len) <= kPathMax;
}

// Opens for writing (created or truncated), never through a link; -1 when refused.
int open_output(const char* path) {
    char native[HOST_PATH_MAX_UNITS * 4];
    if (host_wide_path(path, native, sizeof native) != 0)
        return -1;
    return open(native, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool write_all(int fd, const uint8_t* bytes, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, bytes, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        bytes += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

void open_index() {
    char path[kPathMax + 1];
    if (!join(g.s.dir, "index.csv", path))
        return;
    const int fd = open_output(path);
    if (fd < 0)
        return;
    g.index = fdopen(fd, "w");
    if (!g.index) {
        close(fd);
        return;
    }
    fputs("seq,present_index,tick,wall_ns,replay,width,height,src_width,src_height,crop_x,crop_y,"
          "crop_w,crop_h,downscale,format\n",
          g.index);
}

struct frame_info {
    uint32_t width, height;
    int32_t format;
    uint32_t replay;
    int64_t tick;
    uint64_t wall_ns;
    uint32_t src_width, src_height, crop_w, crop_h;
};

void put32(uint8_t* at, uint32_t v) {
    memcpy(at, &v, 4);
}
void put64(uint8_t* at, uint64_t v) {
    memcpy(at, &v, 8);
}

void build_header(const frame_info& f, uint8_t (&h)[kHeaderBytes]) {
    memset(h, 0, sizeof h);
    memcpy(h, "JBXFDUMP", 8);
    put32(h + 8, 1);
    put32(h + 12, f.width);
    put32(h + 16, f.height);
    put32(h + 20, 4);
    put32(h + 24, static_cast<uint32_t>(f.format));
    put32(h + 28, g.sequence);
    put32(h + 32, g.present_index);
    h[36] = static_cast<uint8_t>(f.replay);
    put64(h + 40, static_cast<uint64_t>(f.tick));
    put64(h + 48, f.wall_ns);
    put32(h + 56, f.src_width);
    put32(h + 60, f.src_height);
    put32(h + 64, static_cast<uint32_t>(g.s.crop_x));
    put32(h + 68, static_cast<uint32_t>(g.s.crop_y));
    put32(h + 72, f.crop_w);
    put32(h + 76, f.crop_h);
    put32(h + 80, static_cast<uint32_t>(g.s.downscale));
}

// Keeps the top-left pixel of every n x n block; false when the result is too large.
bool downscale(const frame_info& crop, uint32_t n, uint32_t* w, uint32_t* h) {
    const uint64_t sw = (uint64_t{crop.crop_w} + n - 1) / n;
    const uint64_t sh = (uint64_t{crop.crop_h} + n - 1) / n;
    if (sw > UINT32_MAX || sh > UINT32_MAX || sw * sh > kScaledPixelsMax ||
        !grow(&g.scaled, static_cast<size_t>(sw * sh * 4)))
        return false;
    const uint8_t* src = g.readback.bytes;
    uint8_t* dst = g.scaled.bytes;
    for (uint64_t j = 0; j < sh; ++j)
        for (uint64_t i = 0; i < sw; ++i)
            memcpy(dst + (j * sw + i) * 4, src + ((j * n) * crop.crop_w + i * n) * 4, 4);
    *w = static_cast<uint32_t>(sw);
    *h = static_cast<uint32_t>(sh);
    return true;
}

void write_index_line(const frame_info& f) {
    if (!g.index)
        return;
    fprintf(g.index, "%d,%u,%ld,%llu,%d,%u,%u,%u,%u,%d,%d,%u,%u,%d,%u\n",
            static_cast<int>(g.sequence), g.present_index, static_cast<long>(f.tick),
            static_cast<unsigned long long>(f.wall_ns), static_cast<int>(f.replay), f.width,
            f.height, f.src_width, f.src_height, g.s.crop_x, g.s.crop_y, f.crop_w, f.crop_h,
            g.s.downscale, static_cast<uint32_t>(f.format));
    // Every line reaches the file at once: an exit that skips the stream's flush keeps it.
    fflush(g.index);
}

// Writes one frame from the readback buffer; false when the burst has ended.
bool write_frame(frame_info f) {
    const uint8_t* pixels = g.readback.bytes;
    f.width = f.crop_w;
    f.height = f.crop_h;
    if (g.s.downscale > 1) {
        if (!downscale(f, static_cast<uint32_t>(g.s.downscale), &f.width, &f.height)) {
            printf("[FRAMEDUMP] downscale of %ux%u by %d failed -- stopping the burst\n", f.crop_w,
                   f.crop_h, g.s.downscale);
            jbx_framedump_finish("downscale failure");
            return false;
        }
        pixels = g.scaled.bytes;
    }
    f.wall_ns = static_cast<uint64_t>(host_monotonic_ns());
    if (!g.index)
        open_index();
    char name[32], path[kPathMax + 1];
    snprintf(name, sizeof name, "f%06u.jfd", g.sequence);
    if (!join(g.s.dir, name, path)) {
        jbx_framedump_finish("output path too long");
        return false;
    }
    const int fd = open_output(path);
    if (fd < 0) {
        printf("[FRAMEDUMP] cannot open '%s' for writing -- stopping the burst\n", path);
        jbx_framedump_finish("output open failure");
        return false;
    }
    uint8_t header[kHeaderBytes];
    build_header(f, header);
    const size_t bytes = size_t{f.width} * f.height * 4;
    if (!write_all(fd, header, sizeof header) || !write_all(fd, pixels, bytes)) {
        close(fd);
        printf("[FRAMEDUMP] short write on '%s' (disk full?) -- stopping the burst\n", path);
        jbx_framedump_finish("short write");
        return false;
    }
    close(fd);
    write_index_line(f);
    ++g.sequence;
    if (g.sequence == 1) {
        printf("[FRAMEDUMP] first frame captured: %ux%u (crop %ux%u at %d,%d of %ux%u, /%d) "
               "fmt=%u -> %s\n",
               f.width, f.height, f.crop_w, f.crop_h, g.s.crop_x, g.s.crop_y, f.src_width,
               f.src_height, g.s.downscale, static_cast<uint32_t>(f.format), path);
        fflush(stdout);
    }
    return true;
}

} // namespace

extern "C" int32_t jbx_framedump_config(void) {
    if (g.config == kNotRead) {
        g.config = jbx_framedump_read_settings(&g.s) ? kEnabled : kDisabled;
        if (g.config == kEnabled) {
            // The dump reads the picture from its own target.
            prism_set_draw_to_surface(false);
            g.armed = g.s.trigger[0] == '\0';
            g.delay_left = g.s.delay;
        }
    }
    const int32_t on = g.config == kEnabled ? 1 : 0;
    return on && jbx_lever_value(JBX_LEVER_FRAMEDUMP, on) == 1 ? 1 : 0;
}

extern "C" int32_t jbx_framedump_active(void) {
    return jbx_framedump_config() && g.armed && !g.finished ? 1 : 0;
}

extern "C" void jbx_framedump_trigger(const char* text) {
    if (!jbx_framedump_config() || !text || g.armed || g.finished || !g.s.trigger[0])
        return;
    if (!strstr(text, g.s.trigger))
        return;
    g.armed = true;
    printf("[FRAMEDUMP] ARMED by '%s' (matched trigger '%s') at tick %ld, present %u -- "
           "capturing %d frames\n",
           text, g.s.trigger, static_cast<long>(static_cast<int32_t>(vi_retrace_count())),
           g.present_index, g.s.count);
    fflush(stdout);
}

extern "C" void jbx_framedump_present(int replay) {
    if (!jbx_framedump_config())
        return;
    ++g.present_index;
    if (!g.armed || g.finished)
        return;
    if (g.delay_left > 0) {
        --g.delay_left;
        return;
    }
    if (g.s.stride > 1 && g.stride_counter++ % static_cast<uint32_t>(g.s.stride) != 0)
        return;
    const jbx_framedump_capture_fn capture = capture_fn();
    const uint32_t x = static_cast<uint32_t>(g.s.crop_x), y = static_cast<uint32_t>(g.s.crop_y);
    const uint32_t w = static_cast<uint32_t>(g.s.crop_w), h = static_cast<uint32_t>(g.s.crop_h);
    frame_info f{};
    int32_t format = 0;
    auto read = [&](uint8_t* into, size_t capacity) {
        return capture(into, static_cast<uint32_t>(capacity), x, y, w, h, &f.src_width,
                       &f.src_height, &f.crop_w, &f.crop_h, &format);
    };
    // One call reads the crop when the buffer is large enough already (every frame of a
    // burst after the first); a result above the capacity is the size it needs.
    uint32_t got = read(g.readback.bytes, g.readback.capacity);
    bool failed = false;
    if (got == 0 && g.readback.capacity > 0) {
        // No frame to capture, or the readback failed: the size alone tells them apart.
        got = read(nullptr, 0);
        failed = got != 0 && got <= g.readback.capacity;
    }
    if (!failed) {
        if (got == 0 || f.crop_w == 0 || f.crop_h == 0)
            return;
        if (got > g.readback.capacity) {
            if (!grow(&g.readback, got)) {
                jbx_framedump_finish("out of memory sizing the readback buffer");
                return;
            }
            failed = read(g.readback.bytes, g.readback.capacity) == 0;
        }
    }
    if (failed) {
        printf("[FRAMEDUMP] readback failed at present %u -- stopping the burst\n",
               g.present_index);
        jbx_framedump_finish("readback failure");
        return;
    }
    f.format = format;
    f.replay = replay ? 1 : 0;
    f.tick = static_cast<int32_t>(vi_retrace_count());
    if (write_frame(f) && g.sequence >= static_cast<uint32_t>(g.s.count))
        jbx_framedump_finish("count reached");
}

extern "C" void jbx_framedump_finish(const char* reason) {
    jbx_framedump_config();
    if (g.config != kEnabled || g.finished)
        return;
    g.finished = true;
    if (g.index) {
        fclose(g.index);
        g.index = nullptr;
    }
    release(&g.readback);
    release(&g.scaled);
    printf("[FRAMEDUMP] burst finished (%s): %d frames in '%s'\n", reason ? reason : "",
           static_cast<int>(g.sequence), g.s.dir);
    fflush(stdout);
}

extern "C" void jbx_framedump_set_capture(jbx_framedump_capture_fn capture) {
    g.capture = capture;
}

extern "C" void jbx_framedump_reset_for_test(void) {
    if (g.index)
        fclose(g.index);
    release(&g.readback);
    release(&g.scaled);
    const jbx_framedump_capture_fn capture = g.capture;
    g = {};
    g.capture = capture;
}
