// The developer console: the output ring, the command registry with its history and
// completion, and the runtime levers that the console can override. All host state,
// main thread only.
#pragma once

#include "features/features.h"

#include <cstdint>

extern "C" {
struct jbx_console_command {
    char name[64];
    const char* help;
    jbx_console_handler handler;
};

// Output ring (0 = newest line).
void jbx_console_clear(void);
int32_t jbx_console_line_total(void);
int32_t jbx_console_line_count(void);
const char* jbx_console_line(int32_t index);
int32_t jbx_console_history_count(void);
const char* jbx_console_history(int32_t index);
// For tests: the history emptied.
void jbx_console_history_reset_for_tests(void);

// Registry, in registration order; the built-ins take the first nine rows.
int32_t jbx_console_command_count(void);
const jbx_console_command* jbx_console_command_at(int32_t index);
const char* jbx_console_command_help(int32_t index);
int32_t jbx_console_execute(const char* line);
// Candidates for the word at the end of line; with no array (or capacity 0) only counts.
int32_t jbx_console_complete(const char* line, const char** candidates, int32_t capacity,
                             int32_t* word_start);
void jbx_console_register_builtins(void);

// Runtime levers.
int32_t jbx_lever_from_name(const char* name);
const char* jbx_lever_name(int32_t index);
const char* jbx_lever_env_name(int32_t index);
const char* jbx_lever_help(int32_t index);
int32_t jbx_lever_min(int32_t index);
int32_t jbx_lever_max(int32_t index);
int32_t jbx_lever_set_override(int32_t index, int32_t value);
int32_t jbx_lever_clear_override(int32_t index);
int32_t jbx_lever_overridden(int32_t index);
int32_t jbx_lever_override(int32_t index);
int32_t jbx_lever_was_read(int32_t index);
int32_t jbx_lever_env_value(int32_t index);
}

enum { JBX_LEVER_COUNT = 11 };
