// Host files of the card back ends: reads in place, every change through a patched
// copy and an atomic replace.
#include "devices/card/card_backend.h"
#include "graphics/sdl3_adapter/regular_file.h"

#include "runtime/host/host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prism::card {

CardHostFile::CardHostFile(CardHostFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_open(other.m_open) {
    other.m_path.clear();
    other.m_open = false;
}

CardHostFile& CardHostFile::operator=(CardHostFile&& other) noexcept {
    if (this != &other) {
        m_path = std::move(other.m_path);
        m_open = other.m_open;
        other.m_path.clear();
        other.m_open = false;
    }
    return *this;
}

std::string CardHostFile::temporary_path(const std::string& path) {
    return path + ".tmp";
}

bool CardHostFile::remove_leftover_temporary(const std::string& path) {
    std::string temp = temporary_path(path);
    struct stat st;
    return lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(temp.c_str()) == 0;
}

bool CardHostFile::open(const std::string& path, bool create) {
    if (!create)
        return bind_existing(path, O_RDWR);
    m_path = path;
    m_open = !m_path.empty() && replace_all(nullptr, 0);
    return m_open;
}

bool CardHostFile::open_to_read(const std::string& path) {
    return bind_existing(path, O_RDONLY);
}

bool CardHostFile::bind_existing(const std::string& path, int flags) {
    m_path = path;
    m_open = false;
    int fd = m_path.empty() ? -1 : open_regular_file(m_path.c_str(), flags, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    m_open = true;
    return true;
}

bool CardHostFile::read_at(void* data, size_t length, uint64_t offset) const {
    if (!is_open())
        return false;
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto* out = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < length) {
        ssize_t n = pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == length;
}

namespace {
bool write_all(int fd, const void* data, size_t length, uint64_t offset) {
    auto* in = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < length) {
        ssize_t n = pwrite(fd, in + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool copy_all(int from, int to, uint64_t size) {
    loff_t in_off = 0, out_off = 0;
    while (static_cast<uint64_t>(in_off) < size) {
        ssize_t n = copy_file_range(from, &in_off, to, &out_off,
                                    static_cast<size_t>(size - static_cast<uint64_t>(in_off)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            continue;
        if (n == 0)
            return false; // the source shrank under us
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            return false;
        // No in-kernel copy between these files: copy through a buffer.
        std::vector<uint8_t> buf(1 << 20);
        while (static_cast<uint64_t>(in_off) < size) {
            size_t want = static_cast<size_t>(
                std::min<uint64_t>(buf.size(), size - static_cast<uint64_t>(in_off)));
            ssize_t r = pread(from, buf.data(), want, in_off);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0 ||
                !write_all(to, buf.data(), static_cast<size_t>(r), static_cast<uint64_t>(out_off)))
                return false;
            in_off += r;
            out_off += r;
        }
    }
    return true;
}

// Writes the temporary file with fill(fd), then puts it in place of path.
template <typename Fill> bool replace_through_temporary(const std::string& path, Fill fill) {
    std::string temp = CardHostFile::temporary_path(path);
    int fd = open_regular_file(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return false;
    bool ok = fill(fd);
    if (::close(fd) != 0)
        ok = false;
    if (ok && host_replace_file(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}
} // namespace

bool CardHostFile::write_at(const void* data, size_t length, uint64_t offset) const {
    CardPatch patch{data, length, offset};
    return write_patches(&patch, 1);
}

bool CardHostFile::write_patches(const CardPatch* patches, size_t count) const {
    if (!is_open())
        return false;
    int src = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0)
        return false;
    struct stat st;
    if (fstat(src, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(src);
        return false;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    for (size_t i = 0; i < count; ++i) {
        if (patches[i].offset > size || patches[i].length > size - patches[i].offset) {
            ::close(src);
            return false;
        }
    }
    bool ok = replace_through_temporary(m_path, [&](int fd) {
        // The copy keeps the card's permissions.
        if (fchmod(fd, st.st_mode & 07777) != 0 || !copy_all(src, fd, size))
            return false;
        for (size_t i = 0; i < count; ++i)
            if (!write_all(fd, patches[i].data, patches[i].length, patches[i].offset))
                return false;
        return true;
    });
    ::close(src);
    return ok;
}

bool CardHostFile::replace_all(const void* data, size_t length) const {
    if (m_path.empty())
        return false;
    return replace_through_temporary(
        m_path, [&](int fd) { return length == 0 || write_all(fd, data, length, 0); });
}

uint64_t CardHostFile::size() const {
    struct stat st;
    if (m_path.empty() || stat(m_path.c_str(), &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool CardHostFile::remove() {
    if (m_path.empty() || unlink(m_path.c_str()) != 0)
        return false;
    m_path.clear();
    m_open = false;
    return true;
}

PathKind path_kind(const std::string& path, std::string* error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return PathKind::missing;
        if (error)
            *error = strerror(errno);
        return PathKind::unknown;
    }
    if (S_ISDIR(st.st_mode))
        return PathKind::folder;
    if (S_ISREG(st.st_mode))
        return PathKind::file;
    return PathKind::other;
}

std::string join_path(const std::string& base, const std::string& part) {
    if (base.empty())
        return part;
    if (base.back() == '/' || base.back() == '\\')
        return base + part;
    return base + "/" + part;
}

bool unsafe_path_part(const char* text) {
    return text && (strchr(text, '/') || strchr(text, '\\') || strstr(text, ".."));
}

} // namespace prism::card
