// The capture wipe's record and operations, the draw hook that runs the routine of the
// running kind once a frame, and the capture of the frame into the wipe's texture.
#include "src/board/scene/board_wipe.h"

#include "src/board/board.h"
#include "src/board/host/host_scripts.h"
#include "src/board/scene/drawing.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/model.h"
#include "src/game/wipe.h"

#include "graphics/gx_front/gx.h"
#include "runtime/frame/event_log.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t kShapeNum[3] = {0x40007, 0x40008, 0x40009};
// The masks of kinds 6, 7 and 8.
constexpr uint32_t kMaskNum[3] = {0x4000a, 0x4000c, 0x4000b};
constexpr uint32_t kRgb565 = 4;

tqBoardWipeWork s_wipe = {};

bool skipped() {
    return KyFlagCheck(TQ_FLAG_SCRIPTED) && tqScriptSkipped();
}

bool kind_ok(int32_t kind) {
    return kind >= 1 && kind <= TQ_WIPE_KINDS;
}

void block_free(tqBoardWipeWork* w) {
    if (w->work)
        KyMemDirectFree(w->work);
    w->work = nullptr;
}

int16_t shape_load(uint32_t num) {
    void* image = KyDataSelHeapReadNum(num, TQ_MEM_TAG, HEAP_MODEL);
    if (!image)
        return -1;
    const int16_t id = Ky3DModelCreate(image);
    if (id < 0)
        return -1;
    Ky3DModelAttrSet(id, KY3D_ATTR_DISPOFF);
    Ky3DModelUserPtrSet(id, reinterpret_cast<void*>(&tqBoardWipeModelDraw));
    Ky3DModelPosSet(id, 0.0f, 0.0f, -100.0f);
    Ky3DModelCameraSet(id, 4);
    Ky3DModelLayerSet(id, 7);
    return id;
}

KYANM* mask_load(uint32_t num) {
    void* data = KyDataSelHeapReadNum(num, TQ_MEM_TAG, HEAP_MODEL);
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    if (anim)
        KySprAnimLock(anim);
    return anim;
}

void wait_done() {
    while (tqBoardWipeBusy())
        KyPrcYield();
}

typedef void (*Routine)(tqBoardWipeWork*);
constexpr Routine kRoutine[TQ_WIPE_KINDS] = {tq_wipe_shape, tq_wipe_shape, tq_wipe_shape,
                                            tq_wipe_tiles, tq_wipe_paper, tq_wipe_cover,
                                            tq_wipe_cover, tq_wipe_cover};
} // namespace

tqBoardWipeWork* tq_board_wipe_work(void) {
    return &s_wipe;
}

float tq_wipe_t(const tqBoardWipeWork* w) {
    return w->frames > 0 ? static_cast<float>(w->counter) / static_cast<float>(w->frames) : 1.0f;
}

bool tq_wipe_count(tqBoardWipeWork* w) {
    if (!tqBoardStopCheck())
        ++w->counter;
    return w->counter > w->frames;
}

void tq_wipe_idle(tqBoardWipeWork* w) {
    block_free(w);
    w->kind = 0;
    w->active = 0;
    w->drawing = 0;
    w->held = 0;
}

void* tq_wipe_block(tqBoardWipeWork* w, uint32_t size) {
    block_free(w);
    w->work = tqMemAllocZero(size);
    return w->work;
}

void tq_wipe_capture(tqBoardWipeWork* w) {
    const render_mode_record* mode = KyRenderModeGet();
    const int32_t width = std::min<int32_t>(widescreen_render_width(), TQ_WIPE_CAPTURE_WIDTH_MAX);
    if (w->capture && mode) {
        GXSetCopyFilter(1, mode->sample_pattern, 1, mode->vfilter);
        Ky3DScreenCopyTex(0, 0, width, 480, kRgb565, 1, w->capture);
        GXPixModeSync();
        GXSetCopyFilter(mode->aa, mode->sample_pattern, 1, mode->vfilter);
        w->captureW = static_cast<uint16_t>(width / 2);
        w->captureH = 240;
    }
    w->active = 0;
    w->kind = 0;
    w->held = 1;
}

