// What scripts use: the host's talk windows with their voices and talk motions, page
// waits, pictures, registered sprite groups and models, the host and the camera shots.
#include "src/board/host/script_internal.h"

#include "src/board/board.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/esprite.h"
#include "src/game/sprite.h"

namespace {
struct VoiceRow {
    int32_t mes;
    int16_t voice;
    int16_t zero;
};

constexpr uint8_t k950[] = {0x00, 0x0A, 0x14, 0x16, 0x18, 0x19, 0x1F, 0x23, 0x27,
                            0x29, 0x2D, 0x32, 0x35, 0x3A, 0x3F, 0x49, 0x4C, 0x4D,
                            0x4F, 0x50, 0x51, 0x54, 0x55, 0x57, 0x59, 0x5C};
constexpr uint8_t k952[] = {0x01, 0x07, 0x08, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11,
                            0x15, 0x17, 0x1B, 0x1C, 0x1D, 0x1E, 0x20, 0x21, 0x24, 0x25,
                            0x26, 0x28, 0x2A, 0x2E, 0x2F, 0x31, 0x33, 0x34, 0x36, 0x38,
                            0x39, 0x3C, 0x3E, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,
                            0x47, 0x4A, 0x4E, 0x52, 0x58, 0x5B};
constexpr int kRows = static_cast<int>(sizeof k950 + sizeof k952);
static_assert(kRows == 72);

struct VoiceTable {
    VoiceRow row[kRows + 1];
    constexpr VoiceTable() : row{} {
        int n = 0;
        for (uint8_t x : k950)
            row[n++] = {0x2A0000 + x, 950, 0};
        for (uint8_t x : k952)
            row[n++] = {0x2A0000 + x, 952, 0};
        row[n] = {-1, -1, 0};
    }
};
constexpr VoiceTable kVoices;

constexpr int32_t kTalkMotion = 12;

// One frame of a talk wait: false once the window has ended or is untracked; a completed
// page starts the talk motion again.
bool talk_frame(int32_t slot) {
    if (tqWinDone(slot))
        return false;
    uint16_t eng = tqWinEngineIdGet(slot);
    if (eng >= KYWIN_MAX || tqScript.page[eng].state == 255)
        return false;
    if (tqScript.page[eng].pages > 0) {
        --tqScript.page[eng].pages;
        tqHostMotionSet(tqScript.host, kTalkMotion, 1);
    }
    return true;
}

void talk_loop(int32_t slot) {
    while (talk_frame(slot))
        tq_script_frame();
}

template <typename T, size_t N> int32_t list_add(T (&list)[N], T value) {
    for (size_t i = 0; i < N; ++i)
        if (list[i] == -1) {
            list[i] = value;
            return static_cast<int32_t>(i);
        }
    return -1;
}
template <typename T, size_t N> void list_drop(T (&list)[N], T value) {
    for (T& v : list)
        if (v == value)
            v = -1;
}

void camera_onto(int32_t space, float offsetY) {
    const Vec3 rot = {-35.0f, 0.0f, 0.0f};
    const Vec3 off = {0.0f, offsetY, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(space), &rot, &off, tqCameraZoomPresetDist(0), -1.0f,
                      -1);
    tqCameraFollowSet(0);
}
} // namespace

void tq_script_resources_kill(void) {
    for (int16_t& s : tqScript.spr)
        if (s != -1) {
            KyESprKill(s);
            s = -1;
        }
    for (int16_t& g : tqScript.grp)
        if (g != -1) {
            KySprGrpKill(g);
            g = -1;
        }
    for (int16_t& m : tqScript.model)
        if (m != -1) {
            tqModelKill(m);
            m = -1;
        }
}

