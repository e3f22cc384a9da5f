// The extracted-folder import worker: a disc folder (sys/ and files/) validated, its
// wanted files copied into the staging tree, then the publish.
#include "graphics/sdl3_adapter/sdl3.h"
#include "ui/content/content_import.h"
#include "ui/content/content_import_internal.h"
#include "ui/content/disc_rules.h"

#include "runtime/disc/dvd_files.h"

#include <exception>
#include <vector>

namespace content {

namespace {

constexpr uint64_t MANIFEST_LIMIT = 0x60000000ull;
constexpr uint64_t FST_MAX = 0x800000;

bool regular_file(const std::string& path, uint64_t* size = nullptr) {
    std::string host;
    SDL_PathInfo info;
    if (!host_path(path, &host) || !SDL_GetPathInfo(host.c_str(), &info) ||
        info.type != SDL_PATHTYPE_FILE)
        return false;
    if (size)
        *size = info.size;
    return true;
}

bool directory(const std::string& path) {
    SDL_PathType type;
    return content_path_exists(path, &type) && type == SDL_PATHTYPE_DIRECTORY;
}

void run(const std::string& source, const std::string& destination, std::string* staging) {
    Counters& c = counters();
    std::string root;
    for (const char* suffix : {"", "/TQ4K58", "/DATA"})
        if (regular_file(source + suffix + "/sys/fst.bin") &&
            directory(source + suffix + "/files")) {
            root = source + suffix;
            break;
        }
    if (root.empty())
        return import_fail("%s doesn't look like an extracted GameCube disc (need sys/fst.bin + "
                           "files/ inside it, or a TQ4K58 folder containing them)",
                           source.c_str());
    std::string host;
    char message[512] = {};
    if (!host_path(root, &host) ||
        dvd_files_validate_root(host.c_str(), message, sizeof message) != 1)
        return import_fail("the selected folder is not a complete TQ4K58 content tree: %s",
                           message);
    const std::string fst_path = root + "/sys/fst.bin";
    uint64_t fst_size = 0;
    if (!regular_file(fst_path, &fst_size) || fst_size < 12 || fst_size > FST_MAX)
        return import_fail("missing or implausible FST at %s", fst_path.c_str());
    std::vector<uint8_t> fst(fst_size);
    SDL_IOStream* in = host_path(fst_path, &host) ? SDL_IOFromFile(host.c_str(), "rb") : nullptr;
    if (!in)
        return import_fail("could not open %s", fst_path.c_str());
    uint8_t extra;
    bool whole = SDL_ReadIO(in, fst.data(), fst.size()) == fst.size() &&
                 SDL_ReadIO(in, &extra, 1) == 0 && SDL_GetIOStatus(in) == SDL_IO_STATUS_EOF;
    whole = SDL_CloseIO(in) && whole;
    if (!whole)
        return import_fail("source changed or ended early while reading %s", fst_path.c_str());
    char fst_message[256];
    if (!validate_fst(fst.data(), fst.size(), fst_message))
        return import_fail("invalid source FST: %s", fst_message);
    std::vector<std::pair<std::string, uint64_t>> manifest;
    walk_fst_paths(fst, [&](const std::string& path, bool dir, uint32_t size) {
        if (!dir && is_wanted_disc_path(path.c_str()))
            manifest.push_back({path, size});
    });
    if (manifest.empty())
        return import_fail("no Gala Crossing files found under %s/files", root.c_str());
    uint64_t boot_size = 0;
    if (!regular_file(root + "/sys/boot.bin", &boot_size) || boot_size != 0x440)
        return import_fail("the selected folder's sys/boot.bin must be exactly 0x440 bytes%s");
    uint64_t sum = 0;
    for (auto& [path, size] : manifest) {
        if (sum + size > MANIFEST_LIMIT)
            return import_fail("the selected folder's wanted-file manifest exceeds the 1.5 GiB "
                               "safety limit%s");
        sum += size;
    }
    c.bytes_total = sum + fst_size + 0x440;
    c.files_total = static_cast<int32_t>(manifest.size() + 2);
    if (!prepare_incoming_tree(destination, staging))
        return;
    for (auto& [path, size] : manifest) {
        if (cancelled())
            break;
        import_set_current_file(path.c_str());
        if (!copy_host_file(root + "/files/" + path, *staging + "/files/" + path, path.c_str(),
                            size))
            break;
        c.files_done += 1;
    }
    if (c.state == CONTENT_IMPORT_RUNNING && !cancelled()) {
        const std::pair<const char*, uint64_t> sys[] = {{"sys/boot.bin", 0x440},
                                                        {"sys/fst.bin", fst_size}};
        for (auto& [name, size] : sys) {
            import_set_current_file(name);
            if (!copy_host_file(root + "/" + name, *staging + "/" + name, name, size))
                break;
            c.files_done += 1;
        }
    }
    finish_import(*staging, destination);
}

} // namespace

void import_extracted_folder_worker(std::string source, std::string destination) {
    std::string staging;
    try {
        run(source, destination, &staging);
    } catch (const std::exception& e) {
        discard_incoming_tree(staging, destination);
        if (e.what() && *e.what())
            import_fail("unexpected extracted-folder import failure: %s", e.what());
        else
            import_fail("unexpected extracted-folder import failure%s");
    } catch (...) {
        discard_incoming_tree(staging, destination);
        import_fail("unexpected extracted-folder import failure%s");
    }
    SDL_CleanupTLS(); // the thread's SDL error text
}

} // namespace content
