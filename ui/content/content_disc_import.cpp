// The disc-image import worker: the image through the disc reader, its file table
// walked for the wanted files, each copied into the staging tree, then the publish.
#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/host/big_endian.h"
#include "ui/content/content_import.h"
#include "ui/content/content_import_internal.h"
#include "ui/content/disc_rules.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace content {

namespace {

constexpr uint64_t MANIFEST_LIMIT = 0x60000000ull;

uint32_t sentinel_bit(const std::string& path) {
    if (path == "opening.bnr")
        return 0x01;
    if (path == "sound/JBX_SND.vrx")
        return 0x02;
    if (path == "sound/JBX_Str.pdt")
        return 0x04;
    for (auto [prefix, bit] : {std::pair{"data/", 0x08u}, {"mess/", 0x10u}, {"mic/", 0x20u}})
        if (path.rfind(prefix, 0) == 0)
            return bit;
    return 0;
}

} // namespace

uint32_t import_traversal_visit(uint32_t index, int32_t kind, const char* name, uint32_t value,
                                void* context) {
    auto* t = static_cast<Traversal*>(context);
    try {
        if (!t->ok)
            return 0xFFFFFFFF;
        while (!t->dirs.empty() && t->dirs.back().first <= index)
            t->dirs.pop_back();
        if (index == 0 || !name || t->dirs.empty()) {
            t->ok = false;
            snprintf(t->message, sizeof t->message,
                     "nod returned an invalid FST traversal at entry %u", index);
            return 0xFFFFFFFF;
        }
        const std::string& parent = t->dirs.back().second;
        std::string path = parent.empty() ? name : parent + "/" + name;
        if (kind == 1) {
            if (!is_safe_host_filename(path.c_str())) {
                printf("[CONTENT] skipping unsafe disc directory entry: %s\n", path.c_str());
                fflush(stdout);
                return value;
            }
            if (is_wanted_disc_path(path.c_str()) || path == "data" || path == "mess" ||
                path == "mic" || path == "sound") {
                t->dirs.push_back({value, path});
                return index + 1;
            }
            return value;
        }
        if (is_wanted_disc_path(path.c_str())) {
            if (is_safe_host_filename(path.c_str())) {
                t->manifest.push_back({index, value, path});
                if (value != 0)
                    t->sentinels |= sentinel_bit(path);
            } else {
                printf("[CONTENT] skipping unsafe disc file entry: %s\n", path.c_str());
                fflush(stdout);
            }
        }
        return index + 1;
    } catch (const std::bad_alloc& e) {
        t->ok = false;
        snprintf(t->message, sizeof t->message, "FST callback allocation failed: %s", e.what());
    } catch (...) {
        t->ok = false;
        snprintf(t->message, sizeof t->message, "FST callback failed");
    }
    return 0xFFFFFFFF;
}

