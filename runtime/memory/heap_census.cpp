// The allocation census: off until its start tick (JBX_ALLOC_CENSUS_START_TICK, or
// the console's alloccensus lever), then call lines within a budget, a summary every
// 60 ticks and heap walks around free-by-tag.
#include "runtime/memory/heap_census.h"

#include "features/features.h"
#include "runtime/host/env.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/host/host.h"
#include "runtime/frame/run_state.h"
#include "src/game/block_allocator.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int32_t kCallBudget = 8000;
constexpr int32_t kSummaryEvery = 60;

jbx_heap_census_config s_census = {-1, 0, 0};

long start_tick() {
    if (!s_census.var_read) {
        s_census.var_read = 1;
        if (const char* text = jbx_env_text("JBX_ALLOC_CENSUS_START_TICK")) {
            errno = 0;
            char* end = nullptr;
            long v = strtol(text, &end, 10);
            if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX ||
                !(isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
                printf("[ALLOC-CENSUS] JBX_ALLOC_CENSUS_START_TICK='%s' is invalid (expected a "
                       "decimal tick) -- the census stays off\n",
                       text);
                fflush(stdout);
                return jbx_lever_value(JBX_LEVER_ALLOCCENSUS, s_census.start_tick);
            }
            s_census.start_tick = static_cast<int32_t>(v);
            printf("[ALLOC-CENSUS] armed: start tick=%ld, summary every %d ticks, per-call budget "
                   "%d\n",
                   v, kSummaryEvery, kCallBudget);
            fflush(stdout);
        }
    }
    return jbx_lever_value(JBX_LEVER_ALLOCCENSUS, s_census.start_tick);
}

long tick() {
    return static_cast<long>(jbx_tick_count);
}

struct symbol {
    char text[256];
};
symbol symbolize(uint32_t caller) {
    symbol s;
    host_symbolize(reinterpret_cast<const void*>(static_cast<uintptr_t>(caller)), s.text,
                   sizeof s.text);
    return s;
}

bool take_call_line() {
    if (!jbx_heap_census_armed() || s_census.call_lines >= kCallBudget)
        return false;
    ++s_census.call_lines;
    return true;
}
} // namespace

extern "C" bool jbx_heap_census_armed(void) {
    long start = start_tick();
    return start >= 0 && tick() >= start;
}

extern "C" void jbx_heap_census_tick(void) {
    if (!jbx_heap_census_armed() || tick() % kSummaryEvery != 0)
        return;
    printf("[ALLOC-CENSUS] tick=%ld", tick());
    for (int32_t h = 0; h < JBX_HEAP_COUNT; ++h)
        printf(" %s{used=%d blk=%d}", jbx_heap_name(h), jbx_heap_used(h), jbx_heap_block_count(h));
    printf("\n");
    fflush(stdout);
}

extern "C" void jbx_heap_census_call(const char* op, int32_t heap, uint32_t size, uint32_t num,
                                     uint32_t caller, const void* result) {
    if (!take_call_line())
        return;
    symbol s = symbolize(caller);
    printf("[ALLOC-CENSUS-CALL] #%d tick=%ld %s(heap=%s size=%d num=0x%08x) -> %p  caller=%s\n",
           s_census.call_lines, tick(), op, jbx_heap_name(heap), static_cast<int32_t>(size), num,
           result, s.text);
    fflush(stdout);
}

extern "C" void jbx_heap_census_free(const void* ptr, uint32_t caller) {
    if (!ptr || !take_call_line())
        return;
    symbol s = symbolize(caller);
    int32_t heap = jbx_heap_of(ptr);
    const char* op = "KyMemDirectFree";
    if (heap < 0 ||
        reinterpret_cast<uintptr_t>(ptr) - reinterpret_cast<uintptr_t>(jbx_heap_handle(heap)) <
            KYMEM_HEADER) {
        printf("[ALLOC-CENSUS-CALL] #%d tick=%ld %s(heap=?(outside all heaps) ptr=%p num=0x%08x) "
               "caller=%s  *** INVALID POINTER ***\n",
               s_census.call_lines, tick(), op, ptr, KYMEM_NUM_NONE, s.text);
    } else {
        auto* b = reinterpret_cast<const KYMEMBLOCK*>(static_cast<const char*>(ptr) - KYMEM_HEADER);
        printf("[ALLOC-CENSUS-CALL] #%d tick=%ld %s(heap=%s ptr=%p num=0x%08x magic=%u) "
               "caller=%s%s\n",
               s_census.call_lines, tick(), op, jbx_heap_name(heap), ptr, KYMEM_NUM_NONE, b->magic,
               s.text,
               b->magic != KYMEM_MAGIC_USED
                   ? "  *** INVALID MAGIC -- KyMemMemoryFree will REJECT this free ***"
                   : "");
    }
    fflush(stdout);
}

extern "C" void jbx_heap_census_walk(const char* label, int32_t heap, uint32_t num) {
    void* h = jbx_heap_handle(heap);
    if (!h || !jbx_heap_census_armed())
        return;
    int32_t shown = 0, active = 0, bytes = 0;
    auto* first = static_cast<KYMEMBLOCK*>(h);
    KYMEMBLOCK* b = first;
    do {
        if (b->used) {
            ++active;
            bytes += b->size;
            if (b->num == num) {
                ++shown;
                symbol s = symbolize(b->caller);
                printf("[ALLOC-CENSUS-WALK] %s heap=%s tick=%ld block=%p size=%d magic=%u "
                       "num=0x%08x origAllocator=%s\n",
                       label, jbx_heap_name(heap), tick(), static_cast<void*>(b), b->size, b->magic,
                       b->num, s.text);
            }
        }
        // The chain tiles the heap; a link that breaks that ends the walk.
        KYMEMBLOCK* next = b->next;
        if (next != first &&
            (b->size <= 0 || reinterpret_cast<char*>(next) != reinterpret_cast<char*>(b) + b->size))
            break;
        b = next;
    } while (b != first);
    printf("[ALLOC-CENSUS-WALK] %s heap=%s tick=%ld: %d block(s) tagged num=0x%08x shown above; "
           "heap totals: %d active block(s), %d active byte(s)\n",
           label, jbx_heap_name(heap), tick(), shown, num, active, bytes);
    fflush(stdout);
}

extern "C" void jbx_heap_census_config_get(jbx_heap_census_config* out) {
    if (out)
        *out = s_census;
}

extern "C" void jbx_heap_census_config_set(const jbx_heap_census_config* in) {
    if (in && (in->var_read == 0 || in->var_read == 1) && in->call_lines >= 0 &&
        in->call_lines <= kCallBudget)
        s_census = *in;
    else
        s_census = {-1, 0, 0};
}

namespace {
const game_heaps_census_hooks k_heap_hooks = {jbx_heap_census_call, jbx_heap_census_free,
                                              jbx_heap_census_walk};
// The heaps report every call to the census from the program's start.
__attribute__((constructor)) void install_heap_hooks() {
    game_heaps_set_census_hooks(&k_heap_hooks);
}
} // namespace
