// The resource panels: memory (heaps, working set, arena heaps, coroutine stacks), audio
// and board.
#include "features/stats/stat_text.h"
#include "runtime/frame/event_log.h"
#include "runtime/host/host.h"
#include "runtime/memory/arena.h"
#include "runtime/memory/coro_arena.h"
#include "runtime/memory/game_heaps.h"
#include "sound/audio_service.h"
#include "sound/vrx.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

enum { kMemRows = 24 };
jbx_stat_mem_row g_rows[kMemRows];
int32_t g_row_count;

jbx_stat_mem_row* add_row(char kind, double key) {
    if (g_row_count >= kMemRows)
        return nullptr;
    jbx_stat_mem_row* r = &g_rows[g_row_count++];
    *r = {};
    r->kind = kind;
    r->key = key;
    return r;
}

void pool_row(const char* name, double used, double capacity, const char* pool) {
    if (jbx_stat_mem_row* r = add_row('p', used))
        stat_mem_pool_row(r, name, used, capacity, pool);
}

double rss_cap_bytes() {
    const char* env = getenv("JBX_RSS_CAP_MB");
    if (env && *env) {
        const double mb = strtod(env, nullptr);
        if (mb > 0)
            return mb * 1048576.0;
    }
    return 4096.0 * 1048576.0;
}

void collect_memory_rows() {
    g_row_count = 0;
    for (int32_t h = 0; h < 5; ++h) {
        kymem_heap_info info;
        const bool known = jbx_heap_info(h, &info);
        if (known && info.active) {
            pool_row(info.name, info.used, info.capacity, "KyMem");
            continue;
        }
        jbx_stat_mem_row* r = add_row('x', -1.0);
        if (!r)
            continue;
        snprintf(r->name, sizeof r->name, "%s", known ? info.name : jbx_heap_name(h));
        snprintf(r->used, sizeof r->used, "-");
        snprintf(r->percent, sizeof r->percent, "-");
        snprintf(r->pool, sizeof r->pool, "KyMem");
        snprintf(r->capacity, sizeof r->capacity, "never created");
    }
    pool_row("process RSS", static_cast<double>(host_working_set_bytes()), rss_cap_bytes(),
             "Host/watchdog");
    const int32_t current = jbx_os_heap_current();
    for (int32_t i = 0; i < JBX_MAX_HEAPS; ++i) {
        jbx_os_heap_stat st;
        if (!jbx_os_heap_stats(i, &st) || !st.active)
            continue;
        jbx_stat_mem_row* r = add_row('c', static_cast<double>(st.free_bytes));
        if (!r)
            break;
        snprintf(r->name, sizeof r->name, "OS arena heap %d%s free", i, i == current ? " *" : "");
        snprintf(r->used, sizeof r->used, "%.2f MB",
                 static_cast<double>(st.free_bytes) / 1048576.0);
        snprintf(r->pool, sizeof r->pool, "Host");
        snprintf(r->percent, sizeof r->percent, "-");
        snprintf(r->capacity, sizeof r->capacity, "-");
    }
    const int32_t slots = 128;
    const double slot_bytes = 0x110000;
    int32_t live = 0;
    for (int32_t i = 0; i < slots; ++i)
        live += coro_arena_slot_live(i) ? 1 : 0;
    if (jbx_stat_mem_row* r = add_row('p', live * slot_bytes)) {
        snprintf(r->name, sizeof r->name, "coroutine stacks");
        r->bar = static_cast<int32_t>(live * 100.0 / slots + 0.5);
        snprintf(r->used, sizeof r->used, "%.0f slots", static_cast<double>(live));
        snprintf(r->percent, sizeof r->percent, "%.1f%%", live * 100.0 / slots);
        snprintf(r->capacity, sizeof r->capacity, "%.0f x %.2f MB", static_cast<double>(slots),
                 slot_bytes / 1048576.0);
        snprintf(r->pool, sizeof r->pool, "Host/arena");
    }
    const int32_t peak = coro_arena_peak();
    if (jbx_stat_mem_row* r = add_row('c', peak * slot_bytes)) {
        snprintf(r->name, sizeof r->name, "coroutine peak slots");
        snprintf(r->used, sizeof r->used, "%.0f slots", static_cast<double>(peak));
        snprintf(r->pool, sizeof r->pool, "Host");
        snprintf(r->percent, sizeof r->percent, "-");
        snprintf(r->capacity, sizeof r->capacity, "-");
    }
    // Largest first; equal keys keep their order.
    for (int32_t i = 1; i < g_row_count; ++i) {
        for (int32_t j = i; j > 0 && g_rows[j - 1].key < g_rows[j].key; --j) {
            const jbx_stat_mem_row t = g_rows[j];
            g_rows[j] = g_rows[j - 1];
            g_rows[j - 1] = t;
        }
    }
}

int32_t share(int32_t part, int32_t whole) {
    return whole > 0 ? part * 100 / whole : 0;
}

const char* yes_no(int32_t v) {
    return v ? "yes" : "no";
}

const char* fade_name(int32_t kind) {
    static const char* const kNames[] = {"none", "->pause", "->stop", "->play"};
    return kind >= 0 && kind <= 3 ? kNames[kind] : "none";
}

} // namespace

void stat_panel_memory(void) {
    collect_memory_rows();
    stat_title("Memory [STATGROUP_Memory]");
    stat_group("Memory Counters");
    stat_columns("Counter\tUsedMax\tMem%\tMemPool\tPool Capacity");
    for (int32_t i = 0; i < g_row_count; ++i)
        stat_mem_row_write(g_rows[i]);
}

