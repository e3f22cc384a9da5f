// The content import: a disc image or an extracted disc folder copied, on one worker
// thread, into a staging folder beside the destination and published by renaming; and
// the recovery of publishes that were interrupted.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// Import states.
enum {
    CONTENT_IMPORT_IDLE = 0,
    CONTENT_IMPORT_RUNNING = 1,
    CONTENT_IMPORT_SUCCEEDED = 2,
    CONTENT_IMPORT_FAILED = 3,
    CONTENT_IMPORT_CANCELLED = 4,
};

typedef struct content_import_progress {
    int32_t state;
    uint64_t bytes_done, bytes_total;
    int32_t files_done, files_total;
    char current_file[260];
    char failure[512];
} content_import_progress;
int start_disc_image_import(const char* source, const char* destination);
int start_extracted_folder_import(const char* source, const char* destination);
void content_import_snapshot(content_import_progress* out);
bool content_import_cancel(void);
void content_import_reset(void);
void content_import_shutdown(void);
size_t content_import_destination(char* out, size_t size); /* snprintf-style */
bool content_destination_usable(const char* destination);
bool recover_content_transactions(const char* destination);
// For tests: a worker waits before it begins (files 0) or before the file after the
// first `files`, until this is called with -1 or the import is cancelled.
void content_import_hold_for_tests(int32_t files);
}
