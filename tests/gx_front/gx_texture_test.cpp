// Texture and palette objects: fields, hashes, sizes and what a load sends.
#include "graphics/gx_front/gx_object_hash.h"
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <xxhash.h>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Bytes;
using gxtest::Stream;
using prism::gx::shadow_state;

// The content hash by its rule: the bytes (whole, or 64 chunks of 32 spread from the
// first byte to the last), the size little-endian, XXH3-64 seed 0, low 32 bits.
uint32_t expected_content_hash(const uint8_t* data, uint32_t size) {
    Bytes buffer;
    if (size <= 2048) {
        buffer.assign(data, data + size);
    } else {
        for (uint64_t j = 0; j < 64; ++j) {
            const uint64_t at = j * (size - 32) / 63;
            buffer.insert(buffer.end(), data + at, data + at + 32);
        }
    }
    for (int i = 0; i < 4; ++i)
        buffer.push_back(static_cast<uint8_t>(size >> (8 * i)));
    const uint32_t h = static_cast<uint32_t>(XXH3_64bits(buffer.data(), buffer.size()));
    return h <= 1 ? 1 : h;
}

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return v;
}

class Texture : public gxtest::FrontEnd {};

TEST_F(Texture, ContentHashCoversTheTiledSizeOfTheImage) {
    struct Case {
        uint16_t width, height;
        uint32_t format, size;
    } cases[] = {
        {8, 8, 0, 32},     {4, 4, 6, 64},   {3, 5, 6, 128},  {16, 16, 4, 512},
        {9, 4, 1, 64},     {1, 1, 14, 32},  {5, 5, 22, 256}, {64, 64, 6, 16384},
        {32, 16, 6, 2048}, {3, 3, 38, 288}, {33, 1, 3, 288}, {640, 480, 5, 614400},
    };
    const std::vector<uint8_t> data = pattern(640 * 480 * 2);
    for (const Case& c : cases) {
        GXTexObj obj;
        GXInitTexObj(&obj, data.data(), c.width, c.height, c.format, 0, 0, 0);
        EXPECT_EQ(GXGetTexBufferSize(c.width, c.height, c.format, 0, 0), c.size) << c.format;
        EXPECT_EQ(obj.content_hash, expected_content_hash(data.data(), c.size))
            << c.width << "x" << c.height << " format " << c.format;
    }
}

TEST_F(Texture, ImagesAbove2048BytesAreSampledFromTheirFirstToTheirLastByte) {
    auto hash = [](const std::vector<uint8_t>& d) {
        return prism::gx::content_hash(reinterpret_cast<uintptr_t>(d.data()),
                                       static_cast<uint32_t>(d.size()));
    };
    std::vector<uint8_t> exact = pattern(2048);
    EXPECT_EQ(hash(exact), expected_content_hash(exact.data(), 2048)) << "hashed whole";
    // 2049 bytes: chunk 0 at offset 0, chunk 63 at 2017, ending at the last byte.
    std::vector<uint8_t> data = pattern(2049);
    const uint32_t before = hash(data);
    EXPECT_EQ(before, expected_content_hash(data.data(), 2049));
    data[2048] ^= 0xFF;
    EXPECT_NE(hash(data), before) << "the last byte is sampled";
    // 4096 bytes: chunks 64.5 bytes apart leave bytes 32-63 out.
    std::vector<uint8_t> big = pattern(4096);
    const uint32_t big_before = hash(big);
    EXPECT_EQ(big_before, expected_content_hash(big.data(), 4096));
    big[40] ^= 0xFF;
    EXPECT_EQ(hash(big), big_before) << "a byte between two chunks is not read";
    big[4095] ^= 0xFF;
    EXPECT_NE(hash(big), big_before);
}

TEST_F(Texture, NoDataGivesContentHashOneAndStillAParameterHash) {
    GXTexObj obj;
    GXInitTexObj(&obj, nullptr, 64, 64, 6, 0, 0, 0);
    EXPECT_EQ(obj.content_hash, 1u);
    EXPECT_NE(obj.param_hash, 0u);
    GXInitTexObj(&obj, reinterpret_cast<void*>(0xFFFF), 64, 64, 6, 0, 0, 0);
    EXPECT_EQ(obj.content_hash, 1u) << "an address below 0x10000 is no data";
}

