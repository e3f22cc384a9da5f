// Importing the pack's full-size disc (400 MiB payload as ISO and CISO, 64 MiB as GCZ,
// WIA LZMA2 and RVZ) into a scratch folder, against copying the same byte ranges into
// files with the same flushes ("plain copy") and reading the image in 1 MiB pieces
// ("plain read"). Also publish, recovery per table row, and how long a reset blocks
// when it cancels a running import.
#include "tests/import/import_fixture.h"

#include "runtime/host/big_endian.h"
#include "ui/content/content_import_internal.h"
#include "ui/content/disc_rules.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace jbx::contentpack;

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Range {
    std::string path;
    uint64_t offset, size;
    uint32_t index; // the file's entry in the table
};

std::vector<Range> wanted_ranges(const ContentPack& pack) {
    std::vector<uint8_t> fst = pack_disc_fst(pack, false);
    auto be32 = [&](size_t at) { return jbx_be32(&fst[at]); };
    uint32_t count = be32(8);
    const char* strings = reinterpret_cast<const char*>(fst.data()) + 12ull * count;
    std::vector<std::pair<uint32_t, std::string>> dirs{{count, ""}};
    std::vector<Range> out;
    for (uint32_t i = 1; i < count; ++i) {
        while (dirs.back().first <= i)
            dirs.pop_back();
        std::string name = strings + (be32(12 * i) & 0xFFFFFF);
        std::string path = dirs.back().second.empty() ? name : dirs.back().second + "/" + name;
        if (fst[12 * i] == 1)
            dirs.push_back({be32(12 * i + 8), path});
        else if (is_wanted_disc_path(path.c_str()))
            out.push_back({path, be32(12 * i + 4), be32(12 * i + 8), i});
    }
    return out;
}

double plain_copy(const std::string& iso, const std::vector<Range>& files, const std::string& to) {
    std::vector<uint8_t> buffer(1 << 20);
    int in = open(iso.c_str(), O_RDONLY | O_CLOEXEC);
    double start = now();
    for (const Range& r : files) {
        std::string path = to + "/" + r.path;
        fs::create_directories(fs::path(path).parent_path());
        int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (uint64_t at = 0; at < r.size;) {
            ssize_t n = pread(in, buffer.data(), std::min<uint64_t>(buffer.size(), r.size - at),
                              static_cast<off_t>(r.offset + at));
            if (n <= 0 || write(out, buffer.data(), n) != n)
                break;
            at += n;
        }
        fsync(out);
        close(out);
    }
    double t = now() - start;
    close(in);
    fs::remove_all(to);
    return t;
}

double plain_read(const std::string& image) {
    std::vector<uint8_t> buffer(1 << 20);
    int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC);
    double start = now();
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    double t = now() - start;
    close(fd);
    return t;
}

// The same files read through the disc reader into memory: what the container's decoder
// costs without any writing.
double reader_decode(const std::string& image, const std::vector<Range>& files) {
    FileStream stream;
    if (!open_file_stream(image, &stream))
        return -1;
    nod_stream_record record = file_stream(&stream);
    double start = now();
    nod_handle *disc = nullptr, *part = nullptr;
    if (nod_disc_open_stream(&record, nullptr, &disc) != 0 ||
        nod_disc_open_partition(disc, 0, nullptr, &part) != 0) {
        fprintf(stderr, "cannot open %s: %s\n", image.c_str(), nod_error_message());
        if (disc)
            nod_free(disc);
        else
            record.close(record.user_data);
        return -1;
    }
    std::vector<uint8_t> buffer(1 << 20);
    for (const Range& r : files) {
        nod_handle* file = nullptr;
        if (nod_partition_open_file(part, r.index, &file) != 0)
            continue;
        while (nod_read(file, buffer.data(), buffer.size()) > 0) {
        }
        nod_free(file);
    }
    nod_free(part);
    nod_free(disc);
    return now() - start;
}

double import_time(const std::string& image, const std::string& d) {
    double start = now();
    if (start_disc_image_import(image.c_str(), d.c_str()) != 0)
        return -1;
    content_import_progress p = wait_for_import();
    double t = now() - start;
    if (p.state != CONTENT_IMPORT_SUCCEEDED)
        fprintf(stderr, "import of %s failed: %s\n", image.c_str(), p.failure);
    content_import_reset();
    fs::remove_all(d);
    return t;
}

