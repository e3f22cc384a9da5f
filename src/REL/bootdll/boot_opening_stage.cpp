// The opening's timeline: the stage process, the narration and the scene tasks it starts.
#include "src/REL/bootdll/boot.h"
#include "src/REL/bootdll/boot_opening.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/scene.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/window.h"

#include <cstdint>

namespace bootdll {

namespace {
struct TaskRecord {
    uint32_t func; // the program image lies below 4 GB
    uint32_t a, b;
};
static_assert(sizeof(TaskRecord) == 12);

void task_end() {
    if (KYPROCESS* self = KyPrcSelf())
        if (self->user) {
            KyMemDirectFree(self->user);
            self->user = nullptr;
        }
}

void task_proc() {
    auto* r = static_cast<TaskRecord*>(KyPrcSelf()->user);
    if (r) {
        auto func = reinterpret_cast<OpTaskFunc>(static_cast<uintptr_t>(r->func));
        func(r->a, r->b);
    }
    KyPrcEnd();
}

void sleep(int32_t frames) {
    KyPrcSleepTicks(frames);
}

// Hides the narration windows and shows message mes in window 0.
void window(uint32_t mes) {
    for (int16_t w : Op.win)
        if (w >= 0)
            KyWinDispOff(w);
    if (Op.win[0] < 0)
        return;
    KyWinDispOn(Op.win[0]);
    KyWinMesSet(Op.win[0], mes);
}

void win_open() {
    if (Op.win[0] >= 0)
        KyWinOpen(Op.win[0]);
}

void win_close() {
    if (Op.win[0] >= 0)
        KyWinClose(Op.win[0]);
}

void talk(uint32_t object, uint32_t frames, OpTaskFunc pose, uint32_t face) {
    TaskStart(TaskTalk, object, frames);
    TaskStart(pose, face, 0);
}

constexpr uint32_t kHost1 = 10, kHost2 = 11, kSecondPair = 0x8000;
} // namespace

void TaskStart(OpTaskFunc func, uint32_t a, uint32_t b) {
    KYPROCESS* parent = Op.stageProc ? Op.stageProc : KyPrcSelf();
    auto* r = static_cast<TaskRecord*>(KyMemDirectMallocNum(HEAP_HEAP, sizeof(TaskRecord), OM_OVL_TAG));
    if (!r)
        return;
    r->func = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(func));
    r->a = a;
    r->b = b;
    KYPROCESS* p = KyPrcChildCreate(task_proc, 256, 0x3000, 0, parent);
    if (!p) {
        KyMemDirectFree(r);
        return;
    }
    p->user = r;
    KyPrcSetDestructorOf(p, task_end);
}

