// The microphone library. Its setting lives in bits 6-7 of the common settings byte;
// only KYMC_FLAG_USE opens the engine, and with the port's answers (the probe finds no
// device) the library runs its no-microphone path: open with a result ring, no engine,
// no contexts, recognition processes whose callback is never called.
#include "src/game/mic.h"

#include "runtime/disc/dvd.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/sysobj.h"
#include "src/game/window.h"
#include "src/game/wipe.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

KYMCWORK KyMCWork;

namespace {
constexpr uint32_t kTag = 0x30000000;
constexpr int32_t kParam9 = 4000;
constexpr uint32_t kSampleBytes = 12288, kM2SBytes = 256;

KYMCWORK& w = KyMCWork;

int32_t mic_field() {
    return (GwCommon.settings >> 6) & 3;
}
void mic_field_set(int32_t v) {
    GwCommon.settings = static_cast<uint8_t>((GwCommon.settings & 0x3F) | ((v & 3) << 6));
}

// Milliseconds since a tick count, as the console clock gives them.
int64_t ms_since(int64_t start) {
    uint32_t per_ms = os_bus_clock / 4000;
    return per_ms ? (OSGetTick() - start) / per_ms : 0;
}

// Probes while the device answers busy, for at most 500 ms; -1 on timeout.
int32_t probe(int32_t channel) {
    int64_t start = OSGetTick();
    while (ms_since(start) < 500) {
        int32_t r = MICProbeEx(channel);
        if (r != -1)
            return r;
    }
    return -1;
}

void ring_append(int16_t stat) {
    // A closed library has no ring to write into.
    if (!w.ring)
        return;
    KYMCRESULT& r = w.ring[w.writeCount];
    memset(&r, 0, sizeof r);
    r.stat = stat;
    r.word = -1;
    if (w.writeCount < KYMC_RING_MAX - 1)
        ++w.writeCount;
}

// Hands the next result (or an empty one when the ring is read up) to the callback.
void deliver(KyMCCallback cb) {
    if (!w.resultPending || !cb)
        return;
    KYMCRESULT copy;
    if (w.ring && w.readIndex < w.writeCount) {
        copy = w.ring[w.readIndex];
        ++w.readIndex;
    } else {
        memset(&copy, 0, sizeof copy);
        copy.stat = KYMC_STAT_STOP;
        copy.word = -1;
    }
    cb(&copy, w.readIndex);
    w.resultPending = 0;
}

// The library's memory and pointers are gone: it counts as closed.
void forget_memory() {
    KyMemDirectFreeNum(HEAP_HEAP, kTag);
    KyMemDirectFreeNum(HEAP_MODEL, kTag);
    w.context = nullptr;
    w.ring = nullptr;
    w.wordList = nullptr;
    w.m2sBuffer = w.sampleBuffer = w.language = nullptr;
    w.threadStack = nullptr;
}

void terminate(KYPROCESS*& p) {
    if (p)
        KyPrcTerminate(p);
    p = nullptr;
}

void speaker_swap() {
    if (w.speaker == -1)
        return;
    if (!w.speakerBase && gsapi_EngineSessionDataExport() != 0)
        sdk_report_printf("Reset Session Export >>>%x\n", 0);
    if (w.speakerPrev >= 0 && w.speakerPrev < 4) {
        if (w.speakerProfile[w.speakerPrev])
            gsapi_EngineSessionDataFree();
        if (gsapi_EngineSessionDataExport() != 0)
            sdk_report_printf("Session Export >>>%x:%x\n", w.speakerPrev, 0);
    }
    w.speakerPrev = w.speaker;
    if (gsapi_EngineSessionDataImport() != 0)
        sdk_report_printf("Session Import >>>%x:%x\n", w.speaker, 0);
    if (w.speaker >= 0 && w.speaker < 4)
        w.speakerFail[w.speaker] = 0;
}

void thread_stop() {
    // The console thread calls start nothing here: the wait returns at once.
    OSSendMessage(reinterpret_cast<OSMessageQueue*>(w.threadQueue), reinterpret_cast<void*>(2), 0);
    w.engineState = 3;
}

// Reads a whole disc file into a tag-0x30000000 block of heap 0; null when it fails.
void* read_tagged(const char* path) {
    DVDFileInfo file;
    if (!DVDOpen(path, &file))
        return nullptr;
    uint32_t length = file.length;
    void* buf = KyMemDirectMallocNum(HEAP_HEAP, (length + 31) & ~31u, kTag);
    if (buf && length &&
        DVDReadPrio(&file, buf, static_cast<int32_t>((length + 31) & ~31u), 0) < 0) {
        KyMemDirectFree(buf);
        buf = nullptr;
    }
    DVDClose(&file);
    return buf;
}

// The engine's language file of a game language; languages 6 and 7 have none.
const char* language_file(int32_t language) {
    static const char* const kFiles[6] = {
        "/mic/lng/asr16v220_jpj200_float_4b.lng", "/mic/lng/asr16v220_enu300_float_4b.lng",
        "/mic/lng/asr16v220_enu300_float_4b.lng", "/mic/lng/asr16v220_enu300_float_4b.lng",
        "/mic/lng/asr16v220_enu300_float_4b.lng", "/mic/lng/asr16v220_enu300_float_4b.lng"};
    return language >= 0 && language < 6 ? kFiles[language] : nullptr;
}

bool overlay_in(std::initializer_list<int32_t> list) {
    int32_t now = omCurrentOvlGet();
    for (int32_t o : list)
        if (o == now)
            return true;
    return false;
}

// The backdrop behind the lost-microphone message, in a group of its own; -1 when the
// picture or a sprite cannot be had.
int16_t backdrop_create() {
    void* data = KyDataRead(0xF20033);
    if (!data)
        return -1;
    KYANM* anim = KySprAnimRead(data);
    int16_t grp = KySprGrpCreate(1);
    int16_t s = grp >= 0 ? KySprCreate(anim, 30000, 0) : -1;
    if (s < 0) {
        KySprAnimKill(anim); // no sprite holds it: this frees the picture
        KySprGrpKill(grp);
        return -1;
    }
    KySprGrpMemberSet(grp, 0, s);
    KySprPosSet(grp, 0, 288.0f, 240.0f);
    KySprScaleSet(grp, 0, 20.0f, 20.0f);
    KySprTPLvlSet(grp, 0, 0.9f);
    KySprAttrSet(grp, 0, KYSPR_ATTR_NOPAUSE);
    return grp;
}

// The lost-microphone screen: the game pauses behind a message until A mounts it again.
// Only its own pause is undone: a system pause, a sprite pause or a switched-off pause
// handling that were there before stay as they were.
void lost_microphone() {
    bool was_paused = omSysPauseCheck() != 0;
    int32_t pause_enable = omSysPauseEnableGet();
    int32_t spr_paused = KySprPause;
    // The engine stopped with the microphone; recognition that ran starts again.
    bool recognising = w.mode == 2 && w.contextNow >= 0;
    KyMCCallback callback = w.resultCB;
    omSysPauseEnable(0);
    omObjAllStop(1);
    KyPrcPauseGroupA(1);
    Ky3DPauseSet(1);
    KySprPauseSet(1);
    KyPadRumbleAllStop();
    int16_t grp = backdrop_create();
    KyWinSysInit(1);
    int16_t win = KyWinBlinkCreate(-10000.0f, -10000.0f, 412, 120);
    KyWinAttrSet(win, KYWIN_ATTR_NOCANCEL);
    KyWinBlinkOpen(win);
    KyWinMesSet(win, w.mismatch ? 0x4A0015 : 0x4A0014);
    for (;;) {
        KyPrcYield();
        bool a = false;
        for (int p = 0; p < 4; ++p)
            a = a || (KyPadState.pressed[p] & 0x100);
        if (a && KyMCDeviceMount() == 0)
            break;
        if (a)
            KyWinMesSet(win, w.mismatch ? 0x4A0015 : 0x4A0014);
    }
    KyWinBlinkClose(win);
    KyWinBlinkKill(win);
    KySprGrpKill(grp);
    MICStart(1);
    if (recognising) {
        w.mode = 0;
        KyMCRecogBegin(static_cast<uint16_t>(w.contextNow), callback);
    }
    if (!was_paused) {
        omObjAllStop(0);
        KyPrcPauseGroupA(0);
        Ky3DPauseSet(0);
    }
    KySprPauseSet(spr_paused);
    omSysPauseEnable(pause_enable);
    sdk_report_printf("Mount OK!\n");
}
} // namespace

