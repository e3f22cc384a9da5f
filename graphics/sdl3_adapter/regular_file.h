// Opening a file where a file is expected: a pipe, a device or a folder put where a
// settings, cache or content file belongs is refused at once instead of blocking the
// start.
#pragma once

#include <cstdio>

extern "C" {
// open(2) of a native path that succeeds only for a regular file, never waiting on a pipe
// or a device. flags as open's; O_TRUNC is applied only once the file proved regular. A
// descriptor (blocking, close-on-exec), or -1 with errno (EINVAL: not a regular file).
int open_regular_file(const char* native_path, int flags, unsigned mode);
// The same as a stdio stream with fopen's mode ("rb", "wb", "a", "r+", with "x" for a
// file that must not exist yet); null with errno.
FILE* fopen_regular_file(const char* native_path, const char* mode);
}
