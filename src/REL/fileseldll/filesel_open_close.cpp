// The book's opening with the bookmarks sliding out, the slides for the name entry, the
// zoom-out, and the exit: the chosen bookmark flies off with its sparkles into the
// ripple, or the closed book shrinks away.
#include "src/REL/fileseldll/filesel.h"

#include "src/REL/modhelper/modhelper.h"

#include "src/game/kyaud.h"
#include "src/game/random.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/sysobj.h"
#include "src/game/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;
const char* const kBookHooks[FILESEL_BOXES] = {"book_013-itemhook02", "book_014-itemhook03",
                                               "book_015-itemhook04"};
const float kBoxTargets[FILESEL_BOXES][3] = {{-130, 120, 30}, {20, 10, 60}, {170, 90, 30}};
float s_pageRest[3];

// The book's hook objects, looked up once an opening.
bool s_hooks[FILESEL_BOXES + 1];
const char kPageHook[] = "book_012-itemhook01";

Vec3 hook_pos(int which) {
    Vec3 v{0, 0, 0};
    if (s_hooks[which])
        ObjPosVecGet(FileSelBookModel, which < FILESEL_BOXES ? kBookHooks[which] : kPageHook, &v);
    return v;
}

void open_main_window() {
    KyWinOpen(FileSelMainWin);
    KyPrcEnd();
}

void book_rest(float s, float s2) {
    if (FileSelBookModel < 0)
        return;
    Ky3DModelPosSet(FileSelBookModel, 0, 50 * s, 2000 * s - 2000);
    Ky3DModelRotSet(FileSelBookModel, 360 * s - 20, 390 * s2 - 30, 30 - 30 * s2);
}

float wrap180(float a) {
    a = fmodf(a, 360.0f);
    if (a > 180)
        a -= 360;
    if (a < -180)
        a += 360;
    return a;
}

// The book shrinks back to the origin over 20 frames, from where it is.
struct BookShrink {
    Vec3 pos{}, rot{};
    void start() {
        if (FileSelBookModel < 0)
            return;
        Ky3DModelPosGet(FileSelBookModel, &pos);
        Ky3DModelRotGet(FileSelBookModel, &rot);
        rot = {wrap180(rot.x), wrap180(rot.y), wrap180(rot.z)};
    }
    void step(float k) const {
        if (FileSelBookModel < 0)
            return;
        Ky3DModelPosSet(FileSelBookModel, pos.x * k, pos.y * k, pos.z * k);
        Ky3DModelRotSet(FileSelBookModel, rot.x * k, rot.y * k, rot.z * k);
    }
};

void zoom_process() {
    float a = CZoomM[1];
    for (int n = 0; n < 100; ++n) {
        CZoomM[1] = a + (200 - a) * (1 - cosf(static_cast<float>(n) / 100 * 90 * kDeg));
        KyPrcYield();
    }
    KyPrcEnd();
}

void spin_away(int16_t keep) {
    for (int n = 1; n <= 10; ++n) {
        float k = 1 - static_cast<float>(n) / 10;
        for (int16_t b = 0; b < FILESEL_BOXES; ++b) {
            if (b == keep || FileSelBox[b].bookmark < 0)
                continue;
            Vec3 rot;
            Ky3DModelRotGet(FileSelBox[b].bookmark, &rot);
            Ky3DModelRotSet(FileSelBox[b].bookmark, rot.x, 52.0f * n, rot.z);
            FileSelBookmarkScaleSet(&FileSelBox[b], 1.5f * k);
        }
        if (FileSelPageModel >= 0) {
            Vec3 rot;
            Ky3DModelRotGet(FileSelPageModel, &rot);
            Ky3DModelRotSet(FileSelPageModel, rot.x, 52.0f * n, rot.z);
            Ky3DModelScaleSet(FileSelPageModel, k, k, k);
        }
        KyPrcYield();
    }
}
} // namespace

extern "C" int32_t FileSelOpenFrames(float motionLength) {
    // At least 80: the bookmarks come out from frame 70 and the window opens 10 before
    // the end, whatever the bookmark's motion.
    int32_t d = static_cast<int32_t>(motionLength) + 10;
    return d < 80 ? 80 : d;
}

