// The copy rules of both imports: one 1 MiB buffer per thread, progress after every
// chunk, a cancel checked before each chunk, and every copied file flushed to the disk
// before it counts (the validator checks sizes only).
#include "ui/content/content_import_internal.h"

#include "graphics/sdl3_adapter/sdl3.h"

#include <memory>
#include <vector>

namespace content {

namespace {

constexpr size_t COPY_BUFFER_BYTES = 1 << 20;

uint8_t* copy_buffer() {
    thread_local std::unique_ptr<uint8_t[]> buffer;
    if (!buffer)
        buffer.reset(new uint8_t[COPY_BUFFER_BYTES]);
    return buffer.get();
}

// The folder before the last "/" exists afterwards.
bool ensure_parent_directory(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return host_path(path);
    std::string parent = path.substr(0, slash), host;
    return !parent.empty() && host_path(parent, &host) && SDL_CreateDirectory(host.c_str());
}

// Reads up to n bytes from the source into the buffer; the count, or 0 / -1 on failure.
using Reader = int64_t (*)(void* source, uint8_t* buffer, uint64_t n);

int64_t read_nod(void* file, uint8_t* buffer, uint64_t n) {
    return nod_read(static_cast<nod_handle*>(file), buffer, n);
}

int64_t read_sdl(void* stream, uint8_t* buffer, uint64_t n) {
    return static_cast<int64_t>(SDL_ReadIO(static_cast<SDL_IOStream*>(stream), buffer, n));
}

bool close_and_remove(SDL_IOStream* out, const std::string& host) {
    SDL_CloseIO(out);
    SDL_RemovePath(host.c_str());
    return false;
}

bool copy_stream(const std::string& destination, const char* name, uint64_t size, Reader read,
                 void* source) {
    std::string host;
    if (!ensure_parent_directory(destination)) {
        import_fail("could not create directory for %s", destination.c_str());
        return false;
    }
    SDL_IOStream* out =
        host_path(destination, &host) ? SDL_IOFromFile(host.c_str(), "wb") : nullptr;
    if (!out) {
        import_fail("could not create %s (check free space and permissions)", destination.c_str());
        return false;
    }
    uint8_t* buffer = copy_buffer();
    Counters& c = counters();
    for (uint64_t remaining = size; remaining > 0;) {
        if (cancelled())
            return close_and_remove(out, host);
        uint64_t want = remaining < COPY_BUFFER_BYTES ? remaining : COPY_BUFFER_BYTES;
        int64_t got = read(source, buffer, want);
        if (got <= 0 || static_cast<uint64_t>(got) > want) {
            import_fail("read error in %s (source truncated or unreadable)", name);
            return close_and_remove(out, host);
        }
        if (SDL_WriteIO(out, buffer, static_cast<size_t>(got)) != static_cast<size_t>(got)) {
            import_fail("write error at %s (out of space?)", destination.c_str());
            return close_and_remove(out, host);
        }
        remaining -= static_cast<uint64_t>(got);
        c.bytes_done += static_cast<uint64_t>(got);
    }
    bool ok = SDL_FlushIO(out) && SDL_GetIOStatus(out) != SDL_IO_STATUS_ERROR;
    ok = SDL_CloseIO(out) && ok;
    // On the disk before it counts: a power cut must not leave a tree that validates by
    // its sizes but holds zeros.
    ok = ok && content_sync(destination);
    if (!ok) {
        import_fail("write error at %s (flush/close failed)", destination.c_str());
        SDL_RemovePath(host.c_str());
    }
    return ok;
}

} // namespace

bool copy_disc_file(const std::string& destination, const char* name, uint64_t size,
                    nod_handle* file) {
    return copy_stream(destination, name, size, read_nod, file);
}

bool copy_host_file(const std::string& source, const std::string& destination, const char* name,
                    uint64_t size) {
    std::string host;
    if (!host_path(source, &host)) {
        import_fail("source path is too long or unsupported: %s", source.c_str());
        return false;
    }
    SDL_IOStream* in = SDL_IOFromFile(host.c_str(), "rb");
    if (!in) {
        import_fail("could not open %s", source.c_str());
        return false;
    }
    bool ok = copy_stream(destination, name, size, read_sdl, in);
    SDL_CloseIO(in);
    return ok;
}

bool write_buffer_file(const std::string& path, const uint8_t* bytes, uint64_t length) {
    std::string host;
    if (!ensure_parent_directory(path)) {
        import_fail("could not create directory for %s", path.c_str());
        return false;
    }
    SDL_IOStream* out = host_path(path, &host) ? SDL_IOFromFile(host.c_str(), "wb") : nullptr;
    if (!out) {
        import_fail("could not create %s (check free space and permissions)", path.c_str());
        return false;
    }
    bool ok = SDL_WriteIO(out, bytes, length) == length && SDL_FlushIO(out) &&
              SDL_GetIOStatus(out) != SDL_IO_STATUS_ERROR;
    ok = SDL_CloseIO(out) && ok && content_sync(path);
    if (!ok) {
        import_fail("write error at %s (out of space?)", path.c_str());
        SDL_RemovePath(host.c_str());
    }
    return ok;
}

} // namespace content