void stat_mem_pool_row(jbx_stat_mem_row* r, const char* name, double used, double capacity,
                       const char* pool) {
    *r = {};
    r->kind = 'p';
    r->key = used;
    snprintf(r->name, sizeof r->name, "%s", name);
    r->bar = capacity > 0 ? static_cast<int32_t>(used * 100.0 / capacity + 0.5) : 0;
    snprintf(r->used, sizeof r->used, "%.2f MB", used / 1048576.0);
    snprintf(r->percent, sizeof r->percent, "%.1f%%", capacity > 0 ? used * 100.0 / capacity : 0);
    if (capacity > 0)
        snprintf(r->capacity, sizeof r->capacity, "%.2f MB", capacity / 1048576.0);
    else
        snprintf(r->capacity, sizeof r->capacity, "-");
    snprintf(r->pool, sizeof r->pool, "%s", pool);
}

void stat_mem_row_write(const jbx_stat_mem_row& r) {
    stat_row(r.kind, r.bar);
    stat_cell("%s", r.name);
    stat_cell("%s", r.used);
    stat_cell("%s", r.percent);
    stat_cell("%s", r.pool);
    stat_cell("%s", r.capacity);
    stat_end_line();
}

void stat_panel_audio(void) {
    static vrx_audio_stats a;
    vrx_stats_snapshot(&a);
    stat_title("Audio [STATGROUP_Audio]");
    stat_group("Mixer state");
    stat_columns("Counter\tValue\tOf\tNote");
    stat_row('.', share(a.active_voices, a.voice_cap));
    stat_cell("SFX voices active");
    stat_cell("%d", a.active_voices);
    stat_cell("%d", a.voice_cap);
    stat_cell("mixer slots");
    stat_end_line();
    stat_row('.', share(a.active_streams, a.chan_table));
    stat_cell("stream channels active");
    stat_cell("%d", a.active_streams);
    stat_cell("%d", a.chan_table);
    stat_cell("%d by .pdt", a.chan_max);
    stat_end_line();
    const struct {
        const char* label;
        int32_t value;
    } volumes[] = {{"master volume", a.stream_master_vol}, {"SE volume", a.se_master_vol}};
    for (const auto& v : volumes) {
        stat_row('.', 0);
        stat_cell("%s", v.label);
        stat_cell("%d", v.value);
        stat_cell("-");
        stat_cell("-");
        stat_end_line();
    }
    stat_row('.', 0);
    stat_cell("key-group releases");
    stat_cell("%lu", static_cast<unsigned long>(a.kg_release_events));
    stat_cell("-");
    stat_cell("%lu voice(s) freed", static_cast<unsigned long>(a.kg_released_voices));
    stat_end_line();

    stat_group("SFX voices");
    stat_columns("Slot\tseNo\tseId\tLoop\tKeyGrp\tWraps\tAge");
    const int64_t now = vrx_current_tick();
    int32_t sounding = 0;
    const int32_t slots = a.voice_cap < 32 ? a.voice_cap : 32;
    for (int32_t i = 0; i < slots; ++i) {
        const vrx_audio_stats_voice& v = a.voices[i];
        if (!v.active)
            continue;
        ++sounding;
        stat_row('.', 0);
        stat_cell("voice %d", i);
        stat_cell("%d", v.handle);
        stat_cell("%d", v.se_id);
        stat_cell("%s", yes_no(v.loop));
        stat_cell("%d", v.key_group);
        stat_cell("%u", v.wraps);
        stat_cell("%llu t",
                  static_cast<unsigned long long>(now > v.start_tick ? now - v.start_tick : 0));
        stat_end_line();
    }
    if (sounding == 0)
        stat_note("(no voice is sounding)");

    stat_group("BGM / stream channels");
    stat_columns("Channel\tStream\tPaused\tLoop\tVol\tFade");
    int32_t playing = 0;
    for (int32_t i = 0; i < 8; ++i) {
        const vrx_audio_stats_stream& s = a.streams[i];
        if (!s.active)
            continue;
        ++playing;
        stat_row('.', 0);
        stat_cell("chan %d", i);
        stat_cell("%d", s.stream_id);
        stat_cell("%s", yes_no(s.paused));
        stat_cell("%s", yes_no(s.loop));
        stat_cell("%d", s.vol);
        stat_cell("%s x%.2f", fade_name(s.fade_mode), static_cast<double>(s.fade_gain));
        stat_end_line();
    }
    if (playing == 0)
        stat_note("(no stream channel is playing)");
}

void stat_panel_board(void) {
    stat_title("Board [STATGROUP_Board]");
    stat_group("Board state");
    stat_columns("Counter\tValue");
    stat_value_row("W01 board no", "%d", w01_probe_disabled());
    stat_value_row("board ticks", "%u", w01_probe_ticks());
    stat_value_row("board draws", "%u", w01_probe_draws());
    // The probe reports no placeholder seams in this program: only the caption and columns.
    const int32_t seams = w01_probe_zero_a();
    stat_group("Placeholder seams -- %d fired, top %d by call count", seams, 0);
    stat_columns("Seam\tResult\tCalls");

    const int32_t lines = event_ring_count();
    stat_group("Event tail -- newest first (%d retained, %d distinct keys)", lines,
               event_key_count());
    stat_columns("Event");
    const int32_t shown = lines < 12 ? lines : 12;
    for (int32_t i = 0; i < shown; ++i) {
        stat_row('.', 0);
        stat_cell("%s", event_ring_line(i));
        stat_end_line();
    }
    if (lines > 12)
        stat_more(lines - 12);
}
