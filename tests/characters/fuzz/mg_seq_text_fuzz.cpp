// Any bytes as a message text (in game memory, poisoned past its terminator under the
// address sanitizer) and as a word: no read outside the text, no member beyond its group,
// and nothing left once the slot's sprites are killed.
#include "characters/minigame.h"
#include "runtime/host/address_sanitizer.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/mes.h"
#include "src/game/sprite.h"
#include "src/game/window.h"
#include "tests/characters/mg_content.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef JBX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define MG_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MG_POISON(p, n) ((void)(p), (void)(n))
#define MG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr uint32_t kGuard = 64;

int live_sprites() {
    int n = 0;
    for (int i = 1; i < KYSPR_MAX; ++i)
        n += KySprWork[i].anim != nullptr;
    return n;
}

int64_t heaps() {
    return int64_t{jbx_heap_used(HEAP_HEAP)} + jbx_heap_used(HEAP_MODEL) + jbx_heap_used(HEAP_DVD);
}

// The members of every recorded group lie inside it and name live sprites or none.
void check_groups(const MgSeqWork* w) {
    for (int16_t g : w->grp) {
        if (g < 0)
            continue;
        const KYSPRGRP& grp = KySprGrpWork[g];
        if (grp.num <= 0 || grp.num > MGSEQ_TEXT_MAX || w->memberNum > grp.num)
            abort();
        for (int m = 0; m < grp.num; ++m)
            if (grp.member[m] != -1 && !KySprMemberGet(g, static_cast<int16_t>(m)))
                abort();
    }
}

MgSeqWork* s_work;
int64_t s_base;

void boot() {
    std::string error;
    if (!mg_content_boot(&error)) {
        fprintf(stderr, "%s\n", error.c_str());
        abort();
    }
    GwCommon.settings = 1;
    KyRetraceRate = 1;
    KySprInit();
    KySprAnimKill(KySprAnimMake(1, 1, 0));
    KyWinSysInit(0);
    s_work = MgSeqGet(MgSeqCreate(0));
    if (!s_work)
        abort();
    // The animations' cache grows its array for the longest text once and keeps it.
    const std::string longest(MGSEQ_TEXT_MAX, 'A');
    MgSeqWordCreate(s_work, longest.c_str());
    MgSeqSprKill(s_work);
    for (int16_t& g : s_work->grp)
        g = -1;
    s_base = heaps();
    // The checks are the target's own; the game's report lines would only fill the log
    // (the sanitizer builds' arena lies below the console's range, and the heap walk
    // reports each step there).
    if (!freopen("/dev/null", "w", stdout))
        abort();
}

void clear(MgSeqWork* w) {
    MgSeqSprKill(w);
    for (int16_t& g : w->grp)
        g = -1;
    if (live_sprites() != 0 || heaps() != s_base)
        abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool booted = false;
    if (!booted)
        boot();
    booted = true;
    if (size > 1 << 12)
        return 0;
    const uint32_t n = static_cast<uint32_t>(size);
    auto* text = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, n + 1 + kGuard));
    if (!text)
        abort();
    if (n)
        memcpy(text, data, n);
    text[n] = 0;
    MG_POISON(text + n + 1, kGuard);
    MgSeqMesCreate(s_work, KyMesAddr(text));
    check_groups(s_work);
    MG_UNPOISON(text + n + 1, kGuard);
    KyMemDirectFree(text);
    clear(s_work);

    // The word from memory of its own size, so the sanitizer sees every byte past it.
    char* word = static_cast<char*>(malloc(n + 1));
    if (n)
        memcpy(word, data, n);
    word[n] = 0;
    MgSeqWordCreate(s_work, word);
    check_groups(s_work);
    free(word);
    clear(s_work);
    return 0;
}
