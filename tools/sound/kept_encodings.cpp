#include "tools/sound/kept_encodings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace jbx::sound_tools {

namespace {

const char kMagic[] = "JBXKEPT1";

// What tells this program file from any other build of it.
std::string program_key(std::string* base) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    struct stat st {};
    if (ec || stat(exe.c_str(), &st) != 0)
        return {};
    *base = exe.filename().string();
    return exe.string() + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
           std::to_string(st.st_ino);
}

bool read_kept(const std::string& path, const std::string& key, std::vector<Bytes>* blobs) {
    std::ifstream in(path, std::ios::binary);
    std::string magic, stored_key, count_text;
    if (!std::getline(in, magic) || magic != kMagic || !std::getline(in, stored_key) ||
        stored_key != key || !std::getline(in, count_text))
        return false;
    const unsigned long count = std::strtoul(count_text.c_str(), nullptr, 10);
    for (unsigned long i = 0; i < count; ++i) {
        std::string size_text;
        if (!std::getline(in, size_text))
            return false;
        Bytes b(std::strtoul(size_text.c_str(), nullptr, 10));
        if (!in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size())))
            return false;
        blobs->push_back(std::move(b));
    }
    // The file ends where the last blob does: one cut short or grown is not used.
    return in.peek() == std::ifstream::traits_type::eof();
}

// Written beside its place and renamed: a reader never sees half a file.
void write_kept(const std::string& path, const std::string& key, const std::vector<Bytes>& blobs) {
    const std::string staging = path + ".staging-" + std::to_string(getpid());
    {
        std::ofstream out(staging, std::ios::binary | std::ios::trunc);
        out << kMagic << '\n' << key << '\n' << blobs.size() << '\n';
        for (const Bytes& b : blobs) {
            out << b.size() << '\n';
            out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
        out.close();
        if (!out) {
            unlink(staging.c_str());
            return;
        }
    }
    if (rename(staging.c_str(), path.c_str()) != 0)
        unlink(staging.c_str());
}

} // namespace

std::vector<Bytes> kept_encodings(const std::string& name,
                                  const std::function<std::vector<Bytes>()>& make) {
    const char* dir = getenv("JBX_CONTENT_PACK_CACHE");
    std::string base;
    const std::string key = dir && dir[0] ? program_key(&base) : std::string();
    if (key.empty())
        return make();
    const std::string path = std::string(dir) + "/" + base + "." + name;
    std::vector<Bytes> blobs;
    if (read_kept(path, key, &blobs))
        return blobs;
    blobs = make();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    write_kept(path, key, blobs);
    return blobs;
}

} // namespace jbx::sound_tools
