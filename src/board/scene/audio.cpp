// Board sound and music. Effects can wait a number of frames in a queue that the board
// audio process serves; tracked effects pause while the board's sound hold is on; each
// music slot has a watcher that empties it once its stream has stopped.
#include "src/board/scene/audio.h"

#include "characters/character.h"
#include "runtime/memory/game_heaps.h"
#include "sound/vrx.h"
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/game/kyaud.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstdio>

namespace {
struct SeQueued {
    int32_t id; // negative: free
    int32_t frames;
    int32_t kind; // 0 plain, 1 panned, 2 at a position
    int8_t pan;
    Vec3 pos;
};

struct SeTracked {
    int32_t id; // -1: free
    int32_t handle; // -99: start deferred
    int32_t volume;
    int32_t positional;
    int32_t paused;
    int32_t deferred;
    Vec3 pos;
    int32_t* handleOut;
};

struct MusicRow {
    int32_t board, day, night, hasNight;
};

constexpr MusicRow kMusicTable[] = {
    {0, 13, 14, 1},  {1, 15, 16, 1},  {2, 17, 18, 1}, {3, 19, 20, 1},
    {4, 21, 22, 1},  {5, 23, 24, 1},  {6, 45, 45, 0}, {7, 46, 46, 0},
    {8, 47, 47, 0},  {9, 37, 38, 1},  {10, 44, 44, 0},
};
constexpr int32_t kBoardTrackDefault = 13;
constexpr int32_t kSeBoardEntry = 1106;
constexpr int32_t kTrackPending = -99;
constexpr uint16_t kAudioPri = 8193;

SeQueued s_queue[TQ_SE_QUEUE_MAX];
SeTracked s_track[TQ_SE_TRACK_MAX];
tqMusicSlot s_slot[TQ_MUSIC_SLOTS];
int32_t s_slotCell[TQ_MUSIC_SLOTS];
int32_t s_delay;
uint8_t s_held;
int32_t s_resume;
KYPROCESS* s_audioProc;
KYPROCESS* s_changeProc;

struct MusicChange {
    int32_t fadeSlot, startSlot, ms, unused, musicId, pauseMode;
};

tqMusicSlot* slot_or_refuse(int32_t slot, const char* op) {
    if (slot >= 0 && slot < TQ_MUSIC_SLOTS)
        return &s_slot[slot];
    printf("[AUDIO] %s: music slot %d refused (only 0 and 1)\n", op, static_cast<int>(slot));
    fflush(stdout);
    return nullptr;
}

void slot_clear(tqMusicSlot* m) {
    m->channel = -1;
    m->musicId = -1;
    m->endGrace = 0;
    m->fadeCnt = 0;
    m->pauseCnt = 0;
    m->paused = 0;
    m->fading = 0;
}

void queue_clear() {
    for (SeQueued& q : s_queue) {
        q = {};
        q.id = -1;
        q.frames = -1;
    }
}

void track_clear() {
    for (SeTracked& t : s_track) {
        t = {};
        t.id = -1;
        t.handle = -1;
    }
}

int32_t play_kind(int32_t id, int32_t kind, int8_t pan, const Vec3* pos) {
    switch (kind) {
    case 0:
        return KyAudSePlay(id);
    case 1:
        return KyAudSePlayPan(id, static_cast<uint8_t>(pan));
    case 2:
        return KyAudSePlayPos(id, &pos->x);
    default:
        return -1;
    }
}

// Plays at once or queues behind the next-play delay; the delay is spent either way.
int32_t play_or_queue(int32_t rawId, int32_t kind, int8_t pan, const Vec3* pos) {
    int32_t id = static_cast<int16_t>(rawId & 0xFFFF);
    if (s_delay <= 0) {
        s_delay = 0;
        return play_kind(id, kind, pan, pos);
    }
    for (SeQueued& q : s_queue) {
        if (q.id >= 0)
            continue;
        q.id = id;
        q.frames = s_delay;
        q.kind = kind;
        q.pan = kind == 1 ? pan : 0;
        q.pos = kind == 2 && pos ? *pos : Vec3{};
        s_delay = 0;
        return -1;
    }
    s_delay = 0;
    return -1;
}

SeTracked* track_by_handle(int32_t handle) {
    for (SeTracked& t : s_track)
        if (t.id != -1 && t.handle == handle)
            return &t;
    return nullptr;
}

void queue_serve() {
    for (SeQueued& q : s_queue) {
        if (q.id < 0)
            continue;
        if (--q.frames <= 0) {
            play_kind(q.id, q.kind, q.pan, &q.pos);
            q.id = -1;
            q.frames = -1;
            q.kind = 0;
        }
    }
}

void hold_serve() {
    if (KyFlagCheck(TQ_FLAG_MUSIC_HOLD)) {
        if (!s_held) {
            for (SeTracked& t : s_track) {
                if (t.id == -1 || t.handle == -1)
                    continue;
                SeTracked* first = track_by_handle(t.handle);
                if (first && !first->paused) {
                    first->paused = 1;
                    vrxSePause(t.handle, 1, 1000);
                }
            }
        }
        s_held = 1;
        s_resume = 1;
        return;
    }
    if (!s_held)
        return;
    s_resume--;
    for (SeTracked& t : s_track) {
        if (t.id == -1 || t.handle != kTrackPending)
            continue;
        int32_t h = t.positional ? KyAudSePlayPos(t.id, &t.pos.x) : KyAudSePlay(t.id);
        t.handle = h;
        if (h < 0) {
            t.id = -1;
            t.handle = -1;
            h = -1;
        }
        if (t.handleOut)
            *t.handleOut = h;
        t.deferred = 0;
    }
    for (SeTracked& t : s_track) {
        if (t.id == -1 || t.handle == -1)
            continue;
        SeTracked* first = track_by_handle(t.handle);
        if (first && first->paused) {
            first->paused = 0;
            vrxSePause(t.handle, 0, 1000);
        }
    }
    if (s_resume <= 0)
        s_held = 0;
}

// Each character's voice follows its player across the screen. Until the board camera first
// places camera 0 its eye is its target: nothing can be projected and the pans stay.
void voice_pans() {
    const KY3DCAMERA& c = Ky3DCamera[0];
    if (c.pos.x == c.target.x && c.pos.y == c.target.y && c.pos.z == c.target.z)
        return;
    for (int32_t p = 0; p < 4; p++) {
        Vec3 pos;
        tqPlayerPosGet(p, &pos);
        CharVoicePanSet(static_cast<int16_t>(tqPlayerCharGet(p)),
                        static_cast<int16_t>(tqSePanGet(&pos)));
    }
}

void audio_proc() {
    for (;;) {
        queue_serve();
        for (SeTracked& t : s_track)
            if (t.id != -1 && t.handle != -1 && !t.deferred && KyAudSeStateGet(t.handle) == 0) {
                t.id = -1;
                t.handle = -1;
            }
        hold_serve();
        voice_pans();
        KyPrcYield();
        if (tqBoardClosing())
            KyPrcEnd();
    }
}

void audio_proc_end() {
    tqSeTrackStopAll();
    s_audioProc = nullptr;
}

void watcher_end() {
    KYPROCESS* self = KyPrcSelf();
    if (auto* cell = static_cast<int32_t*>(self->user)) {
        if (s_slot[*cell].watcher == self)
            s_slot[*cell].watcher = nullptr;
        self->user = nullptr;
    }
}

void watcher_proc() {
    KYPROCESS* self = KyPrcSelf();
    tqMusicSlot* m = &s_slot[*static_cast<int32_t*>(self->user)];
    for (;;) {
        if (m->pauseCnt > 0)
            m->pauseCnt--;
        if (tqBoardClosing()) {
            if (m->channel != -1 && !m->fading)
                KyAudStreamStop(m->channel);
            slot_clear(m);
            KyPrcEnd();
        }
        if (m->fading) {
            if (--m->fadeCnt < 0) {
                KyAudStreamStop(m->channel);
                slot_clear(m);
                KyPrcEnd();
            }
        }
        if (m->channel == -1)
            KyPrcEnd();
        if (KyAudStreamStateGet(m->channel) == 0 && --m->endGrace <= 0) {
            slot_clear(m);
            m->watcher = nullptr;
        }
        KyPrcYield();
        // A track started after this one emptied the slot has its own watcher.
        if (m->channel == -1 || m->watcher != self)
            KyPrcEnd();
    }
}

void fade_out(tqMusicSlot* m, int32_t ms) {
    KyAudStreamFadeOut(m->channel, ms);
    m->fadeCnt = static_cast<int16_t>(ms * 60 / 1000 + 5);
    m->fading = 1;
}

void pause_with(tqMusicSlot* m, int32_t flag, int32_t ms) {
    m->paused = static_cast<int16_t>(flag);
    if (ms <= 0) {
        KyAudStreamPause(static_cast<int16_t>(m->channel), flag, 1000);
        m->pauseCnt = 62;
    } else {
        KyAudStreamPause(static_cast<int16_t>(m->channel), flag, ms);
        m->pauseCnt = static_cast<int16_t>(static_cast<float>(ms) * 60.0f / 1000.0f + 2.0f);
    }
}

void change_end() {
    if (void* block = KyPrcSelf()->user) {
        KyMemDirectFree(block);
        KyPrcSelf()->user = nullptr;
    }
    s_changeProc = nullptr;
}

void change_proc() {
    MusicChange c = *static_cast<MusicChange*>(KyPrcSelf()->user);
    int32_t a = c.ms * 60;
    if (a >= -9999)
        for (int32_t i = a / 1000 + 10; i > 0; i--)
            KyPrcYield();
    KyPrcSleepTicks(5);
    if (c.musicId == -1)
        tqMusicPlayBoard();
    else
        tqMusicPlay(c.startSlot, c.musicId, 127);
    KyPrcEnd();
}
} // namespace

