// The boot process's frame waits and its readers of pictures and models.
#include "src/REL/bootdll/boot.h"

#include "src/REL/bootdll/boot_images.h"
#include "src/REL/modhelper/modhelper.h"

#include "runtime/host/host.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/decode.h"
#include "src/game/pad.h"
#include "src/game/scene.h"
#include "src/game/wipe.h"
#include "src/null/shims_manual.h"

namespace bootdll {

namespace {
constexpr uint16_t kPadA = 0x0100, kPadStart = 0x1000;
}

void Wipe(int16_t mode, int16_t frames) {
    KyWipeCreate(mode, 0, frames);
    ModWipeWait();
}

uint32_t ElapsedMs(int64_t t0) {
    uint32_t ticks = static_cast<uint32_t>(OSGetTick() - t0);
    // Before the console clock is started the bus clock reads 0: count at its rate.
    uint32_t per_ms = os_bus_clock / 4000;
    return ticks / (per_ms ? per_ms : OS_TIMER_CLOCK / 1000);
}

void Hold(int64_t t0, uint32_t ms) {
    // A frame takes at least a 60th of a second of the console clock here: an unpaced run
    // would otherwise turn thousands of frames through the wait, all showing the same logo.
    const uint32_t per_ms = os_bus_clock / 4000;
    const int64_t second = int64_t{per_ms ? per_ms : OS_TIMER_CLOCK / 1000} * 1000;
    uint32_t elapsed;
    while ((elapsed = ElapsedMs(t0)) < ms) {
        const int64_t before = OSGetTick();
        KyPrcYield();
        const int64_t ahead = before + second / 60 - OSGetTick();
        if (ahead > 0)
            host_sleep_ns(ahead * 1000000000 / second);
    }
    sdk_report_printf("%dms\n", static_cast<int32_t>(elapsed));
}

void WaitPad0(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        if (KyPadState.pressed[0] & (kPadA | kPadStart))
            return;
        KyPrcYield();
    }
}

bool AnyPressed() {
    for (int i = 0; i < 4; ++i)
        if (KyPadState.pressed[i])
            return true;
    return false;
}

KYANM* AnimRead(uint32_t num) {
    // A missing file gives the loader's line and the invisible placeholder.
    return KySprAnimRead(KyDataSelHeapReadNum(num, OM_OVL_TAG, HEAP_MODEL));
}

KYANM* ImageDecode(int32_t image) {
    if (image < 0 || image >= BOOT_IMAGE_MAX)
        return KySprAnimRead(nullptr);
    return ImageRecordDecode(BootImage[image].bytes, BootImage[image].size);
}

KYANM* ImageRecordDecode(const uint8_t* record, uint32_t record_size) {
    if (!record || record_size < 8)
        return KySprAnimRead(nullptr);
    uint32_t size = KyDataBe32(record), type = KyDataBe32(record + 4);
    void* buffer = size ? KyMemDirectMallocNum(HEAP_MODEL, size, OM_OVL_TAG) : nullptr;
    if (!buffer)
        return KySprAnimRead(nullptr);
    // Never read past the record, whatever its size field says.
    int32_t rc = KyDecodeDataBounded(record + 8, record_size - 8, buffer, size, type);
    if (rc != KY_DECODE_OK) {
        sdk_report_printf("boot: picture record does not decode (%d)\n", rc);
        KyMemDirectFree(buffer);
        return KySprAnimRead(nullptr);
    }
    return KySprAnimRead(buffer);
}

int16_t ModelRead(uint32_t num) {
    return Ky3DModelCreate(KyDataSelHeapReadNum(num, OM_OVL_TAG, HEAP_MODEL));
}

} // namespace bootdll