extern "C" void FileSelOpen(int32_t boxes) {
    FileSelMainWin = KyWinCreateType(16, 360, 544, 80, -1);
    KyWinAttrSet(FileSelMainWin, KYWIN_ATTR_CENTER);
    KyWinKeyPlayerSet(FileSelMainWin, 1);
    for (int16_t b = 0; b < FILESEL_BOXES; ++b) {
        FileSelBoxDisp(b, b);
        FileSelBox[b].hover = 2;
    }
    for (int h = 0; h <= FILESEL_BOXES; ++h)
        s_hooks[h] = FileSelObjectFound(FileSelBookModel, h < FILESEL_BOXES ? kBookHooks[h] : kPageHook);
    int16_t rec3 = FileSelBox[3].bookmark;
    int32_t d = FileSelOpenFrames(rec3 >= 0 ? Ky3DMotionMaxTimeGet(rec3) : 0);
    ModFrameWait(10);
    Vec3 start[FILESEL_BOXES];
    for (int32_t f = 0; f < d; ++f) {
        if (f == 10 && FileSelBookModel >= 0) {
            Ky3DModelAttrReset(FileSelBookModel, uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_PAUSE);
            Ky3DModelSubAttrReset(FileSelBookModel, 0, 4);
        }
        float df = static_cast<float>(d);
        float s = sinf((f + 1) / df * 90 * kDeg);
        float s2 = f < 0.7f * df ? sinf((f + 1) / (0.7f * df) * 90 * kDeg) : 1.0f;
        book_rest(s, s2);
        if (boxes && f >= 70) {
            if (f == 70) {
                ModModelShow(FileSelPageModel, true);
                for (int16_t b = 0; b < FILESEL_BOXES; ++b) {
                    ModModelShow(FileSelBox[b].bookmark, true);
                    start[b] = hook_pos(b);
                }
            }
            float t = static_cast<float>(f - 70) / static_cast<float>(d - 70);
            float e = sinf(t * 90 * kDeg);
            Vec3 page = hook_pos(FILESEL_BOXES);
            if (FileSelPageModel >= 0) {
                Ky3DModelPosSet(FileSelPageModel, page.x - 260 * e, page.y - 50 * e,
                                page.z + 500 * sinf(t * 180 * kDeg));
                Ky3DModelScaleSet(FileSelPageModel, 1.2f, 1.2f, 1.2f);
            }
            for (int16_t b = 0; b < FILESEL_BOXES; ++b) {
                FILESELBOX& rec = FileSelBox[b];
                for (int k = 0; k < 3; ++k) {
                    float from = k == 0 ? start[b].x : k == 1 ? start[b].y : start[b].z;
                    rec.pos[k] = FileSelHome[b][k] = from + (kBoxTargets[b][k] - from) * e;
                }
                FileSelBookmarkScaleSet(&rec, 1.5f);
            }
        }
        if (f > d - 30)
            Ky3DShadowLevelSet(static_cast<float>(f - (d - 30)) / 30 * 0.5f);
        if (f == d - 10)
            FileSelPrcCreate(open_main_window, 256, 4096);
        KyPrcYield();
    }
    if (FileSelPageModel >= 0)
        Ky3DModelPosGet(FileSelPageModel, reinterpret_cast<Vec3*>(s_pageRest));
    if (boxes) {
        FileSelHelpWin = KyWinCreate(16, 326, 544, 42, 0);
        KyWinAttrSet(FileSelHelpWin, KYWIN_ATTR_CENTER);
        KyWinPriSet(FileSelHelpWin, 100);
        KyWinBGTPLvlSet(FileSelHelpWin, 0);
        KyWinSpeedSet(FileSelHelpWin, 0);
    }
}

extern "C" void FileSelBoxZoomOut(void) {
    KyWinMesClear(FileSelMainWin);
    for (int n = 1; n <= 10; ++n) {
        float k = cosf(static_cast<float>(n) / 10 * 90 * kDeg);
        for (int16_t b = 0; b < FILESEL_BOXES; ++b)
            FileSelBookmarkScaleSet(&FileSelBox[b], k);
        KyPrcYield();
    }
}

namespace {
float s_slideFrom[FILESEL_BOXES + 1][3];
}