extern "C" void KyMCDetachCB(int32_t, int32_t) {
    w.notMounted = 1;
    M2SStop();
    sdk_report_printf("Ouch!\n");
}

extern "C" void KyMCInit(void) {
    memset(&w, 0, sizeof w);
    w.notMounted = 1;
    w.contextNow = -1;
    w.settingOverride = -1;
    w.param9 = kParam9;
    OSSetErrorHandler(16, nullptr);
    KyMCSettingSet(probe(0) == 0 ? KYMC_FLAG_USE : KYMC_FLAG_BOOT);
    w.speaker = w.speakerPrev = -1;
    for (int i = 0; i < 4; ++i) {
        w.speakerProfile[i] = nullptr;
        w.speakerFail[i] = 0;
    }
}

extern "C" int32_t KyMCProbeWait(int32_t channel) {
    return probe(channel);
}

extern "C" void KyMCSettingSet(int32_t value) {
    if (w.ring)
        w.settingOverride = value;
    else
        mic_field_set(value);
}

extern "C" int32_t KyMCSettingGet(void) {
    return w.settingOverride != -1 ? w.settingOverride : mic_field();
}

extern "C" int32_t KyMCEngineOpen(void) {
    if (w.ring)
        return 0;
    w.mismatch = 0;
    if (w.settingOverride != -1)
        mic_field_set(w.settingOverride);
    w.ring = static_cast<KYMCRESULT*>(
        KyMemDirectMallocNum(HEAP_HEAP, KYMC_RING_MAX * sizeof(KYMCRESULT), kTag));
    w.wordList = static_cast<int16_t*>(KyMemDirectMallocNum(HEAP_HEAP, 128, kTag));
    w.context = static_cast<KYMCCONTEXT*>(
        KyMemDirectMallocNum(HEAP_HEAP, KYMC_CONTEXT_MAX * sizeof(KYMCCONTEXT), kTag));
    if (!w.ring || !w.wordList || !w.context) {
        forget_memory();
        return -128;
    }
    memset(w.context, 0, KYMC_CONTEXT_MAX * sizeof(KYMCCONTEXT));
    w.contextNow = -1;
    w.settingOverride = -1;
    w.readIndex = w.writeCount = 0;
    w.wordNum = 0;
    if (mic_field() != KYMC_FLAG_USE)
        return 0;

    // The engine path.
    bool inited = false;
    auto fail = [&](const char* line, int32_t code) {
        sdk_report_printf(line, code);
        if (inited)
            gsapi_Close();
        forget_memory();
        return -128;
    };
    gsapi_SetUserData();
    if (w.engine)
        gsapi_EngineClose();
    w.param9 = kParam9;
    MICInit();
    M2SInit();
    w.m2sBuffer = KyMemDirectMallocNum(HEAP_HEAP, kM2SBytes, kTag);
    if (!w.m2sBuffer)
        return fail("Mic Error: Not enough Memory\n", 0);
    if (M2SSetBuffer(w.m2sBuffer, kM2SBytes) == 0)
        return fail("Mic Error: M2SSetBuffer()\n", 0);
    w.sampleBuffer = KyMemDirectMallocNum(HEAP_HEAP, kSampleBytes, kTag);
    if (!w.sampleBuffer)
        return fail("Mic Error: Not enough Memory\n", 0);
    int32_t mount = KyMCMount(1);
    M2SSetPrerecordSamples(100);
    M2SSetMode(3);
    MICStart(1);
    if (int32_t r = gsapi_Init())
        return fail("Mic Error: gsapi_Init() %x\n", r);
    inited = true;
    const char* language = language_file(GwCommon.settings & 7);
    w.language = language ? read_tagged(language) : nullptr;
    if (!w.language)
        return fail("Mic Error: Read Language Failue\n", 0);
    if (int32_t r = gsapi_LanguageLoadBuffer())
        return fail("Mic Error: gsapi_LanguageLoadBuffer().%x\n", r);
    if (int32_t r = gsapi_EngineOpen())
        return fail("Mic Error: gsapi_EngineOpen().%x\n", r);
    w.engine = 1;
    if (int32_t r = gsapi_NotifySetCallback())
        return fail("Mic Error: gsapi_NotifySetCallback().%x\n", r);
    if (int32_t r = gsapi_EngineSetMode())
        return fail("Mic Error: gsapi_EngineSetMode().%x\n", r);
    gsapi_EngineSetParam();
    w.mode = 0;
    w.threadStack = KyMemDirectMallocNum(HEAP_HEAP, 16384, kTag);
    OSInitMessageQueue(reinterpret_cast<OSMessageQueue*>(w.threadQueue), w.threadQueue, 2);
    w.engineRun = 1;
    sdk_report_printf("HEAP HEAP Malloc Size %x\n", 0u);
    sdk_report_printf("OSAlloc Size Left %dkb(%x)\n", 0, 0u);
    w.proc = KyPrcCreate(KyMCProc, 65000, 0x4000, 0);
    if (w.proc)
        KyPrcFlagsSet(w.proc, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
    w.settingOverride = -1;
    return mount;
}

extern "C" int32_t KyMCMount(int32_t channel) {
    M2SClose();
    w.notMounted = 1;
    w.mismatch = 0;
    int32_t r = probe(channel);
    if (r != 0)
        return r;
    r = MICMount(channel, w.sampleBuffer, reinterpret_cast<void*>(KyMCDetachCB));
    if (r != 0 && r != -4)
        return r;
    if ((r = MICGetDeviceID(channel)) != 0)
        return r;
    if (M2SSetActiveChannel(channel) == 0) {
        sdk_report_printf("MIC Error: M2SSetActiveChannel() %d\n", 0);
        return -128;
    }
    MICSetGain(channel, 0);
    if (M2SSetShifts(0) == 0)
        sdk_report_printf("M2SSetShifts Error\n");
    w.notMounted = 0;
    MICStart(1);
    M2SOpen();
    return 0;
}

extern "C" int32_t KyMCDeviceMount(void) {
    return KyMCMount(1);
}

extern "C" void KyMCEngineClose(void) {
    if (!w.ring)
        return;
    w.engineRun = 0;
    bool use = mic_field() == KYMC_FLAG_USE;
    if (use && w.threadStack)
        thread_stop();
    if (use) {
        MICStop(0);
        MICStop(1);
    }
    speaker_swap();
    terminate(w.proc);
    terminate(w.recogProc);
    if (w.threadStack)
        OSCancelThread(nullptr);
    if (w.engine) {
        gsapi_EngineClose();
        gsapi_LanguageUnLoad();
        gsapi_EngineClose();
        gsapi_Close();
        w.engine = 0;
    }
    forget_memory();
    MICUnmount(0);
    MICUnmount(1);
    if (w.settingOverride != -1)
        mic_field_set(w.settingOverride);
    w.settingOverride = -1;
}

extern "C" uint16_t KyMCContextLoad(const char* name) {
    if (mic_field() != KYMC_FLAG_USE || !w.context || !name)
        return KYMC_CONTEXT_NONE;
    char full[64];
    snprintf(full, sizeof full, "%s%s", name, (GwCommon.settings & 7) == 0 ? "" : "US");
    int slot = -1;
    for (int i = 0; i < KYMC_CONTEXT_MAX && slot < 0; ++i) {
        if (w.context[i].handle && strcmp(w.context[i].name, full) == 0)
            return static_cast<uint16_t>(i);
        if (!w.context[i].handle)
            slot = i;
    }
    if (slot < 0)
        return KYMC_CONTEXT_NONE;
    KYMCCONTEXT& c = w.context[slot];
    snprintf(c.name, sizeof c.name, "%s", full);
    char path[80];
    void** bufs[4] = {&c.ctx, &c.gcd, &c.wrd, &c.words};
    const char* ext[4] = {".ctx", ".gcd", ".wrd", ".bin"};
    for (int i = 0; i < 4; ++i) {
        snprintf(path, sizeof path, "%s%s", full, ext[i]);
        *bufs[i] = read_tagged(path);
    }
    if (int32_t r = gsapi_ContextSetCtxData())
        sdk_report_printf("Error CTX %x\n", r);
    c.handle = c.ctx ? c.ctx : &c; // the engine's handle: any non-null value here
    if (int32_t r = gsapi_ContextSetGcdData())
        sdk_report_printf("Error GCD %x\n", r);
    if (int32_t r = gsapi_ContextSetWrdData())
        sdk_report_printf("Error WRD %x\n", r);
    gsapi_ContextSetParam(); // parameter 9
    gsapi_ContextSetParam(); // parameter 10: 200 on the voice screens, else 100
    return static_cast<uint16_t>(slot);
}

extern "C" void KyMCContextFree(uint16_t slot) {
    if ((slot & 0x8000) || slot >= KYMC_CONTEXT_MAX || !w.context || !w.context[slot].handle)
        return;
    KYMCCONTEXT& c = w.context[slot];
    gsapi_ContextDeActivate();
    for (void* b : {c.ctx, c.gcd, c.wrd})
        if (b)
            KyMemDirectFree(b);
    c.ctx = c.gcd = c.wrd = nullptr;
    c.handle = nullptr;
}

extern "C" void KyMCRecogStart(uint16_t context, KyMCCallback callback, int16_t port) {
    if (mic_field() == KYMC_FLAG_NONE)
        return;
    w.userCB = callback;
    terminate(w.recogProc);
    w.recogProc = KyPrcCreate(KyMCRecogProc, 65000, 8192, 0);
    if (w.recogProc)
        w.recogProc->user = reinterpret_cast<void*>(
            static_cast<uintptr_t>(context | static_cast<uint32_t>(port & 0xFFFF) << 16));
}

extern "C" void KyMCRecogStop(void) {
    ring_append(KYMC_STAT_STOP);
    if (mic_field() == KYMC_FLAG_USE && w.mode == 2 && !w.notMounted) {
        w.resultCB = nullptr;
        thread_stop();
        w.mode = 0;
    }
    terminate(w.recogProc);
}

extern "C" int32_t KyMCRecogBegin(uint16_t context, KyMCCallback callback) {
    if (mic_field() != KYMC_FLAG_USE || (context & 0x8000) || w.mode != 0 || w.notMounted ||
        !w.engine)
        return 0;
    if (int32_t r = gsapi_ContextActivate()) {
        sdk_report_printf("MIC Error: gsapi_ContextActivate() %x\n", r);
        return 0;
    }
    speaker_swap();
    w.contextNow = static_cast<int16_t>(context);
    w.readIndex = w.writeCount = 0;
    gsapi_EngineSetMode();
    OSSendMessage(reinterpret_cast<OSMessageQueue*>(w.threadQueue), nullptr, 0);
    w.resultCB = callback;
    w.mode = 2;
    return 1;
}

extern "C" int32_t KyMCRecogEnd(void) {
    if (w.mode != 2 || w.notMounted)
        return -1;
    w.resultCB = nullptr;
    thread_stop();
    w.mode = 0;
    if (!w.ring || w.readIndex >= w.writeCount)
        return -1;
    const KYMCRESULT& r = w.ring[w.readIndex];
    return r.stat != 0 ? r.stat : r.word;
}

extern "C" void KyMCRecogProc(void) {
    auto arg = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(KyPrcSelf()->user));
    auto context = static_cast<uint16_t>(arg & 0xFFFF);
    for (;;) {
        if (mic_field() == KYMC_FLAG_USE && w.ring && w.buttonHeld) {
            int32_t before = w.writeCount;
            KyMCRecogBegin(context, w.userCB);
            while (w.buttonHeld)
                KyPrcYield();
            for (int i = 0; i < 59 && w.writeCount == before; ++i)
                KyPrcYield();
            KyMCRecogEnd();
        }
        deliver(w.userCB);
        KyPrcYield();
    }
}

extern "C" void KyMCProc(void) {
    for (;;) {
        if (mic_field() == KYMC_FLAG_USE) {
            if (w.notMounted) {
                if (overlay_in({93, 114, 115, 116}) || KyWipeCheck() || Ky3DPauseF)
                    KyMCDeviceMount();
                else
                    lost_microphone();
            }
            uint8_t held = (MICGetButton(1) & 0x10) != 0;
            w.buttonNew = held && !w.buttonHeld;
            w.buttonHeld = held;
            deliver(w.resultCB);
            if (w.engineState == 4)
                sdk_report_printf("MIC Error: Engine(%x).\n", static_cast<uint32_t>(w.engineError));
        }
        KyPrcYield();
    }
}

extern "C" void KyMCAlarmSet(void) {
    // With the engine running, an alarm lowers the engine thread's priority; there is no
    // thread here, so the alarm does nothing either.
    if (w.engineRun)
        OSSetAlarm(nullptr, 0, nullptr);
}
