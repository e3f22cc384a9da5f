// The file-select scene: the background, the swaying book and its page, the four box
// records with their windows, sprites, bookmarks, plates and cards, the page turn and
// the per-box sway that places bookmark, plate and cards every frame.
#include "src/REL/fileseldll/filesel.h"

#include "src/REL/modhelper/modhelper.h"

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"
#include "features/features.h"
#include "runtime/config/window_policy.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/sprite.h"
#include "src/game/window.h"

#include <cmath>
#include <cstring>

float FileSelHome[FILESEL_BOXES][3];
int16_t FileSelMainWin = -1, FileSelHelpWin = -1;
int16_t FileSelBgModel = -1, FileSelBookModel = -1, FileSelPageModel = -1;
int16_t FileSelPageAnim[2] = {-1, -1};
KYANM* FileSelDigitAnim;
KYANM* FileSelStarAnim;
KYANM* FileSelFrameAnim[3];
KYANM* FileSelPatternAnim[8];

namespace {
constexpr uint32_t kTag = 0x10000000;
constexpr float kDeg = 3.14159265f / 180.0f;
constexpr uint32_t kCopyRgb5a3 = 5; // the copy's texture format
const char* const kCardNames[FILESEL_RECORDS] = {"card1", "card2", "card3", "card4"};

void* read(uint32_t num) {
    return KyDataSelHeapReadNum(num, kTag, 2);
}

int16_t model(uint32_t num, uint16_t camera, uint16_t layer) {
    void* data = read(num);
    int16_t id = data ? Ky3DModelCreate(data) : int16_t{-1};
    if (id >= 0) {
        Ky3DModelCameraSet(id, camera);
        Ky3DModelLayerSet(id, layer);
    }
    return id;
}

KYANM* anim(uint32_t num) {
    void* data = read(num);
    return data ? KySprAnimRead(data) : nullptr;
}

void book_sway() {
    float a = 0, b = 45;
    for (;;) {
        a += 2;
        b += 1.1f;
        if (a >= 360)
            a -= 360;
        if (b >= 360)
            b -= 360;
        Mtx34 t, r, m;
        if (FileSelBookModel >= 0) {
            PSMTXTrans(t, 0, 3 * sinf(a * kDeg), 0);
            PSMTXRotRad(r, 'z', sinf(b * kDeg) * kDeg);
            PSMTXConcat(t, r, m);
            Ky3DModelMtxSet(FileSelBookModel, m);
        }
        if (FileSelPageModel >= 0) {
            PSMTXTrans(m, sinf(a * kDeg), 3 * sinf(b * kDeg), 0);
            Ky3DModelMtxSet(FileSelPageModel, m);
        }
        KyPrcYield();
    }
}

// One box's sway, forever: the bookmark's place, its plate and its cards.
void box_sway() {
    FILESELBOX* rec = nullptr;
    for (FILESELBOX& b : FileSelBox)
        if (b.swayProc == KyPrcSelf())
            rec = &b;
    if (!rec)
        KyPrcEnd();
    float a = static_cast<float>(KyRandMod(180)), b = static_cast<float>(KyRandMod(90));
    float r = static_cast<float>(KyRandMod(100));
    float h = 0, g = 0;
    int16_t lastCard = rec->shownCard;
    for (;;) {
        a += 2 + r / 100;
        b += 1 + r / 100;
        if (a >= 1440)
            a -= 1440;
        if (b >= 360)
            b -= 360;
        float zrot = 0;
        if (rec->hover != 2) {
            h = rec->hover == 1 ? std::min(1.0f, h + 0.01f) : std::max(0.0f, h - 0.05f);
            zrot = 5 * h * sinf(b * kDeg);
            rec->sway[0] = 2 * h * sinf(a * kDeg);
            rec->sway[1] = 2 * h * sinf(a / 2 * kDeg);
            rec->sway[2] = 0;
        }
        int16_t bm = rec->bookmark;
        if (bm >= 0) {
            Ky3DModelPosSet(bm, rec->pos[0] + rec->sway[0], rec->pos[1] + rec->sway[1],
                            rec->pos[2] + rec->sway[2]);
            if (rec->hover != 2) {
                Vec3 rot;
                Ky3DModelRotGet(bm, &rot);
                Ky3DModelRotSet(bm, rot.x, rot.y, zrot);
            }
        }
        bool hidden = bm < 0 || (Ky3DModelAttrGet(bm) & KY3D_ATTR_DISPOFF);
        ModModelShow(rec->plate, !hidden);
        if (rec->shownCard != lastCard) {
            g = 0;
            lastCard = rec->shownCard;
        }
        g += rec->shownCard == 2 ? 3 : 2;
        if (g > 90)
            g -= 90;
        Mtx34 place;
        bool placed = false;
        if (!hidden && rec->plate >= 0 && rec->hasCardHook) {
            ObjPosGet(bm, kCardNames[rec - FileSelBox], place);
            Ky3DModelMtxSet(rec->plate, place);
            placed = true;
        }
        for (int c = 0; c < 3; ++c) {
            int16_t card = rec->card[c];
            if (card < 0)
                continue;
            bool on = !hidden && rec->shownCard == c + 1;
            ModModelShow(card, on);
            if (placed)
                Ky3DModelMtxSet(card, place);
            float s = 1 + 0.2f * sinf(g * kDeg);
            Ky3DModelScaleSet(card, s, s, s);
            Ky3DModelAlphaSet(card, c == 0 ? sinf(2 * g * kDeg) : 1 - sinf(g * kDeg));
        }
        KyPrcYield();
    }
}

void book_turn() {
    int16_t page = static_cast<int16_t>(reinterpret_cast<intptr_t>(KyPrcSelf()->user));
    for (int i = 1; i <= 10; ++i) {
        if (FileSelPageModel >= 0) {
            Vec3 rot;
            Ky3DModelRotGet(FileSelPageModel, &rot);
            Ky3DModelRotSet(FileSelPageModel, rot.x, 18.0f * static_cast<float>(i), rot.z);
        }
        if (i == 4)
            for (int16_t id : FileSelPageAnim)
                if (id >= 0)
                    Ky3DAnimBankSet(id, page);
        KyPrcYield();
    }
    KyPrcEnd();
}

// The box windows lie in the four quadrants of the screen's top; each goes into its
// record's capture, which its plate shows.
void capture_quadrants(int32_t) {
    const float margin = widescreen_x_margin();
    for (int16_t i = 0; i < FILESEL_RECORDS; ++i) {
        const FILESELBOX& rec = FileSelBox[i];
        if (!rec.captureBuf)
            continue;
        // Rounded: 288 x 1.1111111 falls just short of 320.
        float x = ((i & 1 ? 288.0f : 0.0f) + margin) * FILESEL_SCREEN_TO_EFB;
        Ky3DScreenCopyTex(static_cast<int32_t>(lroundf(x)), (i / 2) * FILESEL_CAPTURE_H, FILESEL_CAPTURE_W,
                          FILESEL_CAPTURE_H, kCopyRgb5a3, 0, rec.captureBuf);
    }
}

void card_tint(int16_t id) {
    KY3DMODEL* m = id >= 0 ? Ky3DModelLive("FileSelBoxCreate", id) : nullptr;
    if (!m || !m->vxm)
        return;
    for (int16_t i = 0; i < m->vxm->materialNum; ++i) {
        VXMMaterial& mat = m->vxm->material[i];
        const uint8_t orange[3] = {241, 123, 18};
        memcpy(mat.ambColor, orange, 3);
        memcpy(mat.matColor, orange, 3);
    }
}

// Camera 0 draws over camera 1's book: its pass starts from the far plane's depth.
void depth_reset(int32_t slot) {
    GXSetPixelFmt(1, 0);
    Ky3DCameraRestore(slot);
}
void pixel_format(int32_t) {
    GXSetPixelFmt(0, 0);
}
} // namespace