extern "C" {
void tqAudioInit(void) {
    for (int32_t i = 0; i < TQ_MUSIC_SLOTS; i++) {
        slot_clear(&s_slot[i]);
        s_slot[i].watcher = nullptr;
        s_slotCell[i] = i;
    }
    track_clear();
    queue_clear();
    s_changeProc = nullptr;
    s_audioProc = KyPrcChildCreate(audio_proc, kAudioPri, 0x4000, 0, tqBoardMainProcGet());
    if (s_audioProc)
        KyPrcSetDestructorOf(s_audioProc, audio_proc_end);
    s_held = KyFlagCheck(TQ_FLAG_MUSIC_HOLD) ? 1 : 0;
    s_resume = s_held;
    s_delay = 0;
    tqSePlay(kSeBoardEntry);
}

void tqAudioKill(void) {
    for (tqMusicSlot& m : s_slot)
        if (m.channel != -1 && !m.fading)
            fade_out(&m, 1000);
    tqSeTrackStopAll();
}

void tqSeDelaySet(int32_t frames) {
    s_delay = frames;
}

int32_t tqSePlay(int32_t id) {
    return play_or_queue(id, 0, 0, nullptr);
}

int32_t tqSePlayPos(int32_t id, const Vec3* pos) {
    return play_or_queue(id, 1, static_cast<int8_t>(tqSePanGet(pos)), nullptr);
}

int32_t tqSePlay3D(int32_t id, const Vec3* pos) {
    return play_or_queue(id, 2, 0, pos);
}

int32_t tqVoicePlay(int32_t type) {
    int32_t t = type & 0xFFFF;
    int32_t k = -1;
    if (t >= 940 && t <= 947)
        k = t - 940;
    else if (t >= 948 && t <= 955)
        k = t - 948;
    int32_t id = type;
    if (k >= 0) {
        bool night = (GwSystem.mode & TQ_MODE_PARTY) && (GwSystem.phase & TQ_PHASE_NIGHT);
        id = night ? 940 + k : 948 + k;
    }
    return play_or_queue(id, 0, 0, nullptr);
}

int32_t tqSePanGet(const Vec3* pos) {
    Vec3 screen{};
    Ky3DProjectToScreen(pos, 1, &screen);
    float q = screen.x * (1.0f / 576.0f) * 64.0f;
    if (std::isnan(q) || std::fabs(q) >= 2147483648.0f) {
        hwcast_saturation_report(q, "board_audio.cpp:1067");
        return 32;
    }
    int32_t e = static_cast<int32_t>(q);
    if (e < 0)
        return 32;
    return e <= 63 ? e + 32 : 96;
}

void tqSeStop(int32_t handle) {
    KyAudSeStop(handle);
}

void tqSeParamSet(int32_t handle, int32_t volume) {
    KyAudSeVolSet(handle, static_cast<uint8_t>(volume));
}

void tqSePanSet(int32_t handle, int32_t pan) {
    KyAudSePanSet(handle, static_cast<uint8_t>(pan));
}

void tqSePanSetPos(int32_t handle, const Vec3* pos) {
    KyAudSePanSet(handle, static_cast<uint8_t>(tqSePanGet(pos)));
}

void tqSeStopAll(int32_t ms) {
    vrxSeStopAll(0, ms <= 0 ? 1000 : ms);
    track_clear();
    queue_clear();
}

int32_t tqSeTrackPlayPosEx(int32_t id, const Vec3* pos, int32_t allowDup) {
    if (!allowDup)
        for (const SeTracked& t : s_track)
            if (t.id == id)
                return -1;
    for (SeTracked& t : s_track) {
        if (t.id != -1)
            continue;
        t = {};
        t.id = id;
        t.volume = 127;
        t.positional = pos ? 1 : 0;
        if (pos)
            t.pos = *pos;
        if (s_held) {
            t.handle = kTrackPending;
            t.deferred = 1;
            return kTrackPending;
        }
        int32_t h = pos ? KyAudSePlayPos(id, &pos->x) : KyAudSePlay(id);
        if (h < 0) {
            t.id = -1;
            t.handle = -1;
            return -1;
        }
        t.handle = h;
        return h;
    }
    return -1;
}

int32_t tqSeTrackPlayEx(int32_t id, int32_t allowDup) {
    return tqSeTrackPlayPosEx(id, nullptr, allowDup);
}

int32_t tqSeTrackPlay(int32_t id) {
    return tqSeTrackPlayEx(id, 1);
}

int32_t tqSeTrackPlayPos(int32_t id, const Vec3* pos) {
    return tqSeTrackPlayPosEx(id, pos, 1);
}

void tqSeTrackVolSet(int32_t handle, int32_t volume) {
    SeTracked* t = track_by_handle(handle);
    if (!t)
        return;
    t->volume = static_cast<int16_t>(volume & 0xFFFF);
    KyAudSeVolSet(handle, static_cast<uint8_t>(volume));
}

void tqSeTrackPosSet(int32_t handle, const Vec3* pos) {
    SeTracked* t = track_by_handle(handle);
    if (!t || !t->positional)
        return;
    t->pos = *pos;
    if (!s_held)
        KyAudSePosSet(handle, &pos->x);
}

void tqSeTrackWaitPosSet(int32_t id, const Vec3* pos) {
    for (SeTracked& t : s_track)
        if (t.id == id && t.positional && t.deferred) {
            t.pos = *pos;
            return;
        }
}

void tqSeTrackHandleOutSet(int32_t id, int32_t* out) {
    for (SeTracked& t : s_track)
        if (t.id == id && t.deferred) {
            t.handleOut = out;
            return;
        }
}

void tqSeTrackStop(int32_t handle) {
    SeTracked* t = track_by_handle(handle);
    if (!t)
        return;
    t->id = -1;
    t->handle = -1;
    KyAudSeFadeOut(handle, 1000);
}

void tqSeTrackStopAll(void) {
    for (SeTracked& t : s_track)
        if (t.id != -1 && t.handle != -1)
            tqSeTrackStop(t.handle);
}

void tqMusicPlay(int32_t slot, int32_t musicId, int32_t volume) {
    tqMusicSlot* m = slot_or_refuse(slot, "tqMusicPlay");
    if (!m || KyAudMusOff)
        return;
    if (m->channel != -1) {
        if (m->musicId == musicId && !m->fading && !m->paused)
            return;
        if (m->musicId == musicId && m->paused && !m->fading) {
            m->paused = 0;
            KyAudStreamPause(static_cast<int16_t>(m->channel), 0, 1000);
            m->pauseCnt = 62;
            return;
        }
        if (!m->fading)
            fade_out(m, 1000);
        while (m->channel != -1)
            KyPrcYield();
    }
    slot_clear(m);
    int32_t ch = KyAudStreamPlay(static_cast<int16_t>(musicId), static_cast<int16_t>(slot * 2));
    if (ch < 0)
        return;
    m->channel = ch;
    m->musicId = static_cast<int16_t>(musicId);
    m->volume = static_cast<int8_t>(volume);
    m->endGrace = 3;
    m->fadeCnt = 60;
    m->fading = 0;
    m->watcher = KyPrcChildCreate(watcher_proc, kAudioPri, 8192, 0, tqBoardMainProcGet());
    if (m->watcher) {
        KyPrcFlagsSet(m->watcher, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
        m->watcher->user = &s_slotCell[slot];
        KyPrcSetDestructorOf(m->watcher, watcher_end);
    }
}

int32_t tqMusicBoardTrackGet(void) {
    int32_t b = GwSystem.board >> 3;
    if (b > 10)
        return kBoardTrackDefault;
    const MusicRow& row = kMusicTable[b];
    return row.hasNight && (GwSystem.phase & TQ_PHASE_NIGHT) ? row.night : row.day;
}

void tqMusicPlayBoard(void) {
    tqMusicPlay(0, tqMusicBoardTrackGet(), 127);
}

int32_t tqMusicStatGet(int32_t slot) {
    const tqMusicSlot* m = slot_or_refuse(slot, "tqMusicStatGet");
    if (!m || m->channel == -1)
        return 0;
    if (m->fading)
        return 1;
    return m->paused ? 3 : 2;
}

int32_t tqMusicActive(int32_t slot) {
    const tqMusicSlot* m = slot_or_refuse(slot, "tqMusicActive");
    return m && m->channel != -1;
}

int32_t tqMusicPaused(int32_t slot) {
    const tqMusicSlot* m = slot_or_refuse(slot, "tqMusicPaused");
    return m && m->channel != -1 && !m->fading && m->paused;
}

int32_t tqMusicEnding(int32_t slot) {
    const tqMusicSlot* m = slot_or_refuse(slot, "tqMusicEnding");
    return m && (m->channel == -1 || m->fading);
}

int32_t tqMusicPauseBusy(int32_t slot) {
    const tqMusicSlot* m = slot_or_refuse(slot, "tqMusicPauseBusy");
    return m && m->channel != -1 && m->pauseCnt > 0;
}

void tqMusicPause(int32_t slot, int32_t flag, int32_t ms) {
    tqMusicSlot* m = slot_or_refuse(slot, "tqMusicPause");
    if (!m || m->channel == -1)
        return;
    bool go = flag ? (m->fading || !m->paused) : (m->paused && !m->fading);
    if (go)
        pause_with(m, flag ? 1 : 0, ms);
}

void tqMusicFadeOut(int32_t slot, uint16_t ms) {
    tqMusicSlot* m = slot_or_refuse(slot, "tqMusicFadeOut");
    if (m && m->channel != -1 && !m->fading)
        fade_out(m, ms);
}

void tqMusicStop(int32_t slot) {
    tqMusicFadeOut(slot, 1000);
}

void tqMusicStopNow(int32_t slot) {
    tqMusicSlot* m = slot_or_refuse(slot, "tqMusicStopNow");
    if (!m)
        return;
    if (m->channel != -1)
        KyAudStreamStop(m->channel);
    slot_clear(m);
}

void tqMusicVolSet(int32_t slot, int32_t volume, uint16_t frames) {
    tqMusicSlot* m = slot_or_refuse(slot, "tqMusicVolSet");
    if (!m || m->channel == -1)
        return;
    int32_t v = volume & 0xFF;
    if (v > 127)
        v = 127;
    m->volume = static_cast<int16_t>(v);
    KyAudStreamVolSet(m->channel, static_cast<uint8_t>(v), frames);
}

void tqMusicPauseAll(int32_t flag) {
    if (flag) {
        for (const tqMusicSlot& m : s_slot)
            if (m.channel != -1)
                KyAudStreamPause(static_cast<int16_t>(m.channel), 1, 5);
        if (KyAudStreamStateGet(2) == 2)
            KyAudStreamPause(2, 1, 5);
        return;
    }
    for (const tqMusicSlot& m : s_slot)
        if (m.channel != -1 && !m.paused)
            KyAudStreamPause(static_cast<int16_t>(m.channel), 0, 5);
    if (KyAudStreamStateGet(2) == 3)
        KyAudStreamPause(2, 0, 5);
}

const tqMusicSlot* tqMusicSlotGet(int32_t slot) {
    return slot >= 0 && slot < TQ_MUSIC_SLOTS ? &s_slot[slot] : nullptr;
}

int32_t tqStreamPlay(int32_t id) {
    return KyAudStreamPlay(static_cast<int16_t>(id), 2);
}

int32_t tqStreamStatGet(int32_t channel) {
    return channel < 0 ? 0 : KyAudStreamStateGet(channel);
}

void tqStreamWaitEnd(int32_t channel) {
    if (channel < 0)
        return;
    for (int32_t i = 0; i < 600; i++) {
        if (KyAudStreamStateGet(channel) == 0)
            return;
        KyPrcYield();
    }
    KyAudStreamFadeOut(channel, 10);
    KyPrcSleepTicks(11);
}

int32_t tqStreamOverMusic(int32_t fadeSlot, int32_t startSlot, int32_t ms, int32_t unused,
                          int32_t musicId, int32_t pauseMode) {
    if (s_changeProc)
        return 0;
    if (fadeSlot < 0 || fadeSlot >= TQ_MUSIC_SLOTS || startSlot < 0 ||
        startSlot >= TQ_MUSIC_SLOTS) {
        slot_or_refuse(fadeSlot < 0 || fadeSlot >= TQ_MUSIC_SLOTS ? fadeSlot : startSlot,
                       "tqStreamOverMusic");
        return 0;
    }
    auto* c = static_cast<MusicChange*>(
        KyMemDirectMallocNum(0, sizeof(MusicChange), TQ_MEM_TAG));
    if (!c)
        return 0;
    *c = {fadeSlot, startSlot, ms, unused, musicId, pauseMode};
    s_changeProc = KyPrcChildCreate(change_proc, kAudioPri, 8192, 0, tqBoardMainProcGet());
    if (!s_changeProc) {
        KyMemDirectFree(c);
        return 0;
    }
    s_changeProc->user = c;
    KyPrcSetDestructorOf(s_changeProc, change_end);
    tqMusicSlot* m = &s_slot[fadeSlot];
    if (pauseMode) {
        if (m->channel != -1 && (m->fading || !m->paused))
            pause_with(m, 1, ms);
    } else if (m->channel != -1 && !m->fading) {
        fade_out(m, ms);
    }
    return 1;
}

int32_t tqStreamOverMusicActive(void) {
    return s_changeProc != nullptr;
}
}