void StageProc() {
    Op.stageNo = 0;
    TaskStart(TaskRootTurner, 0, 0);
    TaskStart(TaskHostBob, 1050, 0);
    TaskStart(TaskIdleFaces, 990, 0);
    TaskStart(TaskHostFaces, 1010, 0);
    TaskStart(TaskPropFloat, 0, 0);

    // The book opens on its way in.
    if (Op.book >= 0) {
        Ky3DMotionTimeSet(Op.book, 0);
        Ky3DModelAttrReset(Op.book, kMotPause);
        Ky3DSubMotionTimeSet(Op.book, 0, 0);
        Ky3DModelSubAttrReset(Op.book, 0, KY3D_CLUSTER_PAUSE);
    }
    TaskStart(
        [](uint32_t, uint32_t) {
            KyPrcSleepTicks(120);
            if (Op.book >= 0) {
                Ky3DModelAttrSet(Op.book, kMotPause);
                Ky3DModelSubAttrSet(Op.book, 0, KY3D_CLUSTER_PAUSE);
            }
        },
        0, 0);
    for (int32_t f = 1; f <= 180; ++f) {
        float x;
        BookApproach(f, Op.floatBase, Op.floatRot, &x, &Op.floatWeight);
        if (Op.book >= 0) {
            Mtx34 m;
            PSMTXTrans(m, x, 0, 0);
            Ky3DModelMtxSet(Op.book, m);
        }
        KyPrcYield();
    }

    sleep(60);
    win_open();
    window(0xB0000), sleep(240);
    window(0xB0001), sleep(240);
    window(0xB0002), sleep(240);
    window(0xB0003), sleep(80);

    talk(kHost1, 60, TaskPose, 5);
    sleep(160);
    while (Op.rootAngle > -200)
        KyPrcYield();
    Op.stageNo = 2;

    static const struct {
        uint32_t host, frames, pose;
        uint16_t stage;
        uint32_t mes;
        int32_t sleep;
    } kTurns[] = {{kHost2, 60, 6, 2, 0xB0004, 80}, {kHost1, 40, 5, 3, 0xB0005, 70},
                  {kHost2, 40, 6, 4, 0xB0006, 60}, {kHost1, 40, 5, 3, 0xB0007, 60},
                  {kHost2, 40, 6, 4, 0xB0006, 50}, {kHost1, 40, 5, 3, 0xB0007, 50}};
    for (const auto& t : kTurns) {
        talk(t.host | kSecondPair, t.frames, TaskPose, t.pose);
        Op.stageNo = t.stage;
        window(t.mes), sleep(t.sleep);
    }

    Op.stageNo = 5;
    TaskStart(TaskTalk, kHost1 | kSecondPair, 10000);
    TaskStart(TaskTalk, kHost2 | kSecondPair, 10000);
    TaskStart(TaskExcitedFaces, 600, 0);
    window(0xB0008), sleep(240);
    window(0xB0009), sleep(240);
    sleep(120);
    win_close();

    Op.talkScaleOff = 1;
    Op.talkStop = 1;
    TaskStart(TaskProp1PopIn, 20, 0);
    TaskStart(TaskFace, 0, 4);
    win_open();
    window(0xB000A), sleep(20);
    static const uint32_t kFaces[][2] = {{1, 11}, {2, 18}, {3, 25}, {4, 32},
                                         {5, 39}, {6, 46}, {7, 53}};
    for (const auto& f : kFaces)
        TaskStart(TaskFace, f[0], f[1]);
    sleep(30);
    TaskStart(TaskFace, 8, 57);
    TaskStart(TaskFace, 9, 64);
    sleep(60);

    TaskStart(TaskProp1PopOut, 20, 0);
    sleep(30);
    window(0xB000B), sleep(10);
    TaskStart(TaskProp2PopIn, 30, 0);
    sleep(60);
    Op.talkStop = 0;
    Op.talkScaleOff = 0;
    TaskStart(TaskTalk, kHost1 | kSecondPair, 20);
    TaskStart(TaskTalk, kHost2 | kSecondPair, 20);
    sleep(170);

    window(0xB000C), sleep(240);
    window(0xB000D), sleep(240);
    window(0xB000E), sleep(40);
    TaskStart(TaskTalkingFaces, 200, 0);
    sleep(200);
    TaskStart(TaskPropsAway, 20, 0);
    win_close();
    Op.copyMode = OP_COPY_PAGE_B;
    if (Op.book >= 0) {
        Ky3DModelAttrReset(Op.book, kMotPause);
        Ky3DModelSubAttrReset(Op.book, 0, KY3D_CLUSTER_PAUSE);
    }
    sleep(10);
    FaceShow(OP_HOST_TEX, 72);
    FaceShow(OP_HOST_TEX + 1, 76);

    TaskStart(TaskTalkingFaces, 390, 0);
    sleep(140);
    win_open();
    TaskStart(TaskProps34PopIn, 30, 0);
    window(0xB000F), sleep(240);
    Op.copyMode = OP_COPY_DARK;
    win_close();
    sleep(130);
    win_open();
    window(0xB0010), sleep(300);
    win_close();

    TaskStart(TaskFinale, 0, 0);
    sleep(140);
    Op.done = 1;
    for (;;)
        KyPrcSleepTicks(-1);
}

} // namespace bootdll
