// The archive container and the full set of data archives of a content folder.
#include "runtime/host/big_endian.h"
#include "src/game/data_archive_names.h"
#include "tools/archive/archive_encode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace jbx::archive {
namespace {
bool make_dir(const std::string& path, std::string* error) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    if (error)
        *error = "cannot create " + path + ": " + strerror(errno);
    return false;
}

bool write_bytes(const std::string& path, const Bytes& bytes, std::string* error) {
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && fclose(f) != 0)
        ok = false;
    if (!ok && error)
        *error = "cannot write " + path;
    return ok;
}
} // namespace

StoredFile make_file(uint32_t type, const Bytes& plain) {
    return {static_cast<uint32_t>(plain.size()), type, encode(type, plain)};
}

Bytes write_archive(const std::vector<StoredFile>& files) {
    Bytes out;
    jbx_append_be32(out, static_cast<uint32_t>(files.size()));
    uint64_t at = 4 + 4 * uint64_t{files.size()};
    for (const StoredFile& f : files) {
        jbx_append_be32(out, static_cast<uint32_t>(at));
        at += 8 + f.body.size();
    }
    if (at > 0xFFFFFFFFu)
        throw std::length_error("archive larger than 4 GB");
    for (const StoredFile& f : files) {
        jbx_append_be32(out, f.decoded_size);
        jbx_append_be32(out, f.type);
        out.insert(out.end(), f.body.begin(), f.body.end());
    }
    return out;
}

Bytes empty_archive() {
    return Bytes(4, 0);
}

const char* archive_path(int dir) {
    return dir >= 0 && dir < KY_DATA_DIR_COUNT ? KyDataArchivePath[dir] : nullptr;
}

int archive_count() {
    return KY_DATA_DIR_COUNT;
}

std::vector<std::pair<std::string, Bytes>> archive_set_files(const std::map<int, Bytes>& archives) {
    std::vector<std::pair<std::string, Bytes>> files;
    for (int dir = 0; dir < KY_DATA_DIR_COUNT; ++dir) {
        auto it = archives.find(dir);
        files.emplace_back(KyDataArchivePath[dir],
                           it == archives.end() ? empty_archive() : it->second);
    }
    return files;
}

bool write_archive_set(const std::string& files_dir, const std::map<int, Bytes>& archives,
                       std::string* error) {
    if (!make_dir(files_dir, error) || !make_dir(files_dir + "/data", error))
        return false;
    for (const auto& [path, bytes] : archive_set_files(archives))
        if (!write_bytes(files_dir + "/" + path, bytes, error))
            return false;
    return true;
}

} // namespace jbx::archive