extern "C" {
int32_t tqScriptVoiceOf(int32_t mes) {
    if (mes == 0x2A0000)
        return kVoices.row[0].voice;
    for (const VoiceRow* r = kVoices.row; r->mes != -1; ++r)
        if (r->mes == mes)
            return r->voice;
    return -1;
}

int32_t tqScriptTalkStart(int32_t mes) {
    int32_t slot = tqWinOpenFrame(5, mes, 255);
    tqWinPlayerSet(slot, -1);
    int32_t voice = tqScriptVoiceOf(mes);
    if (voice >= 0)
        tqVoicePlay(voice);
    tqHostMotionSet(tqScript.host, kTalkMotion, 1);
    return slot;
}

void tqScriptTalkWait(int32_t slot) {
    talk_loop(slot);
    tqWinWait(slot);
}

void tqScriptTalk(int32_t mes) {
    tqScriptTalkWait(tqScriptTalkStart(mes));
}

void tqScriptWaitTalk(int32_t event, int32_t mes) {
    tqScriptWaitEvent(event);
    tqScriptTalk(mes);
}

void tqScriptTalkPic(int32_t mes, uint32_t picture) {
    int16_t spr = tqScriptSprPopIn(picture);
    int32_t slot = tqScriptTalkStart(mes);
    talk_loop(slot);
    tqWinWait(slot);
    tqScriptSprPopOut(spr);
}

void tqScriptWaitTalkPic(int32_t event, int32_t mes, uint32_t picture) {
    tqScriptWaitEvent(event);
    tqScriptTalkPic(mes, picture);
}

int32_t tqScriptPageWait(int32_t slot) {
    for (;;) {
        if (tqWinDone(slot))
            return 0;
        uint16_t eng = tqWinEngineIdGet(slot);
        if (eng >= KYWIN_MAX || tqScript.page[eng].state == 255)
            return 0;
        if (tqScript.page[eng].pages > 0) {
            --tqScript.page[eng].pages;
            return 1;
        }
        tq_script_frame();
    }
}

void tqScriptPageReset(int32_t slot) {
    uint16_t eng = tqWinEngineIdGet(slot);
    if (eng < KYWIN_MAX && tqScript.page[eng].state != 255) {
        tqScript.page[eng].pages = 0;
        tqScript.page[eng].state = 0;
    }
}

int16_t tqScriptSprCreate(uint32_t dataNum) {
    int16_t s = KyESprCreate(dataNum, 1500, 0);
    if (s >= 0) {
        KyESprAttrSet(s, 8);
        list_add(tqScript.spr, s);
    }
    return s;
}

int16_t tqScriptSprPopIn(uint32_t dataNum) {
    int16_t s = tqScriptSprCreate(dataNum);
    if (s < 0)
        return s;
    KyESprPosSet(s, 288.0f, 144.0f);
    for (int i = 0; i <= 12; ++i) {
        float k = static_cast<float>(i) / 12.0f;
        KyESprScaleSet(s, k, k);
        tq_script_frame();
    }
    return s;
}

void tqScriptSprKill(int16_t sprite) {
    if (sprite < 0)
        return;
    KyESprKill(sprite);
    list_drop(tqScript.spr, sprite);
}

void tqScriptSprPopOut(int16_t sprite) {
    if (sprite < 0)
        return;
    for (int i = 0; i <= 12; ++i) {
        float k = 1.0f - static_cast<float>(i) / 12.0f;
        KyESprScaleSet(sprite, k, k);
        tq_script_frame();
    }
    tqScriptSprKill(sprite);
}

int32_t tqScriptGrpAdd(int16_t group) {
    return list_add(tqScript.grp, group);
}

void tqScriptGrpKill(int16_t group) {
    KySprGrpKill(group);
    list_drop(tqScript.grp, group);
}

int16_t tqScriptModelCreate(uint32_t dataNum, int32_t link) {
    int16_t m = tqModelCreate(dataNum, nullptr, link);
    if (m >= 0)
        list_add(tqScript.model, m);
    return m;
}

void tqScriptModelKill(int16_t model) {
    tqModelKill(model);
    list_drop(tqScript.model, model);
}

OMOBJECT* tqScriptHostCreate(const uint8_t* motions, int32_t variant) {
    (void)variant; // the host takes the board's own variant
    OMOBJECT* h = tqHostCreate(nullptr, motions, 0, 1, 0);
    tqScript.host = h;
    tqModelDispSet(tqHostModelGet(h), 0);
    tqHostStateSet(h, 1);
    tqModelMotionSet(tqHostModelGet(h), 1, 0);
    return h;
}

void tqScriptHostHide(void) {
    if (tqScript.host)
        tqHostHide(tqScript.host);
    tqScript.host = nullptr;
}

OMOBJECT* tqScriptHostGet(void) {
    return tqScript.host;
}

int32_t tqScriptCameraStart(void) {
    int32_t space = tqMasuSearchFlag(-1, 0x8000);
    camera_onto(space, 200.0f);
    return space;
}

void tqScriptCameraSpace(int32_t space) {
    camera_onto(space, 50.0f);
}
}