namespace {

// The stream record's operations over the slot holding the SDL stream.
int64_t stream_read_at(void* user, uint64_t offset, void* out, uint64_t length) {
    auto* s = *static_cast<SDL_IOStream**>(user);
    if (!s || SDL_SeekIO(s, static_cast<Sint64>(offset), SDL_IO_SEEK_SET) < 0)
        return -1;
    uint64_t done = 0;
    while (done < length) {
        size_t n = SDL_ReadIO(s, static_cast<uint8_t*>(out) + done, length - done);
        if (n == 0)
            break;
        done += n;
    }
    return static_cast<int64_t>(done);
}

int64_t stream_length(void* user) {
    auto* s = *static_cast<SDL_IOStream**>(user);
    return s ? SDL_GetIOSize(s) : -1;
}

void stream_close(void* user) {
    auto** slot = static_cast<SDL_IOStream**>(user);
    if (*slot) {
        SDL_CloseIO(*slot);
        *slot = nullptr;
    }
}

const char* nod_text() {
    const char* m = nod_error_message();
    return m ? m : "";
}

// Steps 1 to 17; the caller releases what is left.
void run(const std::string& destination, SDL_IOStream** slot, nod_handle** disc, nod_handle** part,
         std::string* staging) {
    Counters& c = counters();
    nod_stream_record record{slot, stream_read_at, stream_length, stream_close};
    if (nod_disc_open_stream(&record, nullptr, disc) != 0 || !*disc) {
        const char* m = nod_error_message();
        import_fail("could not read the disc image (%s)", m ? m : "unrecognized format");
        stream_close(slot);
        return;
    }
    uint8_t header[1024] = {};
    if (nod_disc_header(*disc, header) != 0)
        return import_fail("could not read the disc header (%s)", nod_text());
    if (memcmp(header, "TQ4K58", 6) != 0) {
        char id[7];
        for (int k = 0; k < 6; ++k)
            id[k] = header[k] >= 0x20 && header[k] <= 0x7E ? static_cast<char>(header[k]) : '?';
        id[6] = 0;
        if (memcmp(header, "TQ4", 3) == 0)
            return import_fail("wrong region: this disc is %s -- the port needs the USA release "
                               "(TQ4K58)",
                               id);
        return import_fail("not Gala Crossing: game ID %s (need TQ4K58, Gala Crossing USA)", id);
    }
    if (nod_disc_open_partition(*disc, 0, nullptr, part) != 0 || !*part)
        return import_fail("could not open the disc's data partition (%s)", nod_text());
    nod_meta_record meta = {};
    if (nod_partition_meta(*part, &meta) != 0 || !meta.pairs[0].data || !meta.pairs[4].data)
        return import_fail("could not read the disc's file system table (%s)", nod_text());
    const nod_meta_pair boot = meta.pairs[0], fst = meta.pairs[4];
    if (boot.length != 0x440 || memcmp(boot.data, "TQ4K58", 6) != 0)
        return import_fail("the disc's sys/boot.bin is not exactly 0x440 bytes of TQ4K58 "
                           "metadata%s");
    char message[256];
    if (!validate_fst(fst.data, fst.length, message))
        return import_fail("the disc contains an invalid file system table: %s", message);
    Traversal t;
    uint32_t count = jbx_be32(fst.data + 8);
    t.dirs.push_back({count, ""});
    nod_partition_iterate_fst(*part, import_traversal_visit, &t);
    if (!t.ok)
        return import_fail("could not enumerate the disc's file table: %s", t.message);
    if (t.manifest.empty())
        return import_fail("the disc's file table has none of the expected Gala Crossing files%s");
    uint64_t sum = 0;
    for (const ManifestEntry& e : t.manifest) {
        if (sum + e.size > MANIFEST_LIMIT)
            return import_fail("the disc's wanted-file manifest exceeds the 1.5 GiB safety "
                               "limit%s");
        sum += e.size;
    }
    c.bytes_total = sum + boot.length + fst.length;
    c.files_total = static_cast<int32_t>(t.manifest.size() + 2);
    if (!prepare_incoming_tree(destination, staging))
        return;
    if (t.sentinels != 0x3F)
        return import_fail("the disc's wanted-file manifest is incomplete or has zero-byte "
                           "sentinels%s");
    for (const ManifestEntry& e : t.manifest) {
        if (cancelled())
            break;
        import_set_current_file(e.path.c_str());
        nod_handle* file = nullptr;
        if (nod_partition_open_file(*part, e.index, &file) != 0 || !file) {
            import_fail("could not open %s in the image (%s)", e.path.c_str(), nod_text());
            break;
        }
        bool copied = copy_disc_file(*staging + "/files/" + e.path, e.path.c_str(), e.size, file);
        nod_free(file);
        if (!copied)
            break;
        c.files_done += 1;
    }
    if (c.state == CONTENT_IMPORT_RUNNING && !cancelled()) {
        const std::pair<const char*, nod_meta_pair> sys[] = {{"sys/boot.bin", boot},
                                                             {"sys/fst.bin", fst}};
        for (auto& [name, pair] : sys) {
            import_set_current_file(name);
            if (!write_buffer_file(*staging + "/" + name, pair.data, pair.length))
                break;
            c.bytes_done += pair.length;
            c.files_done += 1;
        }
    }
    finish_import(*staging, destination);
}

} // namespace

void import_disc_image_worker(std::string source, std::string destination, SDL_IOStream* stream) {
    (void)source;
    SDL_IOStream* slot = stream;
    nod_handle *disc = nullptr, *part = nullptr;
    std::string staging;
    try {
        run(destination, &slot, &disc, &part, &staging);
    } catch (const std::exception& e) {
        discard_incoming_tree(staging, destination);
        if (e.what() && *e.what())
            import_fail("unexpected disc-image import failure: %s", e.what());
        else
            import_fail("unexpected disc-image import failure%s");
    } catch (...) {
        discard_incoming_tree(staging, destination);
        import_fail("unexpected disc-image import failure%s");
    }
    nod_free(part);
    nod_free(disc);
    stream_close(&slot);
    SDL_CleanupTLS(); // the thread's SDL error text
}

} // namespace content
