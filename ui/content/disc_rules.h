// The rules every disc and host path of a content import passes before anything is
// written: the disc's file table, the host file-name rule, the wanted files and the host
// path rule. They keep no state; the disc-file layer applies the same table and name
// rules to an imported content folder.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// True when the table is well formed; else false with the reason in message (256 bytes,
// emptied first).
bool validate_fst(const uint8_t* bytes, size_t size, char message[256]);
// One name or several joined by "/", every one safe as a host file name.
bool is_safe_host_filename(const char* path);
// A path below the disc's file root that the game needs.
bool is_wanted_disc_path(const char* path);
// The absolute host path of a UTF-8 path into out; 0, or -1 when it is unusable.
int import_host_path(const char* path, char* out, size_t out_size);
}