extern "C" int32_t FileSelObjectFound(int16_t model, const char* name) {
    // A missing object comes back as the engine's shared dummy, which has no name.
    VXMObject* o = model >= 0 ? Ky3DModelObjPtrGet(model, name) : nullptr;
    return o && o->name && o->name[0];
}

extern "C" int32_t FileSelBookmarkHookName(int16_t model, int16_t record) {
    // Only a real object is renamed: renaming the dummy would name every later miss.
    if (record < 0 || record >= FILESEL_RECORDS ||
        !FileSelObjectFound(model, "siori_fix-itemhook_a"))
        return 0;
    Ky3DModelObjPtrGet(model, "siori_fix-itemhook_a")->name = kCardNames[record];
    FileSelBox[record].hasCardHook = 1;
    return 1;
}

extern "C" void FileSelBookTurn(int16_t page) {
    if (KYPROCESS* p = FileSelPrcCreate(book_turn, 256, 4096))
        p->user = reinterpret_cast<void*>(static_cast<intptr_t>(page));
}

extern "C" void FileSelBookmarkScaleSet(FILESELBOX* rec, float scale) {
    if (rec->bookmark >= 0)
        Ky3DModelScaleSet(rec->bookmark, scale, scale, scale);
    rec->scale = scale;
}

extern "C" float FileSelBookmarkScaleGet(const FILESELBOX* rec) {
    return rec->scale;
}

