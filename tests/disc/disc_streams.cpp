#include "runtime/host/big_endian.h"
#include "tests/disc/disc_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nettle/sha1.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int64_t memory_read_at(void* user, uint64_t offset, void* out, uint64_t length) {
    auto* s = static_cast<MemoryStream*>(user);
    if (offset >= s->bytes.size())
        return 0;
    uint64_t n = std::min<uint64_t>(length, s->bytes.size() - offset);
    memcpy(out, s->bytes.data() + offset, n);
    return static_cast<int64_t>(n);
}

int64_t memory_length(void* user) {
    return static_cast<int64_t>(static_cast<MemoryStream*>(user)->bytes.size());
}

void memory_close(void* user) {
    ++static_cast<MemoryStream*>(user)->closes;
}

int64_t file_read_at(void* user, uint64_t offset, void* out, uint64_t length) {
    auto* s = static_cast<FileStream*>(user);
    ssize_t n = pread(s->fd, out, length, static_cast<off_t>(offset));
    return n < 0 ? -1 : n;
}

int64_t file_length(void* user) {
    struct stat st;
    return fstat(static_cast<FileStream*>(user)->fd, &st) == 0 ? st.st_size : -1;
}

void file_close(void* user) {
    auto* s = static_cast<FileStream*>(user);
    ++s->closes;
    close(s->fd);
    s->fd = -1;
}

struct Walk {
    std::vector<std::pair<uint32_t, std::string>> dirs;  // end index, path
    std::vector<std::pair<uint32_t, std::string>> files; // entry index, path
};

uint32_t collect(uint32_t index, int32_t kind, const char* name, uint32_t value, void* context) {
    auto* w = static_cast<Walk*>(context);
    while (!w->dirs.empty() && w->dirs.back().first <= index)
        w->dirs.pop_back();
    std::string path = w->dirs.empty() ? name : w->dirs.back().second + "/" + name;
    if (kind == 1)
        w->dirs.push_back({value, path});
    else
        w->files.push_back({index, path});
    return index + 1;
}

bool failed(std::string* error, const char* call) {
    const char* m = nod_error_message();
    *error = std::string(call) + ": " + (m ? m : "(no message)");
    return false;
}

} // namespace

jbx::contentpack::ContentPack small_disc_pack() {
    jbx::contentpack::ContentPack pack;
    pack.put_text("opening.bnr", "banner");
    pack.put_text("data/a.bin", "data a");
    pack.put_text("data/sub/b.bin", "data b");
    pack.put_text("mess/m.bin", "messages");
    pack.put("mic/empty.bin", {});
    pack.put_text("zz.bin", "last file");
    return pack;
}

nod_stream_record memory_stream(MemoryStream* stream) {
    return {stream, memory_read_at, memory_length, memory_close};
}

bool open_file_stream(const std::string& path, FileStream* stream) {
    stream->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return stream->fd >= 0;
}

nod_stream_record file_stream(FileStream* stream) {
    return {stream, file_read_at, file_length, file_close};
}

bool read_through_reader(const nod_stream_record& record, ReaderView* view, std::string* error,
                         uint64_t read_size) {
    nod_handle* disc = nullptr;
    if (nod_disc_open_stream(&record, nullptr, &disc) != 0)
        return failed(error, "open");
    nod_handle* part = nullptr;
    bool ok = false;
    std::vector<uint8_t> buffer(read_size);
    view->header.assign(1024, 0);
    nod_meta_record meta;
    Walk walk;
    if (nod_disc_header(disc, view->header.data()) != 0) {
        failed(error, "header");
        goto done;
    }
    if (nod_disc_open_partition(disc, 0, nullptr, &part) != 0) {
        failed(error, "partition");
        goto done;
    }
    if (nod_partition_meta(part, &meta) != 0) {
        failed(error, "meta");
        goto done;
    }
    view->boot.assign(meta.pairs[0].data, meta.pairs[0].data + meta.pairs[0].length);
    view->fst.assign(meta.pairs[4].data, meta.pairs[4].data + meta.pairs[4].length);
    nod_partition_iterate_fst(part, collect, &walk);
    for (auto& [index, path] : walk.files) {
        nod_handle* file = nullptr;
        if (nod_partition_open_file(part, index, &file) != 0) {
            failed(error, ("open " + path).c_str());
            goto done;
        }
        std::vector<uint8_t>& bytes = view->files[path];
        for (;;) {
            int64_t n = nod_read(file, buffer.data(), buffer.size());
            if (n < 0) {
                nod_free(file);
                failed(error, ("read " + path).c_str());
                goto done;
            }
            if (n == 0)
                break;
            bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
        }
        nod_free(file);
    }
    ok = true;
done:
    nod_free(part);
    nod_free(disc);
    return ok;
}