extern "C" {
void tqBoardWipeInit(void) {
    s_wipe = tqBoardWipeWork{};
    for (int32_t i = 0; i < 3; ++i)
        s_wipe.shape[i] = shape_load(kShapeNum[i]);
    // Sized for the widest capture: half of the copy's widest frame.
    s_wipe.captureSize = GXGetTexBufferSize(TQ_WIPE_CAPTURE_WIDTH_MAX / 2, 240, kRgb565, 0, 0);
    s_wipe.capture = KyMemDirectMallocNum(HEAP_HEAP, s_wipe.captureSize, TQ_MEM_TAG);
    s_wipe.hook = Ky3DHookFuncCreate(tqBoardWipeDraw);
    if (s_wipe.hook >= 0) {
        Ky3DModelCameraSet(s_wipe.hook, 4);
        Ky3DModelLayerSet(s_wipe.hook, 6);
    }
    for (int32_t i = 0; i < 3; ++i)
        s_wipe.mask[i] = mask_load(kMaskNum[i]);
}

void tqBoardWipeKill(void) {
    block_free(&s_wipe);
    if (s_wipe.capture)
        KyMemDirectFree(s_wipe.capture);
    s_wipe.capture = nullptr;
    s_wipe.kind = 0;
    s_wipe.active = 0;
    s_wipe.drawing = 0;
    s_wipe.held = 0;
    for (KYANM*& a : s_wipe.mask) {
        if (a)
            KySprAnimKill(a);
        a = nullptr;
    }
}

void tqBoardWipeReset(void) {
    tq_wipe_idle(&s_wipe);
}

void tqBoardWipeStart(int32_t direction, int32_t kind, int32_t frames) {
    if (skipped())
        return;
    if (!kind_ok(kind)) {
        printf("[BOARDWIPE] tqBoardWipeStart: kind %d outside 1-8 -- ignored\n", kind);
        return;
    }
    s_wipe.direction = direction;
    s_wipe.kind = static_cast<int16_t>(kind);
    s_wipe.counter = 0;
    s_wipe.frames = static_cast<int16_t>(frames);
    s_wipe.active = 1;
    s_wipe.drawing = kind;
    if (direction == TQ_WIPE_IN)
        block_free(&s_wipe);
}

void tqBoardWipeIn(int32_t kind, int32_t frames) {
    if (!kind_ok(kind)) {
        tqBoardWipeStart(TQ_WIPE_IN, kind, frames);
        return;
    }
    tqBoardWipeStart(TQ_WIPE_IN, kind, frames);
    wait_done();
}

void tqBoardWipeOut(int32_t kind, int32_t frames) {
    if (!kind_ok(kind)) {
        tqBoardWipeStart(TQ_WIPE_OUT, kind, frames);
        return;
    }
    tqBoardWipeStart(TQ_WIPE_OUT, kind, frames);
    wait_done();
}

void tqBoardWipeWait(void) {
    wait_done();
}

int32_t tqBoardWipeBusy(void) {
    return s_wipe.active || KyWipeStatGet() ? 1 : 0;
}

int32_t tqBoardWipeHeld(void) {
    return s_wipe.held || KyWipeCheck() ? 1 : 0;
}

void tqBoardWipeDraw(KY3DMODEL*, Mtx34) {
    if (tqBoardClosing())
        return;
    if (s_wipe.active && kind_ok(s_wipe.kind))
        kRoutine[s_wipe.kind - 1](&s_wipe);
    switch (s_wipe.drawing) {
    case 4:
        tq_wipe_tiles_draw(&s_wipe);
        break;
    case 5:
        tq_wipe_paper_draw(&s_wipe);
        break;
    case 6:
    case 7:
    case 8:
        tq_wipe_cover_draw(&s_wipe);
        break;
    default:
        break;
    }
}
}
