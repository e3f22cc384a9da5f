// The disc-file layer over the content folder: the file table (sys/fst.bin), the
// real files under files/, and the rules a content folder must pass.
#pragma once

#include "runtime/disc/dvd.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" {
enum {
    DVD_FILES_PATH_BYTES = 1200,   // stored and joined host paths stay below this
    DVD_FILES_REAL_FILES = 32,     // real files open at once
    DVD_FILES_MESSAGE_BYTES = 256, // a file-table verdict's message
    DVD_FILES_FST_MIN = 12,
    DVD_FILES_FST_MAX = 0x800000,
    DVD_FILES_ENTRY_PATH_MAX = 1023, // bytes of an entry's relative path
    DVD_FILES_BOOT_BIN_BYTES = 0x440,
};

// Wanted-file bits earned by non-empty files.
enum {
    DVD_WANT_OPENING = 0x01,
    DVD_WANT_SOUND_BANK = 0x02,
    DVD_WANT_SOUND_STREAM = 0x04,
    DVD_WANT_DATA = 0x08,
    DVD_WANT_MESS = 0x10,
    DVD_WANT_MIC = 0x20,
    DVD_WANT_ALL = 0x3F,
};

// ---- content root -------------------------------------------------------------------
// Sets the files directory and the table path; 0, or -1 (nothing changes) when a path
// is invalid, too long, or the table was already read from the previous root.
int dvd_files_set_root(const char* files_dir, const char* fst_path);
// Copies the files directory into buf (when given) and says whether the content
// folder above the table path is usable. Runs the automatic content search first.
bool dvd_files_root_status(char* buf, size_t size);
// Once per process: with no root set, takes "content/TQ4K58" beside the executable
// when that folder is usable content.
void dvd_files_auto_root(void);
// The automatic search over an explicit base folder (the executable's folder);
// 1 when the folder below it became the root.
int dvd_files_auto_root_in(const char* base_dir);

// ---- real files -----------------------------------------------------------------------
// Loads and validates the table (at most once per process); true when it is loaded.
bool dvd_files_load_fst(void);
int32_t dvd_files_path_to_entry(const char* path);
// The disc path of a table entry; null when there is no such file entry.
const char* dvd_files_entry_path(int32_t entry);
int dvd_files_open(const char* path, DVDFileInfo* handle);
int dvd_files_fast_open(int32_t entry, DVDFileInfo* handle);
int dvd_files_open_entry(int32_t entry, DVDFileInfo* handle);
// 1 read, 0 failed; 2 when the handle is not tracked (nothing was read or written).
int dvd_files_read(DVDFileInfo* handle, void* dest, int32_t length, int32_t offset);
// Closes the handle's real file when it has one; true when it had.
bool dvd_files_close(DVDFileInfo* handle);
int dvd_files_open_count(void);
void dvd_files_close_all(void);
// Tests only: back to the start-up state (files closed, table freed, root and search
// forgotten), so one process can read several file tables.
void dvd_files_reset(void);

// ---- rules ------------------------------------------------------------------------------
// 1 valid, 0 refused with the reason in message (DVD_FILES_MESSAGE_BYTES bytes).
int dvd_files_validate_fst(const uint8_t* bytes, size_t size, char* message);
bool dvd_files_is_safe_name(const char* name);
// 1 when the folder is usable content; else 0 with the reason in message (when given).
int dvd_files_validate_root(const char* root, char* message, size_t message_size);
// Scans the table's wanted files against files_dir; 1 with the earned bits, else 0
// with the reason.
int dvd_files_scan_wanted(const uint8_t* fst, const char* files_dir, uint32_t* mask, char* message,
                          size_t message_size);
bool dvd_files_is_wanted(const char* path);
uint32_t dvd_files_wanted_bit(const char* path);

// ---- host files ---------------------------------------------------------------------------
// Joins dir and rel with exactly one "/" into out; 0, or -1 when it would not fit
// (out_size, at most DVD_FILES_PATH_BYTES).
int dvd_files_join(const char* dir, const char* rel, char* out, size_t out_size);
// The host path guard.
int dvd_files_host_path(const char* utf8_path, char* out, size_t out_size);
// Opens a path for reading as raw bytes through the guard; null when refused.
FILE* dvd_files_fopen(const char* utf8_path);
bool dvd_files_nonempty(const char* utf8_path);
}
