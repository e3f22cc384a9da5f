#include "tests/devices/card_reader.h"

#include "tools/contentpack/card_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace card_reader {

std::string Entry::name() const {
    const char* n = reinterpret_cast<const char*>(&bytes[8]);
    return std::string(n, strnlen(n, 32));
}

bool valid_pair(const uint8_t* data, size_t halfwords, const uint8_t* stored) {
    uint16_t sum, inverse;
    jbx::contentpack::card_fixture_checksum(data, halfwords, &sum, &inverse);
    return jbx_be16(stored) == sum && jbx_be16(stored + 2) == inverse;
}

Entry Image::entry(int index, int copy) const {
    const uint8_t* dir = block(1 + (copy < 0 ? current_dir : copy));
    return Entry{std::vector<uint8_t>(dir + index * 64, dir + index * 64 + 64)};
}

uint16_t Image::free_blocks(int copy) const {
    return jbx_be16(block(3 + (copy < 0 ? current_map : copy)) + 6);
}

uint16_t Image::link(uint32_t b, int copy) const {
    return jbx_be16(block(3 + (copy < 0 ? current_map : copy)) + 10 + 2 * (b - 5));
}

std::vector<uint16_t> Image::chain(int index) const {
    std::vector<uint16_t> blocks;
    uint32_t b = entry(index).first_block();
    while (b != 0xFFFF) {
        if (b < 5 || b >= mbit * 16 || blocks.size() > mbit * 16)
            return {};
        blocks.push_back(static_cast<uint16_t>(b));
        b = link(b);
    }
    return blocks;
}

std::vector<uint8_t> Image::file_data(int index) const {
    std::vector<uint8_t> out;
    for (uint16_t b : chain(index))
        out.insert(out.end(), block(b), block(b) + 8192);
    return out;
}

std::vector<uint8_t> Image::export_gci(int index) const {
    std::vector<uint8_t> out = entry(index).bytes;
    std::vector<uint8_t> data = file_data(index);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

int Image::find(const std::string& name) const {
    if (bytes.size() < 5 * 8192)
        return -1;
    for (int i = 0; i < 127; ++i)
        if (!entry(i).free() && entry(i).name() == name)
            return i;
    return -1;
}

Image read_image(const std::string& path) {
    Image img;
    img.bytes = read_bytes(path);
    if (img.bytes.size() < 5 * 8192)
        return img;
    img.mbit = jbx_be16(&img.bytes[34]);
    img.header_valid = valid_pair(img.block(0), 254, img.block(0) + 508);
    for (int c = 0; c < 2; ++c) {
        const uint8_t* dir = img.block(1 + c);
        const uint8_t* map = img.block(3 + c);
        img.dir_valid[c] = valid_pair(dir, 4094, dir + 8188);
        img.map_valid[c] = valid_pair(map + 4, 4094, map);
        img.dir_counter[c] = jbx_be16(dir + 8186);
        img.map_counter[c] = jbx_be16(map + 4);
    }
    img.current_dir = img.dir_counter[0] > img.dir_counter[1] ? 0 : 1;
    img.current_map = img.map_counter[0] > img.map_counter[1] ? 0 : 1;
    return img;
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

} // namespace card_reader
