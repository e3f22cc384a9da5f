#include "graphics/sdl3_adapter/sdl3_io.h"

#include "graphics/sdl3_adapter/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

struct SDL_IOStream {
    FILE* file;
    SDL_IOStatus status;
    bool readable, writable;
    Sint64 memory_size; // -1 for a file
};

namespace {
bool invalid(const char* name) {
    SDL_SetError("Parameter '%s' is invalid", name);
    return false;
}
} // namespace

extern "C" SDL_IOStream* SDL_IOFromFile(const char* file, const char* mode) {
    if (!file || !*file) {
        invalid("file");
        return nullptr;
    }
    if (!mode || !*mode) {
        invalid("mode");
        return nullptr;
    }
    // Only a regular file: a pipe or a device where a file belongs would block here.
    FILE* f = fopen_regular_file(file, mode);
    if (!f) {
        SDL_SetError("Couldn't open %s: %s", file,
                     errno == EINVAL ? "not a regular file" : strerror(errno));
        return nullptr;
    }
    bool plus = strchr(mode, '+') != nullptr;
    return new SDL_IOStream{f, SDL_IO_STATUS_READY, mode[0] == 'r' || plus, mode[0] != 'r' || plus,
                            -1};
}

extern "C" SDL_IOStream* SDL_IOFromConstMem(const void* mem, size_t size) {
    if (!mem) {
        invalid("mem");
        return nullptr;
    }
    if (size == 0) {
        invalid("size");
        return nullptr;
    }
    // Opened for reading only: the memory is never written.
    FILE* f = fmemopen(const_cast<void*>(mem), size, "rb");
    if (!f) {
        SDL_SetError("Couldn't open memory stream: %s", strerror(errno));
        return nullptr;
    }
    return new SDL_IOStream{f, SDL_IO_STATUS_READY, true, false, static_cast<Sint64>(size)};
}

extern "C" size_t SDL_ReadIO(SDL_IOStream* s, void* ptr, size_t size) {
    if (!s)
        return invalid("context"), 0;
    if (!s->readable) {
        s->status = SDL_IO_STATUS_WRITEONLY;
        SDL_SetError("Stream is write-only");
        return 0;
    }
    size_t n = fread(ptr, 1, size, s->file);
    if (n < size) {
        s->status = ferror(s->file) ? SDL_IO_STATUS_ERROR : SDL_IO_STATUS_EOF;
        if (ferror(s->file))
            SDL_SetError("Error reading from datastream: %s", strerror(errno));
    }
    return n;
}

extern "C" size_t SDL_WriteIO(SDL_IOStream* s, const void* ptr, size_t size) {
    if (!s)
        return invalid("context"), 0;
    if (!s->writable) {
        s->status = SDL_IO_STATUS_READONLY;
        SDL_SetError("Stream is read-only");
        return 0;
    }
    size_t n = fwrite(ptr, 1, size, s->file);
    if (n < size) {
        s->status = SDL_IO_STATUS_ERROR;
        SDL_SetError("Error writing to datastream: %s", strerror(errno));
    }
    return n;
}

extern "C" Sint64 SDL_SeekIO(SDL_IOStream* s, Sint64 offset, SDL_IOWhence whence) {
    if (!s)
        return invalid("context"), -1;
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (whence < SDL_IO_SEEK_SET || whence > SDL_IO_SEEK_END)
        return invalid("whence"), -1;
    if (fseeko(s->file, static_cast<off_t>(offset), origins[whence]) != 0) {
        SDL_SetError("Couldn't seek in datastream: %s", strerror(errno));
        return -1;
    }
    s->status = SDL_IO_STATUS_READY;
    return static_cast<Sint64>(ftello(s->file));
}

extern "C" Sint64 SDL_GetIOSize(SDL_IOStream* s) {
    if (!s)
        return invalid("context"), -1;
    if (s->memory_size >= 0)
        return s->memory_size;
    struct stat st;
    if (fflush(s->file) != 0 || fstat(fileno(s->file), &st) != 0) {
        SDL_SetError("Couldn't get stream size: %s", strerror(errno));
        return -1;
    }
    return static_cast<Sint64>(st.st_size);
}

extern "C" SDL_IOStatus SDL_GetIOStatus(SDL_IOStream* s) {
    return s ? s->status : SDL_IO_STATUS_ERROR;
}

extern "C" bool SDL_FlushIO(SDL_IOStream* s) {
    if (!s)
        return invalid("context");
    if (fflush(s->file) != 0) {
        s->status = SDL_IO_STATUS_ERROR;
        SDL_SetError("Error flushing datastream: %s", strerror(errno));
        return false;
    }
    return true;
}

extern "C" bool SDL_CloseIO(SDL_IOStream* s) {
    if (!s)
        return invalid("context");
    bool ok = fclose(s->file) == 0;
    if (!ok)
        SDL_SetError("Error closing datastream: %s", strerror(errno));
    delete s;
    return ok;
}

extern "C" bool SDL_GetPathInfo(const char* path, SDL_PathInfo* info) {
    if (!path || !*path)
        return invalid("path");
    struct stat st;
    if (stat(path, &st) != 0) {
        SDL_SetError("Can't stat: %s", strerror(errno));
        if (info)
            memset(info, 0, sizeof *info);
        return false;
    }
    if (info) {
        info->type = S_ISREG(st.st_mode)   ? SDL_PATHTYPE_FILE
                     : S_ISDIR(st.st_mode) ? SDL_PATHTYPE_DIRECTORY
                                           : SDL_PATHTYPE_OTHER;
        info->size = info->type == SDL_PATHTYPE_FILE ? static_cast<Uint64>(st.st_size) : 0;
        info->create_time = static_cast<SDL_Time>(st.st_ctime) * 1000000000;
        info->modify_time = static_cast<SDL_Time>(st.st_mtime) * 1000000000;
        info->access_time = static_cast<SDL_Time>(st.st_atime) * 1000000000;
    }
    return true;
}

extern "C" bool SDL_RemovePath(const char* path) {
    if (!path || !*path)
        return invalid("path");
    if (remove(path) != 0) {
        SDL_SetError("Can't remove path: %s", strerror(errno));
        return false;
    }
    return true;
}

extern "C" bool SDL_RenamePath(const char* oldpath, const char* newpath) {
    if (!oldpath || !*oldpath)
        return invalid("oldpath");
    if (!newpath || !*newpath)
        return invalid("newpath");
    if (rename(oldpath, newpath) != 0) {
        SDL_SetError("Can't rename path: %s", strerror(errno));
        return false;
    }
    return true;
}
