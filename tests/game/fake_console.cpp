#include "tests/game/fake_console.h"

#include "runtime/memory/arena.h"
#include "runtime/disc/dvd_files.h"
#include "runtime/frame/frame_boundary.h"
#include "src/game/game_main.h"
#include "src/game/overlay.h"

#include <cstring>
#include <string>

namespace {
fake::console g_console;
vi_retrace_callback g_pre;
vi_retrace_callback g_post;
alignas(64) unsigned char g_arena[192u << 20];

void note(const char* name) {
    if (g_console.tracing)
        g_console.trace.emplace_back(name);
}
void note_arg(const char* name, long arg) {
    if (g_console.tracing)
        g_console.trace.push_back(std::string(name) + "(" + std::to_string(arg) + ")");
}
} // namespace

namespace fake {
console& get() {
    return g_console;
}

void reset() {
    // The boot resolves the data archives: the build's synthetic content pack has them.
    static const std::string pack = JBX_CONTENT_PACK_DIR;
    static bool rooted =
        dvd_files_set_root((pack + "/files").c_str(), (pack + "/sys/fst.bin").c_str()) == 0;
    (void)rooted;
    g_console = console{};
    for (auto& p : g_console.pads) {
        memset(&p, 0, sizeof p);
        p.err = PAD_ERR_NO_CONTROLLER;
    }
}

void retrace() {
    if (g_pre)
        g_pre(g_console.tick);
    if (g_post)
        g_post(g_console.tick);
    ++g_console.tick;
}

void run_game_main() {
    try {
        GameMain();
    } catch (const stop_loop&) {
    }
}

void fresh_arena() {
    OSSetArenaLo(g_arena);
    OSSetArenaHi(g_arena + sizeof g_arena);
}
} // namespace fake

// The frame boundary, the retrace counter and the PAD layer.
extern "C" {
vi_retrace_callback __real_vi_set_pre_retrace_callback(vi_retrace_callback cb);
vi_retrace_callback __real_vi_set_post_retrace_callback(vi_retrace_callback cb);

void __wrap_jbx_frame_boundary(void) {
    note("jbx_frame_boundary");
    fake::retrace();
    ++g_console.boundaries;
    if (g_console.on_boundary)
        g_console.on_boundary(g_console.boundaries);
    if (g_console.boundaries == g_console.stop_after)
        throw fake::stop_loop{};
}
vi_retrace_callback __wrap_vi_set_pre_retrace_callback(vi_retrace_callback cb) {
    g_pre = cb;
    return __real_vi_set_pre_retrace_callback(cb);
}
vi_retrace_callback __wrap_vi_set_post_retrace_callback(vi_retrace_callback cb) {
    g_post = cb;
    return __real_vi_set_post_retrace_callback(cb);
}
uint32_t __wrap_vi_retrace_count(void) {
    note("vi_retrace_count");
    return g_console.tick;
}
uint32_t __wrap_vi_field_parity(void) {
    return g_console.tick & 1;
}
int32_t __wrap_widescreen_render_width(void) {
    note("widescreen_render_width");
    return g_console.widescreen_width;
}
uint32_t __wrap_read_pad_with_bindings(PadStatus pads[4]) {
    memcpy(pads, g_console.pads, sizeof g_console.pads);
    return 0;
}
void __wrap_PADClampRound(PadStatus*) {}
int32_t __wrap_PADResetPorts(uint32_t bits) {
    g_console.resets.push_back(bits);
    return 1;
}
void __wrap_PADRumbleControl(int32_t port, uint32_t command) {
    g_console.rumble.push_back({port, command});
}
int64_t __real_OSGetTime(void);
int64_t __wrap_OSGetTime(void) {
    return g_console.os_time >= 0 ? g_console.os_time : __real_OSGetTime();
}
uint32_t __wrap_SIProbe(int32_t port) {
    return port >= 0 && port < 4 ? g_console.si_probe[port] : 0;
}
}

// Traced callees: recorded, then run.
#define TRACE_VOID(name)                                                                           \
    extern "C" void __real_##name(void);                                                           \
    extern "C" void __wrap_##name(void) {                                                          \
        note(#name);                                                                               \
        __real_##name();                                                                           \
    }
#define TRACE_VOID_ARG(name, type)                                                                 \
    extern "C" void __real_##name(type);                                                           \
    extern "C" void __wrap_##name(type a) {                                                        \
        note_arg(#name, static_cast<long>(a));                                                     \
        __real_##name(a);                                                                          \
    }

TRACE_VOID(OSInit)
TRACE_VOID(DVDInit)
TRACE_VOID(VIInit)
TRACE_VOID(PADInit)
TRACE_VOID_ARG(PADSelectSpec, uint32_t)
// The per-retrace services the pad read callback steps, recorded apart from the trace.
#define RETRACE_STEP(name)                                                                         \
    extern "C" void __real_##name(void);                                                           \
    extern "C" void __wrap_##name(void) {                                                          \
        g_console.retrace_steps.emplace_back(#name);                                               \
        __real_##name();                                                                           \
    }
