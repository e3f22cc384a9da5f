// The motion leak test, run once a tick by the tick watchdog: a stand-alone motion file
// loaded into the model heap, made a motion, the motion killed and the file's blocks
// freed, with the heap's used bytes and blocks logged around every cycle.
#include "features/leaktest/leaktest.h"

#include "features/features.h"
#include "runtime/frame/run_state.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/data.h"
#include "src/game/scene3d/motion.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum class state { not_read, disabled, armed, done };
constexpr uint32_t kTag = 0x4D4C544B;
constexpr int32_t kDefaultStart = 600, kDefaultCycles = 32, kCyclesMax = 100000;

struct leaktest_state {
    state st;
    jbx_leaktest_settings s;
    int32_t cycle;
    int32_t base_used, base_blocks;
    bool archive_was_open;
};
leaktest_state g;

void fail(const char* line) {
    fputs(line, stderr);
    fflush(stderr);
    g.st = state::disabled;
}

void read_settings() {
    g.st = state::disabled;
    const char* text = getenv("JBX_MOTION_LEAKTEST");
    if (!text || !*text)
        return;
    if (!jbx_leaktest_parse(text, &g.s)) {
        fprintf(stderr,
                "[MOTION-LEAKTEST] invalid JBX_MOTION_LEAKTEST value \"%s\" (want "
                "dataNumHex[,startTick[,cycles]]) -- disabled\n",
                text);
        fflush(stderr);
        return;
    }
    g.st = state::armed;
    printf("[MOTION-LEAKTEST] armed: dataNum=0x%06x startTick=%ld cycles=%d (one real "
           "Ky3DMotionCreate/Ky3DMotionKill cycle per tick)\n",
           g.s.data_num, static_cast<long>(g.s.start_tick), g.s.cycles);
    fflush(stdout);
}

void run_cycle(long tick) {
    const int32_t u0 = jbx_heap_used(HEAP_MODEL), b0 = jbx_heap_block_count(HEAP_MODEL);
    void* file = KyDataSelHeapReadNum(g.s.data_num, kTag, HEAP_MODEL);
    if (!file) {
        fprintf(stderr, "[MOTION-LEAKTEST] KyDataSelHeapReadNum(0x%06x) returned NULL -- disabled "
                        "(no verdict)\n",
                g.s.data_num);
        fflush(stderr);
        g.st = state::disabled;
        return;
    }
    const int16_t motion = Ky3DMotionCreate(file);
    if (motion < 0) {
        KyMemDirectFreeNum(HEAP_MODEL, kTag);
        fail("[MOTION-LEAKTEST] Ky3DMotionCreate failed (motion slots exhausted?) -- disabled "
             "(no verdict)\n");
        return;
    }
    if (!Ky3DMotionKill(motion)) {
        fprintf(stderr, "[MOTION-LEAKTEST] Ky3DMotionKill(%d) refused -- disabled (no verdict)\n",
                motion);
        fflush(stderr);
        g.st = state::disabled;
        return;
    }
    KyMemDirectFreeNum(HEAP_MODEL, kTag);
    const int32_t u1 = jbx_heap_used(HEAP_MODEL), b1 = jbx_heap_block_count(HEAP_MODEL);
    ++g.cycle;
    printf("[MOTION-LEAKTEST] cycle=%d/%d tick=%ld HEAP_MODEL used=%d->%d (%+d B) "
           "blocks=%d->%d (%+d)\n",
           g.cycle, g.s.cycles, tick, u0, u1, u1 - u0, b0, b1, b1 - b0);
    fflush(stdout);
    if (g.cycle == 1)
        g.base_used = u1, g.base_blocks = b1;
    if (g.cycle < g.s.cycles)
        return;
    const int32_t used = u1 - g.base_used, blocks = b1 - g.base_blocks;
    printf("[MOTION-LEAKTEST] verdict: steady-state net over cycles 2..%d: %+d B, %+d block(s) "
           "-- %s\n",
           g.s.cycles, used, blocks, used != 0 || blocks != 0 ? "LEAK" : "ZERO-GROWTH");
    fflush(stdout);
    if (!g.archive_was_open)
        KyDataClose(g.s.data_num);
    g.st = state::done;
}

// A decimal field up to the next comma; false when it is empty.
bool decimal_field(const char* p, long* out) {
    if (*p == ',' || *p == '\0')
        return false;
    *out = strtol(p, nullptr, 10);
    return true;
}

} // namespace

extern "C" int32_t jbx_leaktest_parse(const char* text, jbx_leaktest_settings* out) {
    *out = {0, kDefaultStart, kDefaultCycles};
    if (!text)
        return 0;
    const char* p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    if (!isxdigit(static_cast<unsigned char>(*p)))
        return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long num = strtoul(p, &end, 16);
    if (errno == ERANGE || num == 0 || num > UINT32_MAX || (*end != '\0' && *end != ','))
        return 0;
    out->data_num = static_cast<uint32_t>(num);
    if (*end != ',')
        return 1;
    p = end + 1;
    long v = 0;
    if (decimal_field(p, &v) && v > 0 && v <= INT32_MAX)
        out->start_tick = static_cast<int32_t>(v);
    const char* comma = strchr(p, ',');
    if (comma && decimal_field(comma + 1, &v) && v >= 1 && v <= kCyclesMax)
        out->cycles = static_cast<int32_t>(v);
    return 1;
}

extern "C" void jbx_motion_leak_test(void) {
    if (g.st == state::disabled || g.st == state::done)
        return;
    if (g.st == state::not_read) {
        read_settings();
        if (g.st != state::armed)
            return;
    }
    const long tick = static_cast<long>(vi_retrace_count());
    if (tick < g.s.start_tick || !jbx_heap_handle(HEAP_MODEL))
        return;
    if (g.cycle == 0)
        g.archive_was_open = KyDataWorkIndexGet(g.s.data_num) >= 0;
    run_cycle(tick);
}

extern "C" void jbx_motion_leak_test_reset_for_test(void) {
    g = {};
}