void bench_format(const std::string& dir, const char* name, uint64_t payload,
                  const char* decoder = nullptr) {
    ContentPack pack = default_content_pack();
    add_payload(pack, payload);
    std::vector<Range> files = wanted_ranges(pack);
    uint64_t bytes = 0;
    for (const Range& r : files)
        bytes += r.size;
    std::string iso = dir + "/source.iso", image = dir + "/image." + name, error;
    DiscFormat format;
    parse_disc_format(name, &format);
    {
        DiscLayout disc = disc_layout(pack, false);
        if (!write_disc_image(iso, disc, {DiscFormat::iso, 0}, &error) ||
            (format != DiscFormat::iso && !write_disc_image(image, disc, {format, 0}, &error))) {
            fprintf(stderr, "%s\n", error.c_str());
            return;
        }
    }
    if (format == DiscFormat::iso)
        image = iso;
    double t = std::min(import_time(image, dir + "/dest"), import_time(image, dir + "/dest"));
    double copy =
        std::min(plain_copy(iso, files, dir + "/copy"), plain_copy(iso, files, dir + "/copy"));
    double read = std::min(plain_read(image), plain_read(image));
    printf("disc import %s: %.0f MB/s over %llu MiB (%.2fx plain copy, %.2fx plain read", name,
           bytes / 1e6 / t, static_cast<unsigned long long>(bytes >> 20), t / copy, t / read);
    if (decoder) {
        double decode = std::min(reader_decode(image, files), reader_decode(image, files));
        printf(", %.2fx %s decode", t / decode, decoder);
    }
    printf(")\n");
    fs::remove(image);
    fs::remove(iso);
}

// A content tree; a sibling carries the import's own marker as the import leaves it.
void make_tree(const std::string& path, bool marker, bool sibling = true) {
    ContentPack pack = default_content_pack();
    std::string error;
    write_content_folder(path, pack, &error);
    if (sibling)
        std::ofstream(path + "/.jbx-import") << "JBX-IMPORT-1\n";
    if (marker)
        std::ofstream(path + "/sys/.jbx-content-complete") << "JBX-CONTENT-1\n";
}

void bench_publish_and_recovery(const std::string& dir) {
    std::string d = dir + "/content";
    make_tree(d, false, false);
    make_tree(d + ".incoming", false);
    double start = now();
    bool ok = content::publish_content_tree(d + ".incoming", d);
    printf("disc import publish over a valid tree: %.2f ms%s\n", (now() - start) * 1e3,
           ok ? "" : " (failed)");
    struct Row {
        const char* name;
        bool d, d_valid, p, i;
    };
    const Row rows[] = {
        {"valid destination", true, true, true, true},
        {"destination invalid, previous valid", true, false, true, false},
        {"destination invalid, incoming complete", true, false, false, true},
        {"destination invalid alone", true, false, false, false},
        {"destination absent, previous valid", false, false, true, true},
        {"destination absent, incoming complete", false, false, false, true},
    };
    testing::internal::CaptureStdout();
    std::vector<std::pair<const char*, double>> times;
    for (const Row& r : rows) {
        fs::remove_all(d);
        fs::remove_all(d + ".previous");
        fs::remove_all(d + ".incoming");
        if (r.d) {
            make_tree(d, false, false);
            if (!r.d_valid)
                fs::remove(d + "/sys/boot.bin");
        }
        if (r.p)
            make_tree(d + ".previous", false);
        if (r.i)
            make_tree(d + ".incoming", true);
        double s = now();
        recover_content_transactions(d.c_str());
        times.push_back({r.name, (now() - s) * 1e3});
    }
    testing::internal::GetCapturedStdout();
    for (auto& [name, ms] : times)
        printf("disc import recovery, %s: %.2f ms\n", name, ms);
    fs::remove_all(d);
}

void bench_reset(const std::string& dir) {
    ContentPack pack = default_content_pack();
    add_payload(pack, 400ull << 20);
    std::string iso = dir + "/reset.iso", error;
    {
        DiscLayout disc = disc_layout(pack, false);
        write_disc_image(iso, disc, {DiscFormat::iso, 0}, &error);
    }
    start_disc_image_import(iso.c_str(), (dir + "/reset_dest").c_str());
    content_import_progress p;
    do
        content_import_snapshot(&p);
    while (p.state == CONTENT_IMPORT_RUNNING && p.bytes_done < (16u << 20));
    double start = now();
    content_import_reset();
    printf("disc import reset while running: blocks %.2f ms\n", (now() - start) * 1e3);
    fs::remove_all(dir + "/reset_dest");
    fs::remove(iso);
}

} // namespace

int main() {
    std::string dir = fresh_dir("import_bench");
    bench_format(dir, "iso", 400ull << 20);
    bench_format(dir, "ciso", 400ull << 20);
    bench_format(dir, "gcz", 64ull << 20, "zlib");
    bench_format(dir, "wia-lzma2", 64ull << 20, "lzma2");
    bench_format(dir, "rvz", 64ull << 20, "zstd");
    bench_publish_and_recovery(dir);
    bench_reset(dir);
    fs::remove_all(dir);
    return 0;
}
