#include "tools/contentpack/save_image_fixture.h"

#include <cstring>

namespace jbx::contentpack {
namespace {
constexpr uint32_t kBoxes[3] = {0x2042, 0x2CF4, 0x39A6};
constexpr uint32_t kBackups[3] = {0x6000, 0x6CB2, 0x7964};
constexpr uint32_t kBoxSize = 3250;
constexpr uint32_t kBoxSummed = 3248;
constexpr uint32_t kHeaderSum = 0x2040;

void put_sum(std::vector<uint8_t>& b, uint32_t from, uint32_t n, uint32_t at) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; i++)
        sum += b[from + i];
    uint16_t v = static_cast<uint16_t>(~sum);
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
} // namespace

std::vector<uint8_t> save_image_fixture(uint32_t seed) {
    std::vector<uint8_t> b(kSaveImageSize, 0xFF);
    memset(b.data(), 0, 64);
    memcpy(b.data(), "Gala Crossing", 13);
    memcpy(b.data() + 0x20, "03/05/2004", 10);
    for (uint32_t i = 0x40; i < kHeaderSum; i++)
        b[i] = static_cast<uint8_t>(i >> 4);
    put_sum(b, 0, kHeaderSum, kHeaderSum);
    uint32_t x = seed * 2654435761u + 1;
    for (uint32_t box = 0; box < 3; box++) {
        uint8_t* p = b.data() + kBoxes[box];
        for (uint32_t i = 0; i < kBoxSummed; i++) {
            x = x * 1103515245u + 12345u;
            p[i] = static_cast<uint8_t>(x >> 16);
        }
        memcpy(p, "SAVE", 4);
        put_sum(b, kBoxes[box], kBoxSummed, kBoxes[box] + kBoxSummed);
        memcpy(b.data() + kBackups[box], p, kBoxSize);
    }
    return b;
}

std::vector<uint8_t> save_image_damaged_box(uint32_t box, uint32_t seed) {
    std::vector<uint8_t> b = save_image_fixture(seed);
    b[kBoxes[box % 3] + 100] ^= 0x5A;
    return b;
}

std::vector<uint8_t> save_image_bad_header(uint32_t seed) {
    std::vector<uint8_t> b = save_image_fixture(seed);
    b[kHeaderSum + 1] ^= 1;
    return b;
}

std::vector<uint8_t> save_image_new_file() {
    std::vector<uint8_t> b(kSaveImageSize, 0);
    memcpy(b.data(), "ERASE", 6);
    return b;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> save_image_seed_files() {
    std::vector<uint8_t> shortImage = save_image_fixture();
    shortImage.resize(kSaveImageSize / 2);
    std::vector<uint8_t> longImage = save_image_fixture();
    longImage.resize(kSaveImageSize + 512, 0);
    return {
        {"valid.img", save_image_fixture()},
        {"damaged_box1.img", save_image_damaged_box(1)},
        {"bad_header.img", save_image_bad_header()},
        {"new_file.img", save_image_new_file()},
        {"short.img", shortImage},
        {"long.img", longImage},
    };
}

} // namespace jbx::contentpack