ReaderView expected_view(const jbx::contentpack::ContentPack& pack, bool cut) {
    jbx::contentpack::DiscLayout disc = jbx::contentpack::disc_layout(pack, cut);
    ReaderView view;
    view.header.resize(1024);
    disc.read(0, view.header.data(), 1024);
    view.boot.resize(0x440);
    disc.read(0, view.boot.data(), 0x440);
    view.fst = jbx::contentpack::pack_disc_fst(pack, cut);
    for (const auto& f : pack.files)
        view.files[f.path] = f.bytes;
    return view;
}

bool files_equal(const std::string& a, const std::string& b, uint64_t n, std::string* why) {
    int fa = open(a.c_str(), O_RDONLY | O_CLOEXEC), fb = open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    if (!same)
        *why = "cannot open";
    const uint64_t chunk = 1 << 20;
    std::vector<uint8_t> ba(chunk), bb(chunk);
    for (uint64_t at = 0; same && at < n;) {
        // Next data in either file; a hole on both sides up to there is zeros in both.
        off_t da = lseek(fa, static_cast<off_t>(at), SEEK_DATA);
        off_t db = lseek(fb, static_cast<off_t>(at), SEEK_DATA);
        uint64_t next = std::min<uint64_t>(da < 0 ? n : static_cast<uint64_t>(da),
                                           db < 0 ? n : static_cast<uint64_t>(db));
        if (next > at) {
            at = std::min(next, n);
            continue;
        }
        uint64_t len = std::min(chunk, n - at);
        ssize_t ra = pread(fa, ba.data(), len, static_cast<off_t>(at));
        ssize_t rb = pread(fb, bb.data(), len, static_cast<off_t>(at));
        if (ra != static_cast<ssize_t>(len) || rb != static_cast<ssize_t>(len)) {
            *why = "short read at " + std::to_string(at);
            same = false;
        } else if (memcmp(ba.data(), bb.data(), len) != 0) {
            *why = "bytes differ in the MiB at " + std::to_string(at);
            same = false;
        }
        at += len;
    }
    if (fa >= 0)
        close(fa);
    if (fb >= 0)
        close(fb);
    return same;
}

uint64_t file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void put_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

int run_command(const std::string& command) {
    int rc = system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string fresh_dir(const std::string& tag) {
    std::string dir =
        std::filesystem::current_path().string() + "/disc_" + tag + "_" + std::to_string(getpid());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::map<std::string, std::string> file_verdicts(std::vector<uint8_t> image) {
    MemoryStream stream;
    stream.bytes = std::move(image);
    nod_stream_record record = memory_stream(&stream);
    nod_handle *disc = nullptr, *part = nullptr;
    if (nod_disc_open_stream(&record, nullptr, &disc) != 0)
        return {{"open", nod_message()}};
    std::map<std::string, std::string> out;
    if (nod_disc_open_partition(disc, 0, nullptr, &part) != 0)
        out["partition"] = nod_message();
    const std::pair<uint32_t, const char*> files[] = {{2, "data/a.bin"},
                                                      {4, "data/sub/b.bin"},
                                                      {6, "mess/m.bin"},
                                                      {9, "opening.bnr"},
                                                      {10, "zz.bin"}};
    for (auto& [index, path] : files) {
        nod_handle* file = nullptr;
        if (nod_partition_open_file(part, index, &file) != 0) {
            out[path] = "open: " + nod_message();
            continue;
        }
        char buf[64];
        int64_t n = nod_read(file, buf, sizeof buf);
        out[path] = n > 0 ? "ok" : n == 0 ? "empty" : nod_message();
        nod_free(file);
    }
    nod_free(part);
    nod_free(disc);
    return out;
}

uint64_t entry_offset(const jbx::contentpack::ContentPack& pack, uint32_t index) {
    std::vector<uint8_t> fst = jbx::contentpack::pack_disc_fst(pack, true);
    const uint8_t* e = &fst[12 * index + 4];
    return jbx_be32(e);
}

void reseal_wia_headers(std::vector<uint8_t>& b) {
    if (b.size() < 0x48 + 0xDC)
        return;
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, 0xDC, &b[0x48]);
    sha1_digest(&ctx, 20, &b[0x10]);
    sha1_init(&ctx);
    sha1_update(&ctx, 0x34, b.data());
    sha1_digest(&ctx, 20, &b[0x34]);
}

std::string nod_message() {
    const char* m = nod_error_message();
    return m ? m : "(null)";
}
