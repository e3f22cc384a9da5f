// Any bytes as a disc image in memory, through every reader call: open, header,
// partition, metadata, the walk and every file. Each build of this file gives the input
// one container's magic first, so the fuzzer spends its time inside that container.
#include "ui/content/nod/nod.h"

#include "tests/disc/disc_streams.h"
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Input {
    std::vector<uint8_t> bytes;
};

int64_t read_at(void* user, uint64_t offset, void* out, uint64_t length) {
    auto* in = static_cast<Input*>(user);
    if (offset >= in->bytes.size())
        return 0;
    uint64_t n = length < in->bytes.size() - offset ? length : in->bytes.size() - offset;
    memcpy(out, in->bytes.data() + offset, n);
    return static_cast<int64_t>(n);
}

int64_t length(void* user) {
    return static_cast<int64_t>(static_cast<Input*>(user)->bytes.size());
}

int g_closes;
void close_stream(void*) {
    ++g_closes;
}

struct Walk {
    std::vector<uint32_t> files;
};

uint32_t visit(uint32_t index, int32_t kind, const char* name, uint32_t, void* context) {
    if (name)
        (void)strlen(name); // a name handed out is terminated inside the table
    if (kind != 1)
        static_cast<Walk*>(context)->files.push_back(index);
    return index + 1;
}

void force_magic(std::vector<uint8_t>& b) {
#if defined(NOD_FUZZ_CISO)
    if (b.size() >= 4)
        memcpy(b.data(), "CISO", 4);
#elif defined(NOD_FUZZ_GCZ)
    static const uint8_t magic[4] = {0x01, 0xC0, 0x0B, 0xB1};
    if (b.size() >= 4)
        memcpy(b.data(), magic, 4);
#elif defined(NOD_FUZZ_WIA) || defined(NOD_FUZZ_RVZ)
    // The magic, and both header hashes made right, so that inputs get past them.
#if defined(NOD_FUZZ_WIA)
    const char* magic = "WIA\x01";
#else
    const char* magic = "RVZ\x01";
#endif
    if (b.size() < 4)
        return;
    memcpy(b.data(), magic, 4);
    reseal_wia_headers(b);
#else
    static const uint8_t magic[4] = {0xC2, 0x33, 0x9F, 0x3D};
    if (b.size() >= 0x20)
        memcpy(b.data() + 0x1C, magic, 4);
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{std::vector<uint8_t>(data, data + size)};
    force_magic(in.bytes);
    nod_stream_record record{&in, read_at, length, close_stream};
    g_closes = 0;
    nod_handle* disc = nullptr;
    if (nod_disc_open_stream(&record, nullptr, &disc) != 0) {
        if (disc || g_closes != 0 || !nod_error_message())
            abort(); // a failed open hands nothing out and leaves the stream alone
        return 0;
    }
    uint8_t header[1024];
    nod_disc_header(disc, header);
    nod_handle* part = nullptr;
    if (nod_disc_open_partition(disc, 0, nullptr, &part) == 0) {
        nod_meta_record meta;
        if (nod_partition_meta(part, &meta) == 0 &&
            (meta.pairs[0].length != 0x440 || !meta.pairs[4].data))
            abort();
        Walk walk;
        nod_partition_iterate_fst(part, visit, &walk);
        std::vector<uint8_t> buffer(1 << 16);
        size_t opened = 0;
        for (uint32_t index : walk.files) {
            nod_handle* file = nullptr;
            if (++opened > 64 || nod_partition_open_file(part, index, &file) != 0)
                continue;
            // Bounded work per file: a table can name gigabytes of zeros.
            for (int chunk = 0; chunk < 16; ++chunk) {
                int64_t n = nod_read(file, buffer.data(), buffer.size());
                if (n > static_cast<int64_t>(buffer.size()))
                    abort();
                if (n <= 0)
                    break;
            }
            nod_free(file);
        }
    }
    nod_free(disc);
    nod_free(part);
    if (g_closes != 1)
        abort(); // closed once, after the last handle
    return 0;
}
