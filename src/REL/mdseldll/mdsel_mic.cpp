// The mode-select microphone: opened at set-up when the setting says it is in use,
// checked before the modes that need it, and its recognised words turned into the
// scene's reactions.
#include "src/REL/mdseldll/mdsel.h"

#include "src/game/gamework.h"
#include "src/game/random.h"
#include "src/game/scene3d/motion.h"

#include <algorithm>
#include <cstdio>

int16_t MdSelMicOpen;
uint16_t MdSelMicContext = KYMC_CONTEXT_NONE;
MDSELTRACK MdSelTrack[MDSEL_TRACK_SLOTS];
OMOBJECT* MdSelCrowdObj;
OMOBJECT* MdSelCrowdWatchObj;

namespace {
const char kMountOk[] = "MIC SETTING >>> ok!! <<< :: KyMCMount(B) == MIC_RESULT_READY\n";
const char kMountErr[] = "MIC SETTING >>> err!! <<< :: KyMCMount(B) != MIC_RESULT_READY\n";

int32_t setting() {
    return (GwCommon.settings >> 6) & 3;
}

// Word 0 and 1: a host speaks for 120 frames.
int16_t s_talk_host;
int32_t s_talk_t;

void talk_frame(OMOBJECT* o) {
    if (++s_talk_t < 120)
        return;
    MdSelHostMotion(s_talk_host, 0, 15, KY3D_MOT_LOOP);
    o->func = nullptr;
}
} // namespace

extern "C" {
void MdSelMicInit(void) {
    MdSelMicOpen = 0;
    MdSelMicContext = KYMC_CONTEXT_NONE;
    if (setting() == 1) {
        KyMCEngineOpen();
        if (KyMCMount(1) != 0) {
            printf("%s", kMountErr);
            KyMCEngineClose();
        } else {
            printf("MIC SETTING >>> check <<< :: KyMCMount(B) == MIC_RESULT_READY\n");
            if (setting() == 1) {
                printf("MIC SETTING >>> ok!! <<< :: GwCommon.mic == KYMC_FLAG_USE\n");
                MdSelMicContext = KyMCContextLoad("/mic/ctx/mselect_words");
                KyMCRecogStart(MdSelMicContext, MdSelMicWordFunc, 1);
                MdSelMicOpen = 1;
                printf("mic ok!!\n");
            } else {
                printf("MIC SETTING >>> err!! <<< :: GwCommon.mic != KYMC_FLAG_USE\n");
                KyMCEngineClose();
            }
        }
    }
    MdSelSceneActive = 1;
    for (MDSELTRACK& s : MdSelTrack)
        s = {-1, -1};
    MdSelCrowdObj = omAddObj(MdSelObjMan, 4096, 64, 64, -1, MdSelCrowdSetup);
    if (MdSelCrowdObj)
        omObjStatSet(MdSelCrowdObj, OM_STAT_NOCOPY);
    MdSelCrowdWatchObj = omAddObj(MdSelObjMan, 4096, 0, 0, -1, MdSelCrowdWatch);
}

int16_t MdSelMicCheck(void) {
    if (setting() != 1)
        return 0;
    if (!MdSelMicOpen) {
        KyMCEngineOpen();
        bool mounted = KyMCMount(1) == 0;
        printf("%s", mounted ? kMountOk : kMountErr);
        KyMCEngineClose();
        return mounted ? 1 : 0;
    }
    if (KyMCMount(1) == 0) {
        printf("%s", kMountOk);
        return 1;
    }
    printf("%s", kMountErr);
    return 0;
}

void MdSelMicStop(void) {
    if (!MdSelMicOpen)
        return;
    KyMCRecogStop();
    KyMCContextFree(MdSelMicContext);
    KyMCEngineClose();
    MdSelMicContext = KYMC_CONTEXT_NONE;
    MdSelMicOpen = 0;
}

int32_t MdSelMicWords(const KYMCRESULT* result, const int16_t** words) {
    *words = nullptr;
    if (!result || result->stat != 0 || !result->candidate || !KyMCWork.wordList)
        return 0;
    // The first candidate's words lie in the library's word list: only what fits in it.
    const KYMCCANDIDATE& c = result->cand[0];
    if (c.wordPos < 0 || c.wordPos >= KYMC_WORD_MAX || c.count <= 0)
        return 0;
    *words = KyMCWork.wordList + c.wordPos;
    return std::min<int32_t>(c.count, KYMC_WORD_MAX - c.wordPos);
}

void MdSelMicWordFunc(KYMCRESULT* result, int32_t) {
    const int16_t* words;
    int32_t n = MdSelMicWords(result, &words);
    if (n == 0 || !MdSelCrowdObj || MdSelCrowdObj->func || !MdSelSceneActive)
        return;
    for (int32_t i = 0; i < n; ++i)
        printf("Result %d\n", words[i]);
    switch (words[0]) {
    case 0:
    case 1:
        MdSelReactHost(words[0]);
        break;
    case 2:
        MdSelReactCheer();
        break;
    case 3:
        MdSelReactRunners();
        break;
    case 4:
        MdSelReactFlock();
        break;
    default:
        break;
    }
}

void MdSelReactHost(int16_t host) {
    OMOBJECT* h = MdSelHostObj[host];
    ModSePlayAt(h ? h->model[0] : int16_t{-1}, host == 0 ? 950 : 942, 16, -1);
    MdSelHostMotion(host, 4, 15, KY3D_MOT_LOOP);
    s_talk_host = host;
    s_talk_t = 0;
    MdSelCrowdObj->func = talk_frame;
}
}
