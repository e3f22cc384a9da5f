// Folder helpers of the import. Trees are removed relative to open folder descriptors
// and never through a link, so a folder swapped for a link during the walk is not
// followed.
#include "ui/content/content_import_internal.h"
#include "ui/content/disc_rules.h"

#include "runtime/host/big_endian.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace content {

namespace {

void refuse_link(const std::string& path) {
    fprintf(stderr, "[CONTENT] refusing to recursively remove symlink/reparse path: %s\n",
            path.c_str());
    fflush(stderr);
}

// Empties the folder open as fd (path names it for messages) and closes fd.
bool empty_folder(int fd, const std::string& path) {
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        dirent* e = readdir(dir);
        if (!e) {
            ok = errno == 0;
            break;
        }
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        std::string child = path + "/" + e->d_name;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            refuse_link(child);
            ok = false;
        } else if (S_ISLNK(st.st_mode)) {
            refuse_link(child);
            ok = false;
        } else if (S_ISDIR(st.st_mode)) {
            int sub =
                openat(dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                refuse_link(child); // replaced by a link since the check
                ok = false;
            } else {
                ok = empty_folder(sub, child) && unlinkat(dirfd(dir), e->d_name, AT_REMOVEDIR) == 0;
            }
        } else {
            ok = unlinkat(dirfd(dir), e->d_name, 0) == 0;
        }
    }
    closedir(dir);
    return ok;
}

bool sync_fd_of(const std::string& host, int flags) {
    int fd = open(host.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

} // namespace

void walk_fst_paths(const std::vector<uint8_t>& fst,
                    const std::function<void(const std::string&, bool, uint32_t)>& visit) {
    uint32_t count = jbx_be32(&fst[8]);
    const char* strings = reinterpret_cast<const char*>(fst.data()) + 12ull * count;
    std::vector<std::pair<uint32_t, std::string>> dirs{{count, ""}};
    for (uint32_t i = 1; i < count; ++i) {
        while (dirs.back().first <= i)
            dirs.pop_back();
        const uint8_t* e = &fst[12ull * i];
        std::string name = strings + (jbx_be32(e) & 0xFFFFFF);
        std::string path = dirs.back().second.empty() ? name : dirs.back().second + "/" + name;
        if (e[0] == 1)
            dirs.push_back({jbx_be32(e + 8), path});
        visit(path, e[0] == 1, jbx_be32(e + 8));
    }
}

bool host_path(const std::string& path, std::string* out) {
    char buffer[4096];
    if (path.empty() || import_host_path(path.c_str(), buffer, sizeof buffer) != 0)
        return false;
    if (out)
        *out = buffer;
    return true;
}

bool content_path_exists(const std::string& path, SDL_PathType* type) {
    std::string host;
    SDL_PathInfo info;
    if (!host_path(path, &host) || !SDL_GetPathInfo(host.c_str(), &info))
        return false;
    if (type)
        *type = info.type;
    return true;
}

bool content_remove_tree(const std::string& path) {
    std::string host;
    if (!host_path(path, &host))
        return false;
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        refuse_link(path);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        refuse_link(path);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            refuse_link(path);
            return false;
        }
        if (!empty_folder(fd, path))
            return false;
    }
    return SDL_RemovePath(host.c_str());
}

bool content_remove_file(const std::string& path) {
    std::string host;
    return host_path(path, &host) && SDL_RemovePath(host.c_str());
}

bool content_rename_path(const std::string& from, const std::string& to) {
    std::string a, b;
    if (!host_path(from, &a) || !host_path(to, &b)) {
        SDL_SetError("path is too long or unsupported");
        return false;
    }
    if (!SDL_RenamePath(a.c_str(), b.c_str()))
        return false;
    // The rename itself survives a power cut once both folders are flushed.
    content_sync_parent(from);
    content_sync_parent(to);
    return true;
}

bool content_sync(const std::string& path) {
    std::string host;
    if (!host_path(path, &host))
        return false;
    struct stat st;
    if (stat(host.c_str(), &st) != 0)
        return false;
    return sync_fd_of(host, S_ISDIR(st.st_mode) ? O_RDONLY | O_DIRECTORY : O_WRONLY);
}

bool content_sync_parent(const std::string& path) {
    std::string host;
    if (!host_path(path, &host))
        return false;
    size_t slash = host.rfind('/');
    return sync_fd_of(slash == 0 ? "/" : host.substr(0, slash), O_RDONLY | O_DIRECTORY);
}

} // namespace content
