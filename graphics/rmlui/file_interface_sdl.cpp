#include "graphics/rmlui/file_interface_sdl.h"

#include "graphics/config.h"
#include "graphics/log.h"
#include "graphics/sdl3_adapter/sdl3_io.h"

namespace prism::rmlui {
namespace {
LogModule Log("prism::rmlui::FileInterface");

SDL_IOStream* stream(Rml::FileHandle file) {
    return reinterpret_cast<SDL_IOStream*>(file);
}

bool absolute(const std::string& p) {
    if (p[0] == '/' || p[0] == '\\')
        return true;
    return p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
}
} // namespace

std::string FileInterface_SDL::resolve(const std::string& path) {
    std::string p = path.rfind("file://", 0) == 0 ? path.substr(7) : path;
    const char* base = config().base_dir;
    if (!p.empty() && !absolute(p) && base && *base)
        p = base + p;
    return p;
}

Rml::FileHandle FileInterface_SDL::Open(const Rml::String& path) {
    const std::string p = resolve(path);
    SDL_IOStream* io = SDL_IOFromFile(p.c_str(), "rb");
    if (!io)
        Log.error("Failed to open file '{}': {}", p, SDL_GetError());
    return reinterpret_cast<Rml::FileHandle>(io);
}

void FileInterface_SDL::Close(Rml::FileHandle file) {
    if (file)
        SDL_CloseIO(stream(file));
}

size_t FileInterface_SDL::Read(void* buffer, size_t size, Rml::FileHandle file) {
    if (!file) {
        Log.warn("Attempted to read with null file handle");
        return 0;
    }
    if (!buffer && size) {
        Log.warn("Attempted to read {} bytes into null buffer", size);
        return 0;
    }
    size_t total = 0;
    while (total < size) {
        size_t n = SDL_ReadIO(stream(file), static_cast<char*>(buffer) + total, size - total);
        if (n == 0) {
            if (SDL_GetIOStatus(stream(file)) != SDL_IO_STATUS_EOF)
                Log.error("Failed to read {} bytes after {} bytes: {}", size, total,
                          SDL_GetError());
            break;
        }
        total += n;
    }
    return total;
}

bool FileInterface_SDL::Seek(Rml::FileHandle file, long offset, int origin) {
    if (!file) {
        Log.warn("Attempted to seek null file handle");
        return false;
    }
    if (SDL_SeekIO(stream(file), offset, static_cast<SDL_IOWhence>(origin)) < 0) {
        Log.warn("Failed to seek to offset {} from origin {}: {}", offset, origin, SDL_GetError());
        return false;
    }
    return true;
}

size_t FileInterface_SDL::Tell(Rml::FileHandle file) {
    if (!file) {
        Log.warn("Attempted to tell with null file handle");
        return 0;
    }
    Sint64 at = SDL_SeekIO(stream(file), 0, SDL_IO_SEEK_CUR);
    if (at < 0) {
        Log.warn("Failed to tell file position: {}", SDL_GetError());
        return 0;
    }
    return size_t(at);
}

size_t FileInterface_SDL::Length(Rml::FileHandle file) {
    if (!file) {
        Log.warn("Attempted to get length with null file handle");
        return 0;
    }
    Sint64 n = SDL_GetIOSize(stream(file));
    if (n < 0) {
        Log.warn("Failed to get file length: {}", SDL_GetError());
        return 0;
    }
    return size_t(n);
}

} // namespace prism::rmlui
