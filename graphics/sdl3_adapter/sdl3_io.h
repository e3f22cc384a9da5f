// SDL3's I/O streams and file-system calls, over POSIX. Failures leave their text for
// SDL_GetError, as SDL3 does.
#pragma once

#include <SDL2/SDL.h>
#include <cstddef>
#include <cstdint>

extern "C" {
typedef struct SDL_IOStream SDL_IOStream;
typedef enum SDL_IOWhence { SDL_IO_SEEK_SET, SDL_IO_SEEK_CUR, SDL_IO_SEEK_END } SDL_IOWhence;
typedef enum SDL_IOStatus {
    SDL_IO_STATUS_READY,
    SDL_IO_STATUS_ERROR,
    SDL_IO_STATUS_EOF,
    SDL_IO_STATUS_NOT_READY,
    SDL_IO_STATUS_READONLY,
    SDL_IO_STATUS_WRITEONLY
} SDL_IOStatus;

// Modes as fopen's ("rb", "wb", ...); null with the reason on failure.
SDL_IOStream* SDL_IOFromFile(const char* file, const char* mode);
// A read-only stream over memory the caller keeps until the stream is closed.
SDL_IOStream* SDL_IOFromConstMem(const void* mem, size_t size);
size_t SDL_ReadIO(SDL_IOStream* context, void* ptr, size_t size);
size_t SDL_WriteIO(SDL_IOStream* context, const void* ptr, size_t size);
Sint64 SDL_SeekIO(SDL_IOStream* context, Sint64 offset, SDL_IOWhence whence);
Sint64 SDL_GetIOSize(SDL_IOStream* context);
SDL_IOStatus SDL_GetIOStatus(SDL_IOStream* context);
bool SDL_FlushIO(SDL_IOStream* context);
// Flushes and closes; false when the flush or the close failed (the stream is gone).
bool SDL_CloseIO(SDL_IOStream* context);

typedef enum SDL_PathType {
    SDL_PATHTYPE_NONE,
    SDL_PATHTYPE_FILE,
    SDL_PATHTYPE_DIRECTORY,
    SDL_PATHTYPE_OTHER
} SDL_PathType;
typedef int64_t SDL_Time;
typedef struct SDL_PathInfo {
    SDL_PathType type;
    Uint64 size;
    SDL_Time create_time, modify_time, access_time;
} SDL_PathInfo;

bool SDL_GetPathInfo(const char* path, SDL_PathInfo* info);
// Removes a file or an empty folder.
bool SDL_RemovePath(const char* path);
bool SDL_RenamePath(const char* oldpath, const char* newpath);
}
