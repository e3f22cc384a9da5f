// Reading the pack's disc (with a 400 MiB payload) through the reader in each container,
// against plain reads of the same byte ranges and, for GCZ, against inflating the same
// blocks from memory. Also the open time, the peak RSS and the walk of a large table.
#include "runtime/host/big_endian.h"
#include "tests/disc/disc_streams.h"
#include "tools/contentpack/disc_wia.h"
#include "ui/content/nod/nod_decode.h"
#include "ui/content/nod/nod_source.h"

#include <ctime>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <nettle/sha1.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

using namespace jbx::contentpack;

namespace {

constexpr uint64_t PAYLOAD = 400ull << 20;
constexpr uint64_t WIA_PAYLOAD = 64ull << 20;
constexpr uint64_t CHUNK = 1 << 20;

// This thread's processor time (the reader runs on the caller's thread, and reads from the
// page cache count as its own): the ratios hold on a shared, loaded machine.
double now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Range {
    uint32_t index;
    uint64_t offset, size;
};

// The file entries of the pack's full disc.
std::vector<Range> file_ranges(const ContentPack& pack) {
    std::vector<uint8_t> fst = pack_disc_fst(pack, false);
    auto be32 = [&](size_t at) { return jbx_be32(&fst[at]); };
    std::vector<Range> out;
    uint32_t count = be32(8);
    for (uint32_t i = 1; i < count; ++i)
        if (fst[12 * i] == 0)
            out.push_back({i, be32(12 * i + 4), be32(12 * i + 8)});
    return out;
}

uint64_t total(const std::vector<Range>& files) {
    uint64_t n = 0;
    for (const Range& r : files)
        n += r.size;
    return n;
}

// Seconds to read every file through the reader in 1 MiB reads; the WIA and RVZ groups
// decoded for the files (after the table was read) go to *decodes.
double reader_time(const std::string& image, const std::vector<Range>& files,
                   uint64_t* decodes = nullptr) {
    std::vector<uint8_t> buffer(CHUNK);
    FileStream stream;
    if (!open_file_stream(image, &stream))
        return -1;
    nod_stream_record record = file_stream(&stream);
    double start = now();
    nod_handle *disc = nullptr, *part = nullptr;
    if (nod_disc_open_stream(&record, nullptr, &disc) != 0 ||
        nod_disc_open_partition(disc, 0, nullptr, &part) != 0) {
        fprintf(stderr, "cannot open %s: %s\n", image.c_str(), nod_error_message());
        return -1;
    }
    nod_meta_record meta;
    nod_partition_meta(part, &meta);
    uint64_t decodes_before = nod::wia_group_decodes();
    for (const Range& r : files) {
        nod_handle* file = nullptr;
        if (nod_partition_open_file(part, r.index, &file) != 0)
            return -1;
        while (nod_read(file, buffer.data(), CHUNK) > 0) {
        }
        nod_free(file);
    }
    if (decodes)
        *decodes = nod::wia_group_decodes() - decodes_before;
    nod_free(part);
    nod_free(disc);
    return now() - start;
}

double plain_read_time(const std::string& iso, const std::vector<Range>& files) {
    std::vector<uint8_t> buffer(CHUNK);
    int fd = open(iso.c_str(), O_RDONLY | O_CLOEXEC);
    double start = now();
    for (const Range& r : files)
        for (uint64_t at = 0; at < r.size; at += CHUNK)
            if (pread(fd, buffer.data(), std::min(CHUNK, r.size - at),
                      static_cast<off_t>(r.offset + at)) < 0)
                break;
    double t = now() - start;
    close(fd);
    return t;
}

// Inflating, from memory, the GCZ blocks that the files span.
double inflate_time(const std::string& gcz_path, const std::vector<Range>& files) {
    std::vector<uint8_t> gcz = file_bytes(gcz_path);
    auto le = [&](size_t at, int bytes) {
        uint64_t v = 0;
        for (int k = bytes - 1; k >= 0; --k)
            v = v << 8 | gcz[at + k];
        return v;
    };
    uint64_t compressed = le(8, 8), block = le(24, 4), count = le(28, 4);
    uint64_t data = 32 + 12 * count;
    std::vector<bool> wanted(count);
    for (const Range& r : files)
        for (uint64_t b = r.offset / block; r.size && b <= (r.offset + r.size - 1) / block; ++b)
            wanted[b] = true;
    std::vector<uint8_t> out(block);
    double start = now();
    for (uint64_t b = 0; b < count; ++b) {
        if (!wanted[b])
            continue;
        uint64_t at = le(32 + 8 * b, 8), end = b + 1 < count ? le(32 + 8 * (b + 1), 8) : compressed;
        bool raw = at >> 63;
        at &= ~(1ull << 63);
        end &= ~(1ull << 63);
        if (raw) {
            memcpy(out.data(), &gcz[data + at], end - at);
        } else {
            uLongf n = block;
            uncompress(out.data(), &n, &gcz[data + at], end - at);
        }
    }
    return now() - start;
}

// Decoding, from memory, the groups that the files span, with the file's decoder.
double decode_time(const std::string& path,
                   const std::vector<jbx::contentpack::WiaGroupRecord>& groups,
                   const std::vector<Range>& files) {
    std::vector<uint8_t> image = file_bytes(path);
    nod::DecodeOptions options;
    options.method = static_cast<nod::Method>(image[0x48 + 7]);
    memcpy(options.properties, &image[0x48 + 0xD5], 5);
    std::vector<uint8_t> out(groups.empty() ? 0 : groups[0].length);
    for (const auto& g : groups)
        out.resize(std::max<size_t>(out.size(), g.length));
    double start = now();
    for (const auto& g : groups) {
        bool wanted = false;
        for (const Range& r : files)
            wanted |= r.size > 0 && r.offset < g.disc_offset + g.length &&
                      r.offset + r.size > g.disc_offset;
        if (!wanted || g.stored == 0)
            continue;
        if (options.method == nod::Method::purge) {
            // PURGE's own work: the stored bytes' SHA-1 check and one copy of them.
            uint8_t digest[SHA1_DIGEST_SIZE];
            sha1_ctx ctx;
            sha1_init(&ctx);
            sha1_update(&ctx, g.stored - SHA1_DIGEST_SIZE, &image[g.file_offset]);
            sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
            if (memcmp(digest, &image[g.file_offset + g.stored - SHA1_DIGEST_SIZE],
                       SHA1_DIGEST_SIZE) != 0)
                fprintf(stderr, "a group of %s fails its SHA-1 check\n", path.c_str());
            memcpy(out.data(), &image[g.file_offset], g.stored - SHA1_DIGEST_SIZE);
        } else if (!g.compressed)
            memcpy(out.data(), &image[g.file_offset], g.stored);
        else if (!nod::decode_exact(options, &image[g.file_offset], g.stored, out.data(), g.length))
            fprintf(stderr, "a group of %s does not decode\n", path.c_str());
    }
    return now() - start;
}

// The process's peak resident set since the last reset, in MB.
long peak_rss_mb() {
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (f && fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    if (f)
        fclose(f);
    return kb / 1024;
}

void reset_peak_rss() {
    if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
        fputs("5", f);
        fclose(f);
    }
}

double best_of_two(const std::function<double()>& f) {
    double a = f(), b = f();
    return std::min(a, b);
}

// Every container's goal: at most 1.5 times its codec alone or a plain read.
void line(const char* format, uint64_t bytes, double t, double baseline, const char* name) {
    printf("disc read %s: %.0f MB/s over %llu MiB (%.2fx %s, goal 1.5x)\n", format,
           bytes / 1e6 / t, static_cast<unsigned long long>(bytes >> 20), t / baseline, name);
}

// A cut disc whose table has 65,536 entries: the root, one folder and 65,534 files.
void walk_bench() {
    ContentPack pack;
    for (int i = 0; i < 65534; ++i)
        pack.put("data/f" + std::to_string(i), {});
    DiscLayout disc = disc_layout(pack, true);
    MemoryStream stream;
    stream.bytes.resize(disc.size());
    disc.read(0, stream.bytes.data(), stream.bytes.size());
    nod_stream_record record = memory_stream(&stream);
    nod_handle *d = nullptr, *part = nullptr;
    nod_disc_open_stream(&record, nullptr, &d);
    nod_disc_open_partition(d, 0, nullptr, &part);
    nod_meta_record meta;
    nod_partition_meta(part, &meta);
    uint64_t visits = 0;
    auto walk = [&] {
        double start = now();
        nod_partition_iterate_fst(
            part,
            [](uint32_t i, int32_t, const char* name, uint32_t, void* c) {
                *static_cast<uint64_t*>(c) += name != nullptr;
                return i + 1;
            },
            &visits);
        return now() - start;
    };
    double t = best_of_two(walk);
    printf("disc walk: %.0f us for %llu FST entries\n", t * 1e6, 65536ull);
    nod_free(part);
    nod_free(d);
}

// Every WIA method and RVZ of the pack with a 64 MiB payload, then a WIA LZMA2 image with
// 40 MiB chunks: how many groups a read of every file decodes.
void wia_bench(const std::string& dir) {
    struct Format {
        const char* name;
        WiaWriteOptions options;
        const char* baseline;
        std::vector<WiaGroupRecord> groups;
    };
    Format formats[] = {
        {"wia-none", {false, WiaMethod::none, 2u << 20, {}}, "plain read", {}},
        {"wia-purge", {false, WiaMethod::purge, 2u << 20, {}}, "SHA-1 check", {}},
        {"wia-bzip2", {false, WiaMethod::bzip2, 2u << 20, {}}, "bzip2 decode", {}},
        {"wia-lzma", {false, WiaMethod::lzma, 2u << 20, {}}, "lzma decode", {}},
        {"wia-lzma2", {false, WiaMethod::lzma2, 2u << 20, {}}, "lzma2 decode", {}},
        {"rvz", {true, WiaMethod::zstd, 128u << 10, {}}, "zstd decode", {}},
    };
    std::string iso = dir + "/wia_source.iso", big = dir + "/wia-lzma2-40", error;
    std::vector<Range> files;
    std::vector<WiaGroupRecord> big_groups;
    uint64_t payload_at = 0;
    {
        ContentPack pack = default_content_pack();
        add_payload(pack, WIA_PAYLOAD);
        DiscLayout layout = disc_layout(pack, false);
        files = file_ranges(pack);
        for (const Range& r : files)
            if (r.size == WIA_PAYLOAD)
                payload_at = r.offset;
        bool ok =
            write_disc_image(iso, layout, {DiscFormat::iso, 0}, &error) &&
            write_wia(big, layout, {false, WiaMethod::lzma2, 40u << 20, {}}, &error, &big_groups);
        for (Format& f : formats)
            ok = ok && write_wia(dir + "/" + f.name, layout, f.options, &error, &f.groups);
        if (!ok) {
            fprintf(stderr, "%s\n", error.c_str());
            return;
        }
    }
    uint64_t bytes = total(files);
    double plain = best_of_two([&] { return plain_read_time(iso, files); });
    for (const Format& f : formats) {
        std::string path = dir + "/" + f.name;
        double t = best_of_two([&] { return reader_time(path, files); });
        double base = f.options.method == WiaMethod::none
                          ? plain
                          : best_of_two([&] { return decode_time(path, f.groups, files); });
        line(f.name, bytes, t, base, f.baseline);
        if (f.options.method == WiaMethod::purge)
            printf("disc read wia-purge: %.2fx plain read\n", t / plain);
    }
    // The pack is gone: the peak from here on is the reader's.
    reset_peak_rss();
    uint64_t decodes = 0;
    double t = reader_time(big, files, &decodes);
    uint64_t spanned = 0;
    for (const WiaGroupRecord& g : big_groups)
        spanned +=
            g.disc_offset < payload_at + WIA_PAYLOAD && g.disc_offset + g.length > payload_at;
    printf("disc read wia-lzma2 40 MiB chunks: %.0f MB/s, %llu group decodes for %llu MiB, "
           "peak RSS %ld MB\n",
           bytes / 1e6 / t, static_cast<unsigned long long>(decodes),
           static_cast<unsigned long long>(WIA_PAYLOAD >> 20), peak_rss_mb());
    printf("disc read wia-lzma2 40 MiB chunks: the payload spans %llu groups\n",
           static_cast<unsigned long long>(spanned));
}

} // namespace