TEST_F(Texture, OnlyTheLowByteOfTheWidthReachesTheParameterHash) {
    GXTexObj a, b, c;
    GXInitTexObj(&a, nullptr, 256, 32, 6, 0, 0, 0);
    GXInitTexObj(&b, nullptr, 512, 32, 6, 0, 0, 0);
    GXInitTexObj(&c, nullptr, 257, 32, 6, 0, 0, 0);
    EXPECT_EQ(a.param_hash, b.param_hash);
    EXPECT_NE(a.param_hash, c.param_hash);
}

TEST_F(Texture, ParameterHashIsSplitMixOfTheKey) {
    const uint64_t data = 0x80123400;
    uint64_t k = data ^ (uint64_t{(20u << 16) | 10u} << 40) ^ (uint64_t{5} << 20) ^
                 (uint64_t{1} ^ (uint64_t{2} << 4) ^ (uint64_t{1} << 8));
    k ^= k >> 30;
    k *= 0xBF58476D1CE4E5B9ull;
    k ^= k >> 27;
    k *= 0x94D049BB133111EBull;
    k ^= k >> 31;
    const uint32_t want = static_cast<uint32_t>(k >> 32) ^ static_cast<uint32_t>(k);
    EXPECT_EQ(prism::gx::texture_param_hash(data, 20, 10, 5, 1, 2, 1), want);
    uint64_t t = data ^ (uint64_t{2} << 20) ^ (uint64_t{256} << 40);
    t = (t ^ (t >> 30)) ^ 0x7107;
    t *= 0xBF58476D1CE4E5B9ull;
    t ^= t >> 27;
    t *= 0x94D049BB133111EBull;
    t ^= t >> 31;
    EXPECT_EQ(prism::gx::tlut_param_hash(data, 2, 256),
              static_cast<uint32_t>(t >> 32) ^ static_cast<uint32_t>(t));
}

TEST_F(Texture, InitFillsTheRegisterWords) {
    GXTexObj obj;
    GXInitTexObj(&obj, nullptr, 100, 60, 5, 1, 2, 1);
    EXPECT_EQ(obj.mode0, 1u | 2u << 2 | 1u << 4 | 6u << 5);
    EXPECT_EQ(obj.mode1, (6u * 16) << 8) << "log2 of 100 is 6";
    EXPECT_EQ(obj.image0, 99u | 59u << 10 | 5u << 20 | 0xFF000000u);
    EXPECT_EQ(obj.flags, 3);
    GXInitTexObj(&obj, nullptr, 0, 0, 4, 0, 0, 1);
    EXPECT_EQ(obj.mode1, 0xF0u << 8);
    GXInitTexObjCI(&obj, nullptr, 8, 8, 9, 0, 0, 0, 3);
    EXPECT_EQ(obj.flags, 0);
    EXPECT_EQ(obj.tlut_name, 3u);
    EXPECT_EQ(obj.mode0, 1u << 4 | 4u << 5);
}

