// What the import may delete: the folders it wrote itself carry its marker at their top,
// and a folder it replaces must hold nothing but what an import would have written there.
#include "ui/content/content_import_internal.h"
#include "ui/content/disc_rules.h"

#include "graphics/sdl3_adapter/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace content {

namespace {

const char OWNER[] = "/.jbx-import";
const char OWNER_TEXT[] = "JBX-IMPORT-1\n";
const char COMPLETE[] = "/sys/.jbx-content-complete";
constexpr off_t FST_LIMIT = 0x800000;

// The file's bytes when it is a regular file of at most limit bytes (no link followed).
bool read_small_file(const std::string& host, off_t limit, std::vector<uint8_t>* out) {
    int fd = open_regular_file(host.c_str(), O_RDONLY | O_NOFOLLOW, 0);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && st.st_size <= limit;
    if (ok) {
        out->resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (ok && done < out->size()) {
            ssize_t n = read(fd, out->data() + done, out->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
    }
    close(fd);
    return ok;
}

// The files and folders below files/ that an import of this table writes.
struct Written {
    std::set<std::string> files, dirs;
};

void written_by_table(const std::string& tree_host, Written* out) {
    std::vector<uint8_t> fst;
    char message[256];
    if (!read_small_file(tree_host + "/sys/fst.bin", FST_LIMIT, &fst) ||
        !validate_fst(fst.data(), fst.size(), message))
        return;
    walk_fst_paths(fst, [out](const std::string& path, bool dir, uint32_t) {
        if (dir || !is_wanted_disc_path(path.c_str()))
            return;
        out->files.insert(path);
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            out->dirs.insert(path.substr(0, slash));
    });
}

// Walks the folder open as fd; the first entry the import would not have written goes to
// foreign (relative to the tree). rel is the folder's path below the tree.
bool walk(int fd, const std::string& rel, const Written& written, std::string* foreign) {
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        *foreign = rel.empty() ? "." : rel;
        return false;
    }
    bool clean = true;
    while (clean) {
        errno = 0;
        dirent* e = readdir(dir);
        if (!e) {
            if (errno != 0) {
                *foreign = rel.empty() ? "." : rel;
                clean = false;
            }
            break;
        }
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = rel.empty() ? name : rel + "/" + name;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            *foreign = path;
            clean = false;
            break;
        }
        bool is_dir = S_ISDIR(st.st_mode), is_file = S_ISREG(st.st_mode);
        bool ours;
        if (rel.empty())
            ours = (is_dir && (name == "sys" || name == "files")) || (is_file && path == OWNER + 1);
        else if (rel == "sys")
            ours = is_file && (name == "boot.bin" || name == "fst.bin" ||
                               path == COMPLETE + 1);
        else {
            std::string below = path.substr(strlen("files/"));
            ours = path.rfind("files/", 0) == 0 &&
                   (is_dir ? written.dirs.count(below) : is_file && written.files.count(below));
        }
        if (!ours) {
            *foreign = path;
            clean = false;
            break;
        }
        if (is_dir) {
            int sub = openat(dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                *foreign = path;
                clean = false;
            } else {
                clean = walk(sub, path, written, foreign);
            }
        }
    }
    closedir(dir);
    return clean;
}

void warn_not_ours(const std::string& path) {
    fprintf(stderr,
            "[CONTENT] warning: leaving %s as it is: it does not carry the import's marker\n",
            path.c_str());
    fflush(stderr);
}

} // namespace

bool first_foreign_entry(const std::string& tree, std::string* foreign) {
    std::string host;
    if (!host_path(tree, &host)) {
        *foreign = tree;
        return true;
    }
    struct stat st;
    if (lstat(host.c_str(), &st) != 0)
        return errno == ENOENT ? false : (*foreign = tree, true);
    if (!S_ISDIR(st.st_mode)) {
        *foreign = tree;
        return true;
    }
    int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *foreign = tree;
        return true;
    }
    Written written;
    written_by_table(host, &written);
    return !walk(fd, "", written, foreign);
}

bool is_import_tree(const std::string& tree) {
    std::string host;
    struct stat st;
    if (!host_path(tree, &host) || lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::vector<uint8_t> bytes;
    return read_small_file(host + OWNER, 64, &bytes) &&
           bytes.size() == sizeof OWNER_TEXT - 1 &&
           memcmp(bytes.data(), OWNER_TEXT, bytes.size()) == 0;
}

bool mark_import_tree(const std::string& tree) {
    std::string host;
    if (!host_path(tree + OWNER, &host))
        return false;
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = write(fd, OWNER_TEXT, sizeof OWNER_TEXT - 1) == sizeof OWNER_TEXT - 1 &&
              fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    return ok && content_sync(tree);
}

void strip_import_markers(const std::string& tree) {
    for (const char* marker : {OWNER, COMPLETE})
        if (content_path_exists(tree + marker))
            content_remove_file(tree + marker);
}

bool remove_import_tree(const std::string& tree) {
    std::string host;
    struct stat st;
    if (!host_path(tree, &host))
        return false;
    if (lstat(host.c_str(), &st) != 0 && errno == ENOENT)
        return true;
    if (!is_import_tree(tree)) {
        warn_not_ours(tree);
        return false;
    }
    return content_remove_tree(tree);
}

bool sync_tree_folders(const std::string& tree, std::string* failed) {
    std::string host;
    if (!host_path(tree, &host) || !content_sync(tree)) {
        *failed = tree;
        return false;
    }
    DIR* dir = opendir(host.c_str());
    if (!dir) {
        *failed = tree;
        return false;
    }
    std::vector<std::string> subfolders;
    while (dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            subfolders.push_back(tree + "/" + e->d_name);
    }
    closedir(dir);
    for (const std::string& sub : subfolders)
        if (!sync_tree_folders(sub, failed))
            return false;
    return true;
}

} // namespace content