int main() {
    std::string dir = fresh_dir("read_bench");
    std::string iso = dir + "/disc.iso", ciso = dir + "/disc.ciso", gcz = dir + "/disc.gcz";
    std::vector<Range> files;
    {
        ContentPack pack = default_content_pack();
        add_payload(pack, PAYLOAD);
        DiscLayout layout = disc_layout(pack, false);
        files = file_ranges(pack);
        std::string error;
        for (auto& [path, format] :
             {std::pair{iso, DiscFormat::iso}, std::pair{ciso, DiscFormat::ciso},
              std::pair{gcz, DiscFormat::gcz}})
            if (!write_disc_image(path, layout, {format, 0}, &error)) {
                fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
    }
    uint64_t bytes = total(files);
    // The pack is gone: the peak from here on is the reader's.
    reset_peak_rss();
    double t_iso = best_of_two([&] { return reader_time(iso, files); });
    double t_ciso = best_of_two([&] { return reader_time(ciso, files); });
    double t_gcz = best_of_two([&] { return reader_time(gcz, files); });
    long reader_rss = peak_rss_mb();
    double plain = best_of_two([&] { return plain_read_time(iso, files); });
    double inflate = best_of_two([&] { return inflate_time(gcz, files); });
    line("iso", bytes, t_iso, plain, "plain read");
    line("ciso", bytes, t_ciso, plain, "plain read");
    line("gcz", bytes, t_gcz, inflate, "inflate");

    for (auto& [name, path] :
         {std::pair{"iso", iso}, std::pair{"ciso", ciso}, std::pair{"gcz", gcz}}) {
        FileStream stream;
        open_file_stream(path, &stream);
        nod_stream_record record = file_stream(&stream);
        double start = now();
        nod_handle* d = nullptr;
        nod_disc_open_stream(&record, nullptr, &d);
        double t = now() - start;
        nod_free(d);
        printf("disc open %s: %.0f us\n", name, t * 1e6);
    }
    wia_bench(dir);
    walk_bench();
    printf("disc read peak RSS while reading: %ld MB\n", reader_rss);
    std::filesystem::remove_all(dir);
    return 0;
}