extern "C" void FileSelBoxSlide(void) {
    for (int16_t b = 0; b < FILESEL_BOXES; ++b)
        memcpy(s_slideFrom[b], FileSelBox[b].pos, sizeof s_slideFrom[b]);
    if (FileSelPageModel >= 0)
        Ky3DModelPosGet(FileSelPageModel, reinterpret_cast<Vec3*>(s_slideFrom[3]));
    for (int n = 1; n <= 10; ++n) {
        float d = 1 - cosf(static_cast<float>(n) / 10 * 90 * kDeg);
        for (int16_t b = 0; b < FILESEL_BOXES; ++b)
            FileSelBox[b].pos[1] = s_slideFrom[b][1] + 350 * d;
        if (FileSelPageModel >= 0)
            Ky3DModelPosSet(FileSelPageModel, s_slideFrom[3][0] - 200 * d, s_slideFrom[3][1],
                            s_slideFrom[3][2]);
        KyPrcYield();
    }
}

extern "C" void FileSelBoxReturn(void) {
    float from[FILESEL_BOXES + 1][3];
    for (int16_t b = 0; b < FILESEL_BOXES; ++b)
        memcpy(from[b], FileSelBox[b].pos, sizeof from[b]);
    if (FileSelPageModel >= 0)
        Ky3DModelPosGet(FileSelPageModel, reinterpret_cast<Vec3*>(from[3]));
    for (int n = 1; n <= 10; ++n) {
        float k = sinf(static_cast<float>(n) / 10 * 90 * kDeg);
        for (int16_t b = 0; b < FILESEL_BOXES; ++b)
            for (int i = 0; i < 3; ++i)
                FileSelBox[b].pos[i] = from[b][i] + (s_slideFrom[b][i] - from[b][i]) * k;
        if (FileSelPageModel >= 0)
            Ky3DModelPosSet(FileSelPageModel, from[3][0] + (s_slideFrom[3][0] - from[3][0]) * k,
                            from[3][1] + (s_slideFrom[3][1] - from[3][1]) * k,
                            from[3][2] + (s_slideFrom[3][2] - from[3][2]) * k);
        KyPrcYield();
    }
}

extern "C" void FileSelClose(int16_t box, int32_t) {
    BookShrink book;
    if (box < 0) {
        if (FileSelHelpWin >= 0)
            KyWinDispOff(FileSelHelpWin);
        KyWinClose(FileSelMainWin);
        Vec3 scale{0, 0, 0};
        if (FileSelPageModel >= 0)
            Ky3DModelScaleGet(FileSelPageModel, &scale);
        if (scale.x > 0.1f)
            spin_away(-1);
        book.start();
        for (int n = 1; n <= 20; ++n) {
            book.step(1 - sinf(static_cast<float>(n) / 20 * 90 * kDeg));
            KyPrcYield();
        }
        FileSelPrcCreate(zoom_process, 256, 4096);
        ModFrameWait(40);
        KyAudSePlay(1164);
        FileSelRippleStart(0, 0, 15);
        return;
    }
    FILESELBOX& rec = FileSelBox[box];
    rec.hover = 0;
    rec.hover = 2;
    if (FileSelHelpWin >= 0)
        KyWinDispOff(FileSelHelpWin);
    KyWinClose(FileSelMainWin);
    spin_away(box);
    float x0 = rec.pos[0], y0 = rec.pos[1], z0 = rec.pos[2];
    printf("%f,%f,%f\n", x0, y0, z0);
    float dir = KyRandMod(2) ? -45.0f : 45.0f;
    book.start();
    for (int i = -9; i <= 70; ++i) {
        if (i >= -10 && i <= 10) {
            float k = 1 - sinf(static_cast<float>(i + 10) / 20 * 90 * kDeg);
            book.step(k);
            Ky3DShadowLevelSet(0.5f * k);
        }
        if (i == 0) {
            FileSelSparkleStart(box);
            KyAudSePlay(1163);
        }
        if (i >= 1) {
            float t = static_cast<float>(i) / 70;
            float arc = sinf(t * 180 * kDeg);
            rec.pos[0] = x0 * (1 - t);
            rec.pos[1] = y0 * (1 - t) + 100 * arc;
            rec.pos[2] = z0 - 150 * t + 300 * arc;
            if (rec.bookmark >= 0)
                Ky3DModelRotSet(rec.bookmark, 0, 480 * t, dir * t);
            FileSelBookmarkScaleSet(&rec, 1.125f * (1 - t) + 1.125f);
        }
        if (i == 30)
            FileSelPrcCreate(zoom_process, 256, 4096);
        if (i == 65) {
            KyAudSePlay(1164);
            FileSelRippleStart(0, 0, 15);
        }
        KyPrcYield();
    }
}
