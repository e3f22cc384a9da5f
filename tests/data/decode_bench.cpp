// Decompression throughput of every archive compression type, beside zlib's own
// inflate of the same plain bytes.
#include "src/game/decode.h"
#include "tests/data/sample_bytes.h"
#include "tools/archive/archive_encode.h"

#include <chrono>
#include <cstdio>
#include <zlib.h>

namespace {
using clock_type = std::chrono::steady_clock;

template <class F> double mib_per_second(size_t bytes, F&& run) {
    int rounds = 0;
    auto start = clock_type::now();
    std::chrono::duration<double> spent{};
    do {
        run();
        ++rounds;
        spent = clock_type::now() - start;
    } while (spent.count() < 0.3);
    return bytes * rounds / spent.count() / (1024.0 * 1024.0);
}
} // namespace

int main() {
    data_heaps_init();
    const size_t size = 4 << 20;
    jbx::archive::Bytes plain = sample_bytes(size, 1);
    jbx::archive::Bytes out(size);
    jbx::archive::Bytes z = jbx::archive::encode(jbx::archive::ZLIB, plain);
    double inflate_rate = mib_per_second(size, [&] {
        uLongf n = size;
        uncompress(out.data(), &n, z.data() + 8, static_cast<uLong>(z.size() - 8));
    });
    printf("decode throughput, %zu plain bytes of board-like text and runs\n", size);
    printf("%-6s %12s %8s %14s %18s\n", "type", "compressed", "ratio", "decode MiB/s",
           "zlib inflate MiB/s");
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 7u}) {
        jbx::archive::Bytes enc = jbx::archive::encode(type, plain);
        double rate = mib_per_second(size, [&] {
            KyDecodeDataBounded(enc.data(), static_cast<uint32_t>(enc.size()), out.data(),
                                static_cast<uint32_t>(size), type);
        });
        if (out != plain)
            printf("type %u: decoded bytes differ\n", type);
        printf("%-6u %12zu %8.3f %14.1f %18.1f\n", type, enc.size(),
               static_cast<double>(enc.size()) / size, rate, inflate_rate);
    }
    return 0;
}