TEST_F(Texture, LodFieldsConvertTheirFloatsAndNaNCountsAsZero) {
    GXTexObj obj;
    GXInitTexObj(&obj, nullptr, 8, 8, 6, 1, 1, 1);
    GXInitTexObjLOD(&obj, 5, 1, 1.5f, 20.0f, -0.5f, 1, 0, 2);
    EXPECT_EQ(obj.mode0, 1u | 1u << 2 | 1u << 4 | 6u << 5 | 1u << 8 | (0x100u - 16) << 9 |
                             2u << 19 | 1u << 21);
    EXPECT_EQ(obj.mode1, 160u << 8 | 24u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GXInitTexObjLOD(&obj, 0, 0, nan, nan, nan, 0, 1, 0);
    EXPECT_EQ(obj.mode0, 1u | 1u << 2);
    EXPECT_EQ(obj.mode1, 0u);
    GXInitTexObjLODBias(&obj, 10.0f);
    EXPECT_EQ((obj.mode0 >> 9) & 0xFF, 127u) << "3.99 x 32";
    GXInitTexObjLODBias(&obj, -5.0f);
    EXPECT_EQ((obj.mode0 >> 9) & 0xFF, 0x80u);
    GXInitTexObjMinLOD(&obj, -1.0f);
    GXInitTexObjMaxLOD(&obj, 2.25f);
    EXPECT_EQ(obj.mode1, 36u << 8);
    GXInitTexObjFilter(&obj, 3, 0);
    EXPECT_EQ((obj.mode0 >> 4) & 0xF, 5u << 1);
    GXInitTexObjWrapMode(&obj, 2, 1);
    EXPECT_EQ(obj.mode0 & 0xF, 2u | 1u << 2);
    GXInitTexObjEdgeLOD(&obj, 1);
    EXPECT_EQ(obj.mode0 & (1u << 8), 0u);
    GXInitTexObjMaxAniso(&obj, 3);
    EXPECT_EQ((obj.mode0 >> 19) & 3, 3u);
}

TEST_F(Texture, AccessorsFallBackToTheImageWord) {
    static uint8_t texels[24 * 40 * 2];
    GXTexObj obj;
    GXInitTexObj(&obj, texels, 24, 40, 4, 1, 2, 0);
    int user = 0;
    GXInitTexObjUserData(&obj, &user);
    EXPECT_EQ(GXGetTexObjUserData(&obj), &user);
    EXPECT_EQ(GXGetTexObjData(&obj), texels);
    obj.width = obj.height = 0;
    obj.format = 0xFFFFFFFF;
    EXPECT_EQ(GXGetTexObjWidth(&obj), 24);
    EXPECT_EQ(GXGetTexObjHeight(&obj), 40);
    EXPECT_EQ(GXGetTexObjFmt(&obj), 4u);
    EXPECT_EQ(GXGetTexObjWrapS(&obj), 1u);
    EXPECT_EQ(GXGetTexObjWrapT(&obj), 2u);
    EXPECT_EQ(GXGetTexObjMipMap(&obj), 0);
}

TEST_F(Texture, LoadWritesTheMapRegistersThenTheExtension) {
    for (bool indexed : {false, true}) {
        fifo::reset();
        static const uint8_t texels[32] = {1, 2, 3};
        GXTexObj obj;
        if (indexed)
            GXInitTexObjCI(&obj, texels, 8, 8, 8, 0, 0, 0, 0x12345);
        else
            GXInitTexObj(&obj, texels, 8, 8, 0, 0, 0, 0);
        GXLoadTexObj(&obj, 1);
        Stream want;
        want.bp(0x81, obj.mode0).bp(0x85, obj.mode1).bp(0x89, obj.image0).bp(0x8D, 0);
        want.bp(0x91, 0).bp(0x95, 0);
        if (indexed)
            want.bp(0x99, 0x12345);
        want.ext(0x0030).u8(1).u64(reinterpret_cast<uintptr_t>(texels)).u32(8).u32(8);
        want.u32(indexed ? 8 : 0).u32(indexed ? 0x12345 : 0).u8(0);
        want.u32(obj.param_hash).u32(obj.content_hash);
        EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
        EXPECT_EQ(obj.mode0 >> 24, 0x81u);
        EXPECT_EQ(obj.image3 >> 24, 0x95u);
        EXPECT_EQ(shadow_state.tex_image0[1], obj.image0);
        EXPECT_NE(shadow_state.dirty & prism::gx::DIRTY_TEXCOORD_SCALE, 0u);
    }
    GXTexObj obj;
    GXInitTexObj(&obj, nullptr, 8, 8, 0, 0, 0, 0);
    fifo::reset();
    GXLoadTexObj(&obj, 5);
    EXPECT_EQ(gxtest::fifo_bytes()[1], 0xA1) << "maps 4-7 use the 0xA0 block";
}

TEST_F(Texture, MapAboveSevenIsIgnored) {
    gxtest::LogCapture log;
    GXTexObj obj;
    GXInitTexObj(&obj, nullptr, 8, 8, 0, 0, 0, 0);
    GXLoadTexObj(&obj, 8);
    EXPECT_EQ(fifo::size(), 0u);
    EXPECT_EQ(log.count("prism::gx: GXLoadTexObj: map 8 is out of range, call ignored"), 1);
}

TEST_F(Texture, BufferSizeSumsTheMipLevelsDownToOneTexel) {
    struct Case {
        uint16_t width, height;
        uint32_t format;
        uint8_t mipmap, max_lod;
        uint32_t size;
    } cases[] = {
        {1, 1, 0, 0, 0, 32},      {16, 16, 6, 1, 5, 1472}, {16, 16, 6, 1, 10, 1472},
        {16, 16, 6, 1, 0, 0},     {16, 16, 6, 1, 1, 1024}, {8, 2, 1, 1, 4, 32 + 32 + 32 + 32},
        {64, 64, 14, 0, 3, 2048},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GXGetTexBufferSize(c.width, c.height, c.format, c.mipmap, c.max_lod), c.size)
            << c.width << "x" << c.height << " lod " << int(c.max_lod);
}

TEST_F(Texture, HashedSizeStopsAtTheEndOfAGameHeapBlock) {
    game_heaps_setup();
    // Format 38 has no tile entry: 64 x 64 texels count 32 bytes each, far past the block.
    auto* block = static_cast<uint8_t*>(KyMemDirectMalloc(0, 100));
    ASSERT_NE(block, nullptr);
    const uint32_t user = jbx_heap_block_size(block);
    ASSERT_GE(user, 100u);
    for (uint32_t i = 0; i < user; ++i)
        block[i] = static_cast<uint8_t>(i);
    GXTexObj obj;
    GXInitTexObj(&obj, block, 64, 64, 38, 0, 0, 0);
    EXPECT_EQ(obj.content_hash, expected_content_hash(block, user));
    GXInitTexObj(&obj, block, 1, 1, 38, 0, 0, 0);
    EXPECT_EQ(obj.content_hash, expected_content_hash(block, 32)) << "a smaller image is kept";
    KyMemDirectFree(block);
}

TEST_F(Texture, DataChangedInPlaceBumpsTheContentHash) {
    GXTexObj obj;
    GXInitTexObj(&obj, nullptr, 8, 8, 0, 0, 0, 0);
    const uint32_t param = obj.param_hash;
    GXInitTexObjData(&obj, reinterpret_cast<void*>(0x12345678));
    EXPECT_EQ(obj.content_hash, 2u);
    EXPECT_EQ(obj.param_hash, param);
    EXPECT_EQ(obj.data, 0x12345678u);
    obj.content_hash = 0xFFFFFFFF;
    GXInitTexObjData(&obj, nullptr);
    EXPECT_EQ(obj.content_hash, 1u) << "never 0";
}

TEST_F(Texture, PaletteLoadSendsItsRegistersAndTheExtension) {
    std::vector<uint8_t> entries = pattern(512);
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, entries.data(), 2, 256);
    EXPECT_EQ(tlut.tlut0, 2u << 10);
    EXPECT_EQ(tlut.load0, 0x64000000u);
    EXPECT_EQ(tlut.content_hash, expected_content_hash(entries.data(), 512));
    GXLoadTlut(&tlut, 3);
    Stream want;
    want.bp(0x0F, shadow_state.ind_imask).bp(0x64, 0).bp(0x65, 3 | 255 << 10);
    want.bp(0x0F, shadow_state.ind_imask);
    want.ext(0x0031).u8(3).u64(reinterpret_cast<uintptr_t>(entries.data())).u32(2).u16(256);
    want.u32(tlut.param_hash).u32(tlut.content_hash);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    GXInitTlutObj(&tlut, entries.data(), 0, 0);
    EXPECT_EQ(tlut.content_hash, 1u);
    fifo::reset();
    GXLoadTlut(&tlut, 0);
    const Bytes bytes = gxtest::fifo_bytes();
    EXPECT_EQ(Bytes(bytes.begin() + 10, bytes.begin() + 15), (Bytes{0x61, 0x65, 0xFF, 0xFC, 0x00}))
        << "0 entries gives all ones";
}

