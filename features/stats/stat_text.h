// The panel text buffer and the line and row shapes the panels are written with.
#pragma once

#include "features/stats/stat_samples.h"

#include <cstdint>

struct jbx_present_window {
    int32_t intervals;
    int32_t interpolated;
    double average_ms, p99_ms, p999_ms, max_ms, min_ms, span_s;
};

struct jbx_stat_stage {
    const char* name;
    int32_t count;
    double incl_avg_ms, incl_max_ms, excl_avg_ms, excl_max_ms;
};

extern "C" void jbx_stat_present_window(jbx_present_window* out);

// Appends one formatted piece while the text has room (cut at its end).
void stat_put(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Ends a line while the text has room.
void stat_end_line(void);
void stat_title(const char* text);
void stat_group(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void stat_columns(const char* names);
void stat_note(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void stat_more(int32_t rows_left_out);
// Opens a row; each cell follows through stat_cell, then stat_end_line.
void stat_row(char kind, int32_t bar);
void stat_cell(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A plain row of the label and the shown average, max and min (or "-" three times).
void stat_accum_row(const char* label, const jbx_stat_accum& a, const char* number_format);
void stat_info_row(const char* label, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// A plain row of the label and one formatted value.
void stat_value_row(const char* label, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Sorted by inclusive average, at most limit rows, then the "M" line for the rest.
void stat_stage_table(jbx_stat_stage* stages, int32_t count, int32_t limit);

// Averages and maxima over the retained tick records, each span clamped at 0 (ms).
struct stat_tick_figure {
    double avg_ms, max_ms;
};
stat_tick_figure stat_tick_span(int span);
// The end-frame span less the console overlay span, clamped at 0 record by record.
stat_tick_figure stat_tick_draw_span(void);

// The frame-interpolation figures the panels show, from its statistics.
struct stat_fi_figures {
    int64_t outcome[11];
    int64_t build_total_ns, build_max_ns, present_total_ns, present_max_ns, timed;
    int64_t replays, snaps, skipped;
    uint32_t stream_bytes, stream_chunks, pos_matrices;
    int32_t walk_failed;
};
void stat_fi_get(stat_fi_figures* out);
const char* stat_fi_outcome_name(int32_t outcome);

// One row of the memory panel, sorted by key (bytes) before it is written.
struct jbx_stat_mem_row {
    char name[56];
    char used[24];
    char percent[16];
    char pool[24];
    char capacity[24];
    double key;
    int32_t bar;
    char kind;
};
// A pool row: used, percent and capacity in MB, the bar the used share.
void stat_mem_pool_row(jbx_stat_mem_row* row, const char* name, double used, double capacity,
                       const char* pool);
void stat_mem_row_write(const jbx_stat_mem_row& row);

void stat_panel_unit(void);
void stat_panel_fps(void);
void stat_panel_scenerendering(void);
void stat_panel_game(void);
void stat_panel_gpu(void);
void stat_panel_memory(void);
void stat_panel_audio(void);
void stat_panel_board(void);