RETRACE_STEP(vrx_tick)
RETRACE_STEP(KyMCAlarmSet)
TRACE_VOID(VIFlush)
TRACE_VOID(KyMemHeapsInit)
TRACE_VOID(KyAudInit)
TRACE_VOID(KyAramInit)
TRACE_VOID(KyPrcListReset)
TRACE_VOID(KyPadInit)
TRACE_VOID(GwInit)
TRACE_VOID(KyPrintInit)
TRACE_VOID(KyDataInit)
TRACE_VOID(KySprInit)
TRACE_VOID(Ky3DInit)
TRACE_VOID(KyPerfInit)
TRACE_VOID(KyWipeInit)
TRACE_VOID(KyMCInit)
TRACE_VOID(KyPerfZero)
TRACE_VOID(KyFrameBegin)
TRACE_VOID(Ky3DFrameStart)
TRACE_VOID(KyPadRead)
TRACE_VOID(KyPrintClear)
TRACE_VOID(MgSeqExec)
TRACE_VOID(Ky3DExec)
TRACE_VOID(KySprOrderBuild)
TRACE_VOID(KySprDrawSetup)
TRACE_VOID(KySprExec)
TRACE_VOID(KyDvdErrorCheck)
TRACE_VOID(KyWipeExec)
TRACE_VOID(KyPrintDraw)
TRACE_VOID(vrxMusFdoutEnd)
TRACE_VOID_ARG(KySaveEnableSet, int32_t)
TRACE_VOID_ARG(KyPerfBegin, int32_t)
TRACE_VOID_ARG(KyPerfEnd, int32_t)
TRACE_VOID_ARG(KyPrcRunAll, int32_t)
TRACE_VOID_ARG(KySprLayerDraw, int32_t)
TRACE_VOID_ARG(KyFrameEnd, uint32_t)

extern "C" {
void __real_VIConfigure(const render_mode_record* mode);
void __wrap_VIConfigure(const render_mode_record* mode) {
    note_arg("VIConfigure", mode->fb_width);
    __real_VIConfigure(mode);
}
GXFifoObj* __real_GXInit(void* base, uint32_t size);
GXFifoObj* __wrap_GXInit(void* base, uint32_t size) {
    note_arg("GXInit", size);
    return __real_GXInit(base, size);
}
void __real_GXCopyDisp(void* dest, uint8_t clear);
void __wrap_GXCopyDisp(void* dest, uint8_t clear) {
    note("GXCopyDisp");
    __real_GXCopyDisp(dest, clear);
}
void __real_KyFaultScreenInit(const render_mode_record* mode);
void __wrap_KyFaultScreenInit(const render_mode_record* mode) {
    note("KyFaultScreenInit");
    __real_KyFaultScreenInit(mode);
}
void __real_KyFaultFrameBufferSet(int32_t slot, void* buffer);
void __wrap_KyFaultFrameBufferSet(int32_t slot, void* buffer) {
    note_arg("KyFaultFrameBufferSet", slot);
    __real_KyFaultFrameBufferSet(slot, buffer);
}
void __real_KySoftResetThreadCreate(const render_mode_record* mode, void* a, void* b);
void __wrap_KySoftResetThreadCreate(const render_mode_record* mode, void* a, void* b) {
    note("KySoftResetThreadCreate");
    __real_KySoftResetThreadCreate(mode, a, b);
}
int32_t __real_KySoftResetCheck(void);
int32_t __wrap_KySoftResetCheck(void) {
    note("KySoftResetCheck");
    return __real_KySoftResetCheck();
}
uint32_t __real_KyRand(void);
uint32_t __wrap_KyRand(void) {
    note("KyRand");
    return __real_KyRand();
}
uint8_t __real_KyRandByte(void);
uint8_t __wrap_KyRandByte(void) {
    note("KyRandByte");
    return __real_KyRandByte();
}
void* __real_KyCardInit(void);
void* __wrap_KyCardInit(void) {
    note("KyCardInit");
    return __real_KyCardInit();
}
int32_t __real_KyPerfCreate(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
int32_t __wrap_KyPerfCreate(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    note(("KyPerfCreate " + std::string(name)).c_str());
    return __real_KyPerfCreate(name, r, g, b, a);
}
void __real_omOvlSysInit(int16_t priority, const OMOVLTBL* table, int32_t count, int32_t first);
void __wrap_omOvlSysInit(int16_t priority, const OMOVLTBL* table, int32_t count, int32_t first) {
    note_arg("omOvlSysInit", first);
    __real_omOvlSysInit(priority, table, count, first);
}
}
