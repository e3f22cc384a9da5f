// The WAV capture: the first 30 seconds of rendered audio from the first real start,
// written once through a numbered temporary file that then replaces the target.
#include "sound/vrx.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

enum : uint32_t { CAPTURE_SECONDS = 30, CAPTURE_FRAMES = CAPTURE_SECONDS * VRX_OUT_RATE };

// Touched only by the audio thread (and by tests between runs).
struct capture_state {
    char path[VRX_PATH_MAX + 1];
    int16_t* buffer;
    uint32_t filled;
    bool set_up;
    bool finished;
};
capture_state g_cap;

void put_le16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void capture_set_up() {
    g_cap.set_up = true;
    const char* env = getenv("JBX_AUDIO_WAV_DUMP");
    if (!env || !*env)
        return;
    const size_t len = strlen(env);
    if (len > VRX_PATH_MAX) {
        fprintf(stderr, "[AUDIO] JBX_AUDIO_WAV_DUMP path too long (%zu bytes), ignoring\n", len);
        return;
    }
    memcpy(g_cap.path, env, len + 1);
    g_cap.buffer = static_cast<int16_t*>(malloc(4ull * CAPTURE_FRAMES));
    if (!g_cap.buffer) {
        fprintf(stderr,
                "[AUDIO] JBX_AUDIO_WAV_DUMP: out of memory for the %d-second capture buffer -- "
                "disabling\n",
                CAPTURE_SECONDS);
        g_cap.path[0] = 0;
        return;
    }
    printf("[AUDIO] JBX_AUDIO_WAV_DUMP active -- capturing the first %d seconds of rendered "
           "audio to \"%s\"\n",
           CAPTURE_SECONDS, g_cap.path);
    fflush(stdout);
}

void capture_finish() {
    const uint32_t samples = 2 * CAPTURE_FRAMES;
    int32_t peak = 0;
    uint64_t squares = 0;
    for (uint32_t i = 0; i < samples; ++i) {
        const int32_t v = g_cap.buffer[i];
        const int32_t a = v < 0 ? -v : v;
        if (a > peak)
            peak = a;
        squares += static_cast<uint64_t>(static_cast<int64_t>(v) * v);
    }
    const double rms = std::sqrt(static_cast<double>(squares / samples));
    if (vrx_wav_write(g_cap.path, g_cap.buffer, CAPTURE_FRAMES, VRX_OUT_RATE, 2) != 0) {
        fprintf(stderr, "[AUDIO] JBX_AUDIO_WAV_DUMP: failed to write \"%s\"\n", g_cap.path);
    } else {
        printf("[AUDIO] JBX_AUDIO_WAV_DUMP: wrote %d seconds (%u frames @ %uHz) to \"%s\" -- "
               "peak=%d (%.1f%% FS) rms=%.1f (%.1f%% FS)\n",
               CAPTURE_SECONDS, CAPTURE_FRAMES, static_cast<uint32_t>(VRX_OUT_RATE), g_cap.path,
               peak, peak * 100.0 / 32768.0, rms, rms * 100.0 / 32768.0);
        fflush(stdout);
    }
    g_cap.finished = true;
    free(g_cap.buffer);
    g_cap.buffer = nullptr;
}

} // namespace

extern "C" void vrx_wav_capture_step(const int16_t* buffer, uint32_t frames,
                                     uint8_t first_play_started) {
    if (!g_cap.set_up)
        capture_set_up();
    if (!g_cap.buffer || !g_cap.path[0] || !first_play_started || g_cap.finished)
        return;
    uint32_t take = CAPTURE_FRAMES - g_cap.filled;
    if (frames < take)
        take = frames;
    memcpy(g_cap.buffer + 2ull * g_cap.filled, buffer, 4ull * take);
    g_cap.filled += take;
    if (g_cap.filled < CAPTURE_FRAMES)
        return;
    capture_finish();
}

extern "C" void vrx_wav_capture_reset_for_test(void) {
    free(g_cap.buffer);
    g_cap = capture_state{};
}

extern "C" int32_t vrx_wav_write(const char* path, const int16_t* data, uint32_t frames,
                                 uint32_t rate, uint32_t channels) {
    if (!path || !*path || channels == 0 || channels > 32767 || rate == 0 || (frames && !data))
        return -1;
    const uint64_t byte_rate = static_cast<uint64_t>(rate) * channels * 2;
    const uint64_t data_size = static_cast<uint64_t>(frames) * channels * 2;
    if (byte_rate > 0xFFFFFFFFu || data_size + 36 > 0xFFFFFFFFu)
        return -1;
    uint8_t h[44];
    memcpy(h, "RIFF", 4);
    put_le32(h + 4, static_cast<uint32_t>(data_size + 36));
    memcpy(h + 8, "WAVEfmt ", 8);
    put_le32(h + 16, 16);
    put_le16(h + 20, 1);
    put_le16(h + 22, channels);
    put_le32(h + 24, rate);
    put_le32(h + 28, static_cast<uint32_t>(byte_rate));
    put_le16(h + 32, channels * 2);
    put_le16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    put_le32(h + 40, static_cast<uint32_t>(data_size));

    char target[HOST_PATH_MAX_UNITS * 4];
    if (host_wide_path(path, target, sizeof target) != 0)
        return -1;
    for (unsigned i = 0; i < 32; ++i) {
        char name[VRX_PATH_MAX + 16];
        const int n = snprintf(name, sizeof name, "%s.tmp.%02u", path, i);
        if (n < 0 || static_cast<size_t>(n) >= sizeof name)
            return -1;
        char full[HOST_PATH_MAX_UNITS * 4];
        if (host_wide_path(name, full, sizeof full) != 0)
            continue;
        // Exclusive creation: a name someone else holds is never written through.
        const int fd = open(full, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        FILE* f = fdopen(fd, "wb");
        if (!f) {
            close(fd);
            unlink(full);
            return -1;
        }
        bool ok = fwrite(h, 1, sizeof h, f) == sizeof h;
        if (ok && data_size)
            ok = fwrite(data, 1, data_size, f) == data_size;
        ok = fflush(f) == 0 && !ferror(f) && ok;
        ok = fclose(f) == 0 && ok;
        if (ok && host_replace_file(full, target) == 0)
            return 0;
        unlink(full);
        return -1;
    }
    return -1;
}