extern "C" void FileSelFrameApply(FILESELBOX* rec, int32_t frame) {
    if (rec->frameAnim >= 0 && frame >= 0 && frame < 3 && FileSelFrameAnim[frame])
        Ky3DTexAnimDataSet(rec->frameAnim, FileSelFrameAnim[frame]);
}

extern "C" void FileSelPatternApply(FILESELBOX* rec) {
    int16_t p = rec->patternShown;
    if (rec->patternAnim >= 0 && p >= 0 && p < 8 && FileSelPatternAnim[p])
        Ky3DTexAnimDataSet(rec->patternAnim, FileSelPatternAnim[p]);
}

extern "C" void FileSelSceneCreate(void) {
    Ky3DShadowCreate(15, 20, 5000);
    Vec3 pos{0, 1000, 2000}, up{0, 1, 0}, target{0, 50, 0};
    Ky3DShadowPosSet(&pos, &up, &target);
    Ky3DShadowLevelSet(0);
    FileSelBgModel = model(0x230000, 2, 1);
    if (FileSelBgModel >= 0) {
        Ky3DMotionSpeedSet(FileSelBgModel, 0.05f);
        Ky3DModelPosSet(FileSelBgModel, 0, 0, -9000);
        jbx_ws_track_model_filesel(FileSelBgModel);
        Ky3DModelAttrSet(FileSelBgModel, uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_LOOP);
    }
    FileSelBookModel = model(0x230001, 2, 1);
    if (FileSelBookModel >= 0) {
        Ky3DModelAttrSet(FileSelBookModel, uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_PAUSE);
        Ky3DModelSubAttrSet(FileSelBookModel, 0, 4);
        Ky3DModelPosSet(FileSelBookModel, 0, 0, -2000);
        Ky3DModelRotSet(FileSelBookModel, -20, -30, 30);
        Ky3DModelObjBit8Set(FileSelBookModel);
    }
    FileSelPageModel = model(0x230004, 2, 1);
    if (FileSelPageModel >= 0) {
        Ky3DModelAttrSet(FileSelPageModel, KY3D_ATTR_DISPOFF);
        Ky3DModelShadowSet(FileSelPageModel);
        FileSelPageAnim[0] = -1, FileSelPageAnim[1] = -1;
        if (void* d = read(0x23001D))
            FileSelPageAnim[0] = Ky3DTexAnimSet(d, FileSelPageModel, "data_select");
        if (FileSelPageAnim[0] >= 0) {
            Ky3DAnimBankSet(FileSelPageAnim[0], 1);
            FileSelPageAnim[1] =
                Ky3DTexAnimShareSet(FileSelPageAnim[0], FileSelPageModel, "data_select_ura");
            if (FileSelPageAnim[1] >= 0)
                Ky3DAnimBankSet(FileSelPageAnim[1], 0);
        }
    }
    FileSelPrcCreate(book_sway, 256, 4096);
    FileSelNameKeyInit();
    Ky3DLayerHookSet(1, 0, depth_reset);
    Ky3DLayerHookSet(2, 0, pixel_format);
    FileSelRippleCreate();
    FileSelSparkleCreate();
}