TEST_F(Texture, CacheControlWritesItsExtensions) {
    GXTexObj obj;
    GXInitTexObj(&obj, nullptr, 8, 8, 0, 0, 0, 0);
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, nullptr, 1, 16);
    const uint32_t tex_hash = obj.param_hash, tlut_hash = tlut.param_hash;
    GXDestroyTexObjCache(&obj);
    GXDestroyTexObjCache(&obj);
    GXDestroyTlutCache(&tlut);
    GXInvalidateTexData(nullptr);
    GXInvalidateTexData(reinterpret_cast<void*>(0x81234560u));
    GXInvalidateTexAll();
    Stream want;
    want.ext(0x0032).u32(tex_hash).ext(0x0033).u32(tlut_hash).ext(0x0034).u64(0x81234560u);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    EXPECT_EQ(obj.param_hash, 0u);
}

TEST_F(Texture, TexCoordScalesByHandAreSentOnlyForManualCoordinates) {
    GXSetTexCoordBias(2, 1, 0);
    EXPECT_EQ(fifo::size(), 0u) << "not manual: the shadow alone changes";
    GXSetTexCoordScaleManually(2, 1, 64, 32);
    GXSetTexCoordCylWrap(2, 0, 1);
    GXEnableTexOffsets(2, 1, 1);
    GXSetTexCoordScaleManually(2, 0, 1, 1);
    Stream want;
    want.bp(0x34, 63 | 1 << 16).bp(0x35, 31);
    want.bp(0x34, 63 | 1 << 16).bp(0x35, 31 | 1 << 17);
    want.bp(0x34, 63 | 1 << 16 | 1 << 18 | 1 << 19);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    EXPECT_EQ(shadow_state.tc_scale_manual & 4, 0);
}

} // namespace
