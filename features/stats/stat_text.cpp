// The panel text: one fixed buffer rebuilt by every build, tab-separated lines that begin
// with their kind letter.
#include "features/stats/stat_text.h"
#include "features/interp/interp.h"
#include "features/stats/stats.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {
enum { kTextBytes = 16384 };
struct stat_text_buffer {
    char text[kTextBytes];
    int32_t len;
};
stat_text_buffer g_text;

void put_v(const char* fmt, va_list ap) {
    if (g_text.len >= kTextBytes - 2)
        return;
    const int n = vsnprintf(g_text.text + g_text.len, kTextBytes - g_text.len, fmt, ap);
    if (n < 0)
        g_text.text[g_text.len] = '\0';
    else
        g_text.len = g_text.len + n > kTextBytes - 1 ? kTextBytes - 1 : g_text.len + n;
}

void put_line_v(const char* kind, const char* fmt, va_list ap) {
    stat_put("%s", kind);
    put_v(fmt, ap);
    stat_end_line();
}
} // namespace

void stat_put(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    put_v(fmt, ap);
    va_end(ap);
}

void stat_end_line(void) {
    if (g_text.len < kTextBytes - 2) {
        g_text.text[g_text.len++] = '\n';
        g_text.text[g_text.len] = '\0';
    }
}

void stat_title(const char* text) {
    stat_put("T\t%s", text);
    stat_end_line();
}
void stat_group(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    put_line_v("G\t", fmt, ap);
    va_end(ap);
}
void stat_columns(const char* names) {
    stat_put("C\t%s", names);
    stat_end_line();
}
void stat_note(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    put_line_v("N\t", fmt, ap);
    va_end(ap);
}
void stat_more(int32_t rows_left_out) {
    stat_put("M\t[%d more stats ...]", rows_left_out);
    stat_end_line();
}
void stat_row(char kind, int32_t bar) {
    stat_put("R\t%c\t%d", kind, bar < 0 ? 0 : bar > 100 ? 100 : bar);
}
void stat_cell(const char* fmt, ...) {
    stat_put("\t");
    va_list ap;
    va_start(ap, fmt);
    put_v(fmt, ap);
    va_end(ap);
}

void stat_accum_row(const char* label, const jbx_stat_accum& a, const char* number_format) {
    stat_row('.', 0);
    stat_cell("%s", label);
    if (a.count == 0) {
        stat_cell("-");
        stat_cell("-");
        stat_cell("-");
    } else {
        const double values[3] = {a.sum / a.count, a.max, a.min};
        for (double v : values) {
            stat_put("\t");
            char cell[64];
            snprintf(cell, sizeof cell, number_format, v);
            stat_put("%s", cell);
        }
    }
    stat_end_line();
}

namespace {
void label_row_v(char kind, const char* label, const char* fmt, va_list ap) {
    stat_row(kind, 0);
    stat_cell("%s", label);
    stat_put("\t");
    put_v(fmt, ap);
    stat_end_line();
}
} // namespace

void stat_info_row(const char* label, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    label_row_v('x', label, fmt, ap);
    va_end(ap);
}

void stat_value_row(const char* label, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    label_row_v('.', label, fmt, ap);
    va_end(ap);
}

void stat_stage_table(jbx_stat_stage* s, int32_t count, int32_t limit) {
    // A stable insertion sort, largest inclusive average first.
    for (int32_t i = 1; i < count; ++i) {
        for (int32_t j = i; j > 0 && s[j - 1].incl_avg_ms < s[j].incl_avg_ms; --j) {
            const jbx_stat_stage t = s[j];
            s[j] = s[j - 1];
            s[j - 1] = t;
        }
    }
    stat_columns("Stage\tCallCount\tInclusiveAvg\tInclusiveMax\tExclusiveAvg\tExclusiveMax");
    const int32_t shown = count < limit ? count : limit;
    for (int32_t i = 0; i < shown; ++i) {
        int32_t bar = 0;
        if (s[0].incl_avg_ms > 0)
            bar = static_cast<int32_t>(s[i].incl_avg_ms * 100.0 / s[0].incl_avg_ms + 0.5);
        stat_row('.', bar);
        stat_cell("%s", s[i].name);
        stat_cell("%ld", static_cast<long>(s[i].count));
        stat_cell("%.2f", s[i].incl_avg_ms);
        stat_cell("%.2f", s[i].incl_max_ms);
        stat_cell("%.2f", s[i].excl_avg_ms);
        stat_cell("%.2f", s[i].excl_max_ms);
        stat_end_line();
    }
    if (count > shown)
        stat_more(count - shown);
}

namespace {
template <typename F> stat_tick_figure tick_figure(F span_of) {
    stat_tick_figure f = {0, 0};
    const int32_t n = g_stat.tick_retained;
    if (n == 0)
        return f;
    double sum = 0;
    int64_t max = 0;
    for (int32_t i = 0; i < n; ++i) {
        int64_t v = span_of(g_stat.tick[i]);
        if (v < 0)
            v = 0;
        sum += static_cast<double>(v);
        if (v > max)
            max = v;
    }
    f.avg_ms = sum / n / 1e6;
    f.max_ms = static_cast<double>(max) / 1e6;
    return f;
}
} // namespace

stat_tick_figure stat_tick_span(int span) {
    return tick_figure([span](const int64_t* t) { return t[span]; });
}
stat_tick_figure stat_tick_draw_span(void) {
    return tick_figure([](const int64_t* t) { return t[STAT_T_ENDFRAME] - t[STAT_T_UI]; });
}

void stat_fi_get(stat_fi_figures* out) {
    jbx_fi_stats s;
    jbx_fi_stats_snapshot(&s);
    *out = {};
    for (int32_t i = 0; i < 11 && i < s.outcome_count; ++i)
        out->outcome[i] = s.outcomes[i];
    out->build_total_ns = s.build_total_ns;
    out->build_max_ns = s.build_max_ns;
    out->present_total_ns = s.present_total_ns;
    out->present_max_ns = s.present_max_ns;
    out->timed = s.cost_count;
    out->replays = s.replays;
    out->snaps = s.snaps;
    out->skipped = s.skipped;
    out->stream_bytes = s.stream_bytes;
    out->stream_chunks = s.chunks;
    out->pos_matrices = s.position_loads;
    // A sealed tick with a stream whose walk did not complete.
    out->walk_failed = (s.stream_bytes > 0 || s.chunks > 0) && !s.complete;
}
const char* stat_fi_outcome_name(int32_t outcome) {
    return jbx_fi_outcome_name(outcome);
}

extern "C" const char* jbx_stat_build_text(int32_t panel) {
    stat_measure_fps();
    g_text.len = 0;
    g_text.text[0] = '\0';
    switch (panel) {
    case 1:
        stat_panel_unit();
        break;
    case 2:
        stat_panel_fps();
        break;
    case 3:
        stat_panel_scenerendering();
        break;
    case 4:
        stat_panel_game();
        break;
    case 5:
        stat_panel_gpu();
        break;
    case 6:
        stat_panel_memory();
        break;
    case 7:
        stat_panel_audio();
        break;
    case 8:
        stat_panel_board();
        break;
    default:
        break;
    }
    return g_text.text;
}