extern "C" void FileSelBoxCreate(void) {
    KySprDispLayerHookSet(64, 2, 1);
    KySprDispLayerHookSet(120, 1, 8);
    if (KYANM* back = anim(0x230008)) {
        int16_t grp = KySprGrpCreate(1);
        KySprGrpMemberSet(grp, 0, KySprCreate(back, 100, 0));
        KySprGrpLayerSet(grp, 64);
        KySprGrpPosSet(grp, 288, 240);
        KySprGrpScaleSet(grp, 20, 20);
    }
    FileSelDigitAnim = anim(0x230007);
    FileSelStarAnim = anim(0x230006);
    const uint32_t frames[3] = {0x230009, 0x23000B, 0x23000A};
    for (int i = 0; i < 3; ++i)
        FileSelFrameAnim[i] = anim(frames[i]);
    for (int i = 0; i < 8; ++i)
        FileSelPatternAnim[i] = anim(0x23000C + static_cast<uint32_t>(i));
    for (int16_t i = 0; i < FILESEL_RECORDS; ++i) {
        FILESELBOX& rec = FileSelBox[i];
        memset(&rec, 0, sizeof rec);
        rec.bookmark = rec.plate = rec.frameAnim = rec.patternAnim = -1;
        rec.card[0] = rec.card[1] = rec.card[2] = -1;
        float wx = i & 1 ? 288.0f : 0.0f, wy = static_cast<float>(i / 2) * 168.0f;
        rec.win = KyWinCreate(wx, wy, 192, 112, 0);
        if (rec.win >= 0) {
            KyWinScaleSet(rec.win, 1.5f, 1.5f);
            KyWinBGTPLvlSet(rec.win, 0);
            KyWinAttrSet(rec.win, 0x801);
            KyWinLayerSet(rec.win, 120);
            KyWinSpeedSet(rec.win, 0);
            KyWinMesSet(rec.win, 0x4A0009);
        }
        rec.plateAnim = -1;
        rec.capture = KySprAnimMake(FILESEL_CAPTURE_W, FILESEL_CAPTURE_H, 2);
        if (rec.capture && rec.capture->bmp) {
            // The bitmap is owned: the capture's kill frees the buffer with it.
            rec.captureBuf = KyMemDirectMallocNum(0, FILESEL_CAPTURE_W * FILESEL_CAPTURE_H * 2, kTag);
            rec.capture->bmp->data = rec.captureBuf;
        }
        rec.grp = KySprGrpCreate(FILESEL_BOX_MEMBERS);
        KySprGrpPosSet(rec.grp, wx, wy);
        KySprGrpScaleSet(rec.grp, 1.5f, 1.5f);
        for (int16_t m = 0; m < FILESEL_BOX_MEMBERS; ++m) {
            KYANM* a = m == 10 ? FileSelStarAnim : m == 11 ? nullptr : FileSelDigitAnim;
            if (!a)
                continue;
            KySprAnimLock(a);
            KySprGrpMemberSet(rec.grp, m, KySprCreate(a, 100, 0));
            float x = m < 10 ? 42.0f + 12.0f * m : m == 10 ? 70.0f : 88.0f + 12.0f * (m - 12);
            KySprPosSet(rec.grp, m, x, m < 10 ? 70.0f : 96.0f);
        }
        KySprGrpLayerSet(rec.grp, 120);
        rec.bookmark = model(0x230002, 2, 1);
        if (rec.bookmark >= 0) {
            Ky3DModelAttrSet(rec.bookmark, uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_LOOP);
            float len = Ky3DMotionMaxTimeGet(rec.bookmark);
            if (len >= 1)
                Ky3DMotionTimeSet(rec.bookmark, static_cast<float>(KyRandMod(static_cast<uint32_t>(len))));
            if (void* d = read(0x230009))
                rec.frameAnim = Ky3DTexAnimSet(d, rec.bookmark, "siori_waku01");
            if (void* d = read(0x23000C))
                rec.patternAnim = Ky3DTexAnimSet(d, rec.bookmark, "siori_moyou01");
            Ky3DModelShadowSet(rec.bookmark);
            FileSelBookmarkHookName(rec.bookmark, i);
        }
        rec.plate = model(0x230003, 2, 2);
        if (rec.plate >= 0 && rec.capture) {
            // The plate's hold on the capture is one of its own: the exit drops both.
            KySprAnimLock(rec.capture);
            rec.plateAnim = Ky3DTexAnimSet(rec.capture, rec.plate, "siori_moji01");
            if (rec.plateAnim < 0)
                --rec.capture->useNum;
        }
        rec.swayProc = FileSelPrcCreate(box_sway, 16, 0x3000);
        const uint32_t cards[3] = {0x23001A, 0x23001B, 0x23001B};
        for (int c = 0; c < 3; ++c) {
            rec.card[c] = model(cards[c], 2, 2);
            ModModelShow(rec.card[c], false);
        }
        card_tint(rec.card[2]); // the copy's card: card 2's model in orange
        ModModelShow(rec.bookmark, false);
        rec.used = 1;
        strcpy(rec.name, "ABCDEFGH");
        OSTicksToCalendarTime(OSGetTime(), &rec.date);
        rec.starBank = 10;
        rec.scale = 1.5f;
        FileSelBoxDisp(i, i == 3 ? 0 : i);
    }
    Ky3DLayerHookSet(1, 1, capture_quadrants);
}
