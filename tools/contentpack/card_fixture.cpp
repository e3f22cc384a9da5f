// Memory-card fixtures written byte by byte from the card layout.
#include "runtime/host/big_endian.h"
#include "tools/contentpack/card_fixture.h"

#include <algorithm>
#include <cstring>

namespace jbx::contentpack {

namespace {
void seal(std::vector<uint8_t>& b, size_t from, size_t halfwords, size_t at) {
    uint16_t sum, inverse;
    card_fixture_checksum(&b[from], halfwords, &sum, &inverse);
    jbx_put_be16(b, at, sum);
    jbx_put_be16(b, at + 2, inverse);
}
} // namespace

uint32_t CardFixtureFile::block_count() const {
    if (blocks)
        return blocks;
    return std::max<uint32_t>(1,
                              static_cast<uint32_t>((data.size() + kCardBlock - 1) / kCardBlock));
}

void card_fixture_checksum(const uint8_t* data, size_t halfwords, uint16_t* sum,
                           uint16_t* inverse) {
    uint32_t s = 0, i = 0;
    for (size_t k = 0; k < halfwords; ++k) {
        uint16_t h = static_cast<uint16_t>(data[2 * k] << 8 | data[2 * k + 1]);
        s += h;
        i += h ^ 0xFFFFu;
    }
    *sum = static_cast<uint16_t>(s) == 0xFFFF ? 0 : static_cast<uint16_t>(s);
    *inverse = static_cast<uint16_t>(i) == 0xFFFF ? 0 : static_cast<uint16_t>(i);
}

std::vector<uint8_t> card_fixture_entry(const CardFixtureFile& f, uint16_t first_block) {
    std::vector<uint8_t> e(64, 0);
    memcpy(&e[0], f.game_code.data(), std::min<size_t>(4, f.game_code.size()));
    memcpy(&e[4], f.maker_code.data(), std::min<size_t>(2, f.maker_code.size()));
    e[7] = f.banner_format;
    memcpy(&e[8], f.name.data(), std::min<size_t>(32, f.name.size()));
    jbx_put_be32(e, 40, f.time);
    jbx_put_be32(e, 44, f.icon_addr);
    jbx_put_be16(e, 48, f.icon_formats);
    jbx_put_be16(e, 50, f.icon_speeds);
    jbx_put_be16(e, 54, first_block);
    jbx_put_be16(e, 56, static_cast<uint16_t>(f.block_count()));
    jbx_put_be32(e, 60, f.comment_addr);
    return e;
}

std::vector<uint8_t> gci_fixture(const CardFixtureFile& f, uint16_t first_block) {
    std::vector<uint8_t> out = card_fixture_entry(f, first_block);
    size_t data_size = static_cast<size_t>(f.block_count()) * kCardBlock;
    out.resize(64 + data_size, 0);
    std::copy_n(f.data.begin(), std::min(f.data.size(), data_size), out.begin() + 64);
    return out;
}

std::vector<uint8_t> raw_image_fixture(uint32_t mbit, const std::vector<CardFixtureFile>& files) {
    uint32_t block_total = mbit * 16;
    std::vector<uint8_t> img(static_cast<size_t>(mbit) * 131072, 0xFF);
    // Header: serial, format time, settings and reserved fields zero; size; encoding 0.
    std::fill(img.begin(), img.begin() + 38, 0);
    jbx_put_be16(img, 34, static_cast<uint16_t>(mbit));
    seal(img, 0, 254, 508);

    std::vector<uint8_t> dir(kCardBlock, 0xFF), map(kCardBlock, 0);
    jbx_put_be16(dir, 8186, 0);
    uint32_t next = 5;
    for (size_t i = 0; i < files.size() && i < 127; ++i) {
        uint32_t count = files[i].block_count();
        std::vector<uint8_t> entry = card_fixture_entry(files[i], static_cast<uint16_t>(next));
        std::copy(entry.begin(), entry.end(), dir.begin() + static_cast<long>(i * 64));
        size_t data_size = static_cast<size_t>(count) * kCardBlock;
        std::vector<uint8_t> data(data_size, 0);
        std::copy_n(files[i].data.begin(), std::min(files[i].data.size(), data_size), data.begin());
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t block = next + k;
            jbx_put_be16(map, 10 + 2 * (block - 5), k + 1 == count ? 0xFFFF : block + 1);
            memcpy(&img[static_cast<size_t>(block) * kCardBlock], &data[k * kCardBlock],
                   kCardBlock);
        }
        next += count;
    }
    seal(dir, 0, 4094, 8188);
    jbx_put_be16(map, 4, 0);
    jbx_put_be16(map, 6, static_cast<uint16_t>(block_total - 5 - (next - 5)));
    jbx_put_be16(map, 8, static_cast<uint16_t>(next - 1));
    seal(map, 4, 4094, 0);
    for (int copy = 0; copy < 2; ++copy) {
        std::copy(dir.begin(), dir.end(), img.begin() + (1 + copy) * kCardBlock);
        std::copy(map.begin(), map.end(), img.begin() + (3 + copy) * kCardBlock);
    }
    return img;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> gci_seed_files() {
    CardFixtureFile save;
    save.data.assign(2 * kCardBlock, 0);
    for (size_t i = 0; i < save.data.size(); ++i)
        save.data[i] = static_cast<uint8_t>(i * 7);
    save.banner_format = 1;
    save.icon_addr = 0;
    save.icon_formats = 0x5;
    CardFixtureFile empty;
    empty.name = "EMPTY";
    std::vector<uint8_t> short_file = gci_fixture(empty);
    short_file.resize(40);
    return {{"save.gci", gci_fixture(save)},
            {"empty.gci", gci_fixture(empty)},
            {"short.gci", short_file}};
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> card_image_seed_files() {
    CardFixtureFile a, b;
    a.data.assign(kCardBlock + 100, 0x5A);
    b.name = "SECOND";
    b.data.assign(3 * kCardBlock, 0xA5);
    std::vector<uint8_t> looped = raw_image_fixture(1, {a});
    // Block 6 links back to block 5, in both block-map copies.
    for (size_t copy : {3u, 4u}) {
        looped[copy * kCardBlock + 12] = 0;
        looped[copy * kCardBlock + 13] = 5;
    }
    return {{"two_files.raw", raw_image_fixture(1, {a, b})},
            {"blank.raw", raw_image_fixture(1, {})},
            {"looped.raw", looped}};
}

} // namespace jbx::contentpack
