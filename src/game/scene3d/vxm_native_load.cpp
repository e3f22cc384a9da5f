// The native VXM loader: a validated image converted section by section into the
// runtime records, every block a model-heap block carrying the model's tag. After
// validation nothing here fails on file contents: indices the validator leaves open
// resolve to null, and face corners outside their arrays are clamped.
#include "src/game/scene3d/vxm_load.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/gxarray_registry.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/block_allocator.h"
#include "src/game/scene3d/deform.h"
#include "src/game/scene3d/vxm_format.h"
#include "src/game/scene3d/vxm_validate.h"
#include "src/null/sdk_shim_log.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace {

[[noreturn]] void vxm_die() {
    fflush(stdout);
    fflush(stderr);
    _exit(1);
}

void* vxm_alloc(int64_t size, uint32_t tag, const char* phase) {
    int32_t s = static_cast<int32_t>(size);
    if (size > 0x7FFFFFFF || s <= 0) {
        fprintf(stderr, "[FATAL] VXM allocation size invalid in %s: %d\n", phase, s);
        vxm_die();
    }
    void* p = KyMemDirectMallocNum(HEAP_MODEL, static_cast<uint32_t>(s), tag);
    if (!p) {
        fprintf(stderr, "[FATAL] VXM allocation failed in %s: %d bytes\n", phase, s);
        vxm_die();
    }
    return p;
}

// A record block taken directly, zeroed.
void* vxm_record(uint32_t size, uint32_t tag, const char* phase) {
    void* p = KyMemDirectMallocNum(HEAP_MODEL, size, tag);
    if (!p) {
        fprintf(stderr, "[FATAL] VXM allocation failed in %s: %d bytes\n", phase,
                static_cast<int32_t>(size));
        vxm_die();
    }
    memset(p, 0, size);
    return p;
}

template <typename T> T* vxm_array(uint64_t n, uint32_t tag, const char* phase) {
    if (!n)
        return nullptr;
    void* p = vxm_alloc(static_cast<int64_t>(n * sizeof(T)), tag, phase);
    memset(p, 0, n * sizeof(T));
    return static_cast<T*>(p);
}

// Runs of file words land in runs of fields.
static_assert(offsetof(VXMMaterial, flags) - offsetof(VXMMaterial, shininess) == 28);
static_assert(offsetof(VXMAttribute, offsetT) - offsetof(VXMAttribute, scaleS) == 12 &&
              offsetof(VXMAttribute, wrapT) - offsetof(VXMAttribute, wrapS) == 4 &&
              offsetof(VXMAttribute, texFlags) - offsetof(VXMAttribute, maxLod) == 4);
static_assert(offsetof(VXMCamera, farZ) - offsetof(VXMCamera, pos) == 36 &&
              offsetof(VXMLight, cutoff) - offsetof(VXMLight, value) == 12 &&
              offsetof(VXMLight, target) - offsetof(VXMLight, pos) == 12);
static_assert(offsetof(VXMCluster, weight) - offsetof(VXMCluster, pos) == 4 &&
              offsetof(VXMScene, fogEnd) == 8 && offsetof(VXMMesh, bboxMax) == 12);

bool s_logged_no_root;
bool s_logged_multi_motion;

struct Loader {
    const uint8_t* img;
    VXMSectionEntry sec[VXM_SECTION_COUNT];
    uint64_t logical;
    const char* str;
    uint32_t strSize;
    uint32_t tag;
    VXMData* d;

    const uint8_t* at(uint64_t offset) const { return img + offset; }
    uint32_t u32(uint64_t o) const { return vxm_be32(at(o)); }
    int32_t s32(uint64_t o) const { return vxm_bes32(at(o)); }
    uint16_t u16(uint64_t o) const { return vxm_be16(at(o)); }
    int16_t s16(uint64_t o) const { return vxm_bes16(at(o)); }
    float f32(uint64_t o) const { return vxm_bef32(at(o)); }
    uint32_t count(int s) const { return sec[s].count; }
    uint64_t elem(int s, uint64_t i) const { return sec[s].offset + i * kVxmElementSize[s]; }
    uint64_t pool(int s) const { return elem(s, count(s)); }
    uint32_t symbol(uint64_t i) const { return u32(elem(VXM_SEC_SYMBOL, i)); }

    // The table's last byte is a NUL (validated), so every offset inside it is a name.
    const char* name(uint32_t offset) const { return offset < strSize ? str + offset : nullptr; }
    template <typename T> T* index(T* base, int64_t i, int s) const {
        return base && i >= 0 && i < static_cast<int64_t>(count(s)) ? base + i : nullptr;
    }
    // n f32 (or u32) values swapped from the file into consecutive fields of any type.
    void words(void* dst, uint64_t src, uint64_t n) const {
        auto* out = static_cast<uint8_t*>(dst);
        for (uint64_t i = 0; i < n; ++i) {
            uint32_t v = u32(src + 4 * i);
            memcpy(out + 4 * i, &v, 4);
        }
    }
    void halves(void* dst, uint64_t src, uint64_t n) const {
        auto* out = static_cast<uint8_t*>(dst);
        for (uint64_t i = 0; i < n; ++i) {
            uint16_t v = u16(src + 2 * i);
            memcpy(out + 2 * i, &v, 2);
        }
    }
    void transform(VXMTransform* t, uint64_t src) const { words(t, src, 9); }
    VXMCorner corner(uint64_t o) const { return {s16(o), s16(o + 2), s16(o + 4), s16(o + 6)}; }
};

void load_palettes(Loader& L) {
    uint32_t n = L.count(VXM_SEC_PALETTE);
    VXMPalette* pal = vxm_array<VXMPalette>(n, L.tag, "LoadPalettes");
    L.d->palette = pal;
    if (!n)
        return;
    uint32_t* need = vxm_array<uint32_t>(n, L.tag, "LoadPalettes");
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_PALETTE, k);
        pal[k].name = L.name(L.u32(e));
        pal[k].num = L.s32(e + 8);
        need[k] = static_cast<uint32_t>(pal[k].num);
    }
    // A format 11 bitmap reads its entries twice over.
    for (uint32_t b = 0; b < L.count(VXM_SEC_BITMAP); ++b) {
        uint64_t e = L.elem(VXM_SEC_BITMAP, b);
        int32_t p = L.s32(e + 20);
        if (L.at(e + 8)[0] != 11 || p < 0 || p >= static_cast<int64_t>(n))
            continue;
        uint32_t want = vxm_palette_needed(11, L.u16(e + 14));
        if (want > need[p])
            need[p] = want;
    }
    for (uint32_t k = 0; k < n; ++k) {
        if (!need[k])
            continue;
        uint64_t src = L.pool(VXM_SEC_PALETTE) + L.u32(L.elem(VXM_SEC_PALETTE, k) + 12);
        pal[k].entries = vxm_alloc(int64_t{need[k]} * 2, L.tag, "LoadPalettes");
        memcpy(pal[k].entries, L.at(src), size_t{need[k]} * 2);
    }
    KyMemDirectFree(need);
}

// The GX texture format a VXM pixel format is drawn with.
uint32_t gx_format(uint32_t format, uint32_t bpp) {
    if (format == 7)
        return 14; // CMPR
    if (format >= 9)
        return bpp > 7 ? 9 : 8; // C8, C4
    return format;
}

// The pixel block holds the mipmap chain a layer on this bitmap can ask for: the
// bitmap's level images, or maxLod + 1 levels for a mipmapped layer, at most the chain
// down to 1 x 1.
uint64_t pixel_block_size(const Loader& L, uint32_t k, uint64_t tiled) {
    uint64_t b = L.elem(VXM_SEC_BITMAP, k);
    uint32_t format = L.at(b + 8)[0], bpp = L.at(b + 9)[0];
    uint32_t w = L.u16(b + 10), h = L.u16(b + 12);
    uint32_t levels = L.u32(b + 4);
    for (uint32_t a = 0; a < L.count(VXM_SEC_ATTRIBUTE); ++a) {
        uint64_t e = L.elem(VXM_SEC_ATTRIBUTE, a);
        if (L.s32(e + 128) != static_cast<int64_t>(k) || !(L.u32(e + 124) & VXM_TEX_MIPMAP))
            continue;
        uint32_t maxLod = L.u32(e + 120);
        uint32_t want = maxLod >= 0xFFFF ? 0xFFFF : maxLod + 1;
        levels = want > levels ? want : levels;
    }
    uint32_t chain = 1;
    for (uint32_t m = w > h ? w : h; m > 1; m >>= 1)
        ++chain;
    if (levels > chain)
        levels = chain;
    if (levels <= 1)
        return tiled;
    uint64_t size = GXGetTexBufferSize(static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                                       gx_format(format, bpp), 1, static_cast<uint8_t>(levels));
    return size > tiled ? size : tiled;
}

void load_bitmaps(Loader& L) {
    uint32_t n = L.count(VXM_SEC_BITMAP);
    VXMBitmap* bmp = vxm_array<VXMBitmap>(n, L.tag, "LoadBitmaps");
    L.d->bitmap = bmp;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_BITMAP, k);
        VXMBitmap& b = bmp[k];
        b.name = L.name(L.u32(e));
        b.lodNum = L.u32(e + 4);
        b.format = L.at(e + 8)[0];
        b.bpp = L.at(e + 9)[0];
        b.width = L.u16(e + 10);
        b.height = L.u16(e + 12);
        b.palNum = L.u16(e + 14);
        memcpy(b.tint, L.at(e + 16), 4);
        int32_t p = L.s32(e + 20);
        if (p >= 0 && p < static_cast<int64_t>(L.count(VXM_SEC_PALETTE)))
            b.palData = L.d->palette[p].entries;
        b.value1 = L.u32(e + 24);
        VXMTile tile;
        if (!vxm_bitmap_tile(b.format, b.bpp, &tile))
            continue;
        uint64_t size = pixel_block_size(L, k, vxm_tiled_size(b.width, b.height, tile));
        uint64_t src = L.pool(VXM_SEC_BITMAP) + L.u32(e + 28);
        uint64_t have = src < L.logical ? L.logical - src : 0;
        uint64_t copy = have < size ? have : size;
        b.pixels = vxm_alloc(static_cast<int64_t>(size), L.tag, "LoadBitmaps");
        memcpy(b.pixels, L.at(src), copy);
        memset(static_cast<uint8_t*>(b.pixels) + copy, 0, size - copy);
    }
}

void load_materials(Loader& L) {
    uint32_t n = L.count(VXM_SEC_MATERIAL);
    VXMMaterial* mat = vxm_array<VXMMaterial>(n, L.tag, "LoadMaterials");
    L.d->material = mat;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_MATERIAL, k);
        VXMMaterial& m = mat[k];
        m.name = L.name(L.u32(e));
        m.word0 = L.u16(e + 8);
        memcpy(&m.vtxMode, L.at(e + 10), 10);
        L.words(&m.shininess, e + 20, 8);
        m.attrNum = L.s32(e + 52);
        uint32_t first = L.u32(e + 56);
        m.attr = vxm_array<int32_t>(static_cast<uint32_t>(m.attrNum), L.tag, "LoadMaterials");
        for (int32_t j = 0; j < m.attrNum; ++j)
            m.attr[j] = static_cast<int32_t>(L.symbol(uint64_t{first} + j));
    }
}

void load_attributes(Loader& L) {
    uint32_t n = L.count(VXM_SEC_ATTRIBUTE);
    VXMAttribute* attr = vxm_array<VXMAttribute>(n, L.tag, "LoadAttributes");
    L.d->attribute = attr;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_ATTRIBUTE, k);
        VXMAttribute& a = attr[k];
        uint32_t name = L.u32(e);
        a.name = name == kVxmNoName ? nullptr : L.name(name);
        memcpy(a.bytes8, L.at(e + 8), 4);
        L.words(&a.layerAlpha, e + 12, 1);
        memcpy(a.bytes16, L.at(e + 16), 4);
        L.words(&a.bumpScale, e + 20, 1);
        memcpy(a.bytes24, L.at(e + 24), 8);
        L.words(&a.blendWeight, e + 32, 1);
        memcpy(a.bytes36, L.at(e + 36), 4);
        L.words(&a.scaleS, e + 40, 4);
        memcpy(a.bytes56, L.at(e + 56), 44);
        L.words(&a.wrapS, e + 100, 2);
        memcpy(a.bytes108, L.at(e + 108), 12);
        L.words(&a.maxLod, e + 120, 2);
        a.bitmap = L.index(L.d->bitmap, L.s32(e + 128), VXM_SEC_BITMAP);
    }
}

// Vertex, normal, st or color arrays: per element `per` values of `width` bytes.
VXMBuffer* load_arrays(Loader& L, int s, uint32_t per, uint32_t width, const char* phase) {
    uint32_t n = L.count(s);
    VXMBuffer* buf = vxm_array<VXMBuffer>(n, L.tag, phase);
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(s, k);
        buf[k].name = L.name(L.u32(e));
        buf[k].num = L.s32(e + 4);
        if (buf[k].num <= 0)
            continue;
        uint64_t values = uint64_t(buf[k].num) * per, bytes = values * width;
        uint64_t src = L.pool(s) + L.u32(e + 8);
        buf[k].data = vxm_alloc(static_cast<int64_t>(bytes), L.tag, phase);
        if (width == 4)
            L.words(buf[k].data, src, values);
        else
            memcpy(buf[k].data, L.at(src), bytes);
        gxarray_registry_record(buf[k].data, static_cast<int32_t>(bytes));
    }
    return buf;
}

uint64_t strip_pool(const Loader& L) {
    uint64_t last = L.elem(VXM_SEC_FACE, L.count(VXM_SEC_FACE) - 1);
    return L.pool(VXM_SEC_FACE) + L.u32(last + 8) + uint64_t{L.u32(last + 4)} * kVxmFaceSize;
}

void load_faces(Loader& L) {
    uint32_t n = L.count(VXM_SEC_FACE);
    VXMBuffer* groups = vxm_array<VXMBuffer>(n, L.tag, "LoadFaceGroups");
    L.d->face = groups;
    if (!n)
        return;
    uint64_t strips = strip_pool(L);
    bool dump = getenv("JBX_DL_DUMP") != nullptr;
    for (uint32_t g = 0; g < n; ++g) {
        uint64_t e = L.elem(VXM_SEC_FACE, g);
        groups[g].name = L.name(L.u32(e));
        groups[g].num = L.s32(e + 4);
        if (groups[g].num <= 0)
            continue;
        VXMFace* faces = vxm_array<VXMFace>(uint32_t(groups[g].num), L.tag, "LoadFaceGroups");
        groups[g].data = faces;
        uint64_t src = L.pool(VXM_SEC_FACE) + L.u32(e + 8);
        int32_t maxV = -1, negV = 0;
        auto seen = [&](const VXMCorner& c) {
            maxV = c.vtx > maxV ? c.vtx : maxV;
            negV += c.vtx < 0;
        };
        for (int32_t f = 0; f < groups[g].num; ++f) {
            uint64_t o = src + uint64_t(f) * kVxmFaceSize;
            VXMFace& face = faces[f];
            face.type = L.u16(o);
            face.material = L.u16(o + 2);
            uint32_t kind = face.type & 7;
            if (kind == VXM_FACE_STRIP) {
                for (int k = 0; k < 3; ++k)
                    face.corner[k] = L.corner(o + 4 + 8 * k);
                face.stripNum = L.s32(o + 28);
                if (face.stripNum > 0) {
                    uint64_t s = strips + uint64_t{L.u32(o + 32)} * 8;
                    face.strip =
                        vxm_array<VXMCorner>(uint32_t(face.stripNum), L.tag, "LoadFaceGroups");
                    for (int32_t k = 0; k < face.stripNum; ++k) {
                        face.strip[k] = L.corner(s + 8 * uint64_t(k));
                        seen(face.strip[k]);
                    }
                }
            } else {
                for (int k = 0; k < 4; ++k)
                    face.corner[k] = L.corner(o + 4 + 8 * k);
                if (kind == VXM_FACE_TRI || kind == VXM_FACE_QUAD)
                    for (int k = 0; k < (kind == VXM_FACE_TRI ? 3 : 4); ++k)
                        seen(face.corner[k]);
            }
            L.words(face.normal, o + 36, 3);
        }
        if (dump) {
            printf("[FACE-PARSE] group=%s count=%d maxVtxIdx=%d negV=%d\n",
                   groups[g].name ? groups[g].name : "(null)", groups[g].num, maxV, negV);
            fflush(stdout);
        }
    }
}

void load_cenv(Loader& L) {
    uint32_t n = L.count(VXM_SEC_CENV);
    VXMCenv* env = vxm_array<VXMCenv>(n, L.tag, "LoadCenv");
    L.d->cenv = env;
    uint64_t records = L.pool(VXM_SEC_CENV), size = 0;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_CENV, k);
        size += uint64_t{L.u32(e + 16)} * 12 + uint64_t{L.u32(e + 20)} * 16 +
                uint64_t{L.u32(e + 24)} * 16;
    }
    uint64_t weights = records + size;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_CENV, k);
        VXMCenv& c = env[k];
        c.name = L.name(L.u32(e));
        c.singleNum = L.u32(e + 16);
        c.dualNum = L.u32(e + 20);
        c.multiNum = L.u32(e + 24);
        c.copyFirst = L.u32(e + 28);
        c.copyNum = L.u32(e + 32);
        c.single = vxm_array<VXMCenvSingle>(c.singleNum, L.tag, "LoadCenv");
        for (uint32_t s = 0; s < c.singleNum; ++s) {
            uint64_t r = records + L.u32(e + 4) + uint64_t{s} * 12;
            c.single[s] = {L.u32(r), L.u16(r + 4), L.u16(r + 6), L.u16(r + 8), L.u16(r + 10)};
        }
        c.dual = vxm_array<VXMCenvDual>(c.dualNum, L.tag, "LoadCenv");
        for (uint32_t i = 0; i < c.dualNum; ++i) {
            uint64_t r = records + L.u32(e + 8) + uint64_t{i} * 16;
            VXMCenvDual& dual = c.dual[i];
            dual.mtxA = L.u32(r);
            dual.mtxB = L.u32(r + 4);
            dual.weightNum = L.u32(r + 8);
            dual.weight = vxm_array<VXMCenvDualWeight>(dual.weightNum, L.tag, "LoadCenv");
            uint64_t w = weights + L.u32(r + 12);
            for (uint32_t j = 0; j < dual.weightNum; ++j) {
                uint64_t x = w + uint64_t{j} * 12;
                VXMCenvDualWeight& dw = dual.weight[j];
                L.words(&dw.weight, x, 1);
                dw.posFirst = L.u16(x + 4);
                dw.posNum = L.u16(x + 6);
                dw.nrmFirst = L.u16(x + 8);
                dw.nrmNum = L.u16(x + 10);
            }
        }
        c.multi = vxm_array<VXMCenvMulti>(c.multiNum, L.tag, "LoadCenv");
        for (uint32_t i = 0; i < c.multiNum; ++i) {
            uint64_t r = records + L.u32(e + 12) + uint64_t{i} * 16;
            VXMCenvMulti& m = c.multi[i];
            m.weightNum = L.u32(r);
            m.pos = L.u16(r + 4);
            m.value2 = L.u16(r + 6);
            m.nrm = L.u16(r + 8);
            m.value4 = L.u16(r + 10);
            m.weight = vxm_array<VXMCenvMultiWeight>(m.weightNum, L.tag, "LoadCenv");
            L.words(m.weight, weights + L.u32(r + 12), uint64_t{m.weightNum} * 2);
        }
    }
}

// Clamps every corner index of the mesh's faces into its arrays; returns the number
// of indices changed.
uint32_t clamp_corners(const VXMMesh& m) {
    if (!m.face || m.face->num <= 0 || !m.face->data)
        return 0;
    int32_t V = m.vertex ? m.vertex->num : 0, N = m.normal ? m.normal->num : 0;
    if (V <= 0 || N <= 0)
        return 0;
    int32_t K = m.color ? m.color->num : 0, S = m.st ? m.st->num : 0;
    uint32_t changed = 0;
    auto clamp = [&](int16_t& v, int32_t lo, int32_t hi) {
        int32_t c = v < lo ? lo : v > hi ? hi : v;
        if (c != v) {
            v = static_cast<int16_t>(c);
            ++changed;
        }
    };
    auto fix = [&](VXMCorner& c) {
        clamp(c.vtx, 0, V - 1);
        clamp(c.nrm, 0, N - 1);
        clamp(c.col, -1, K - 1);
        clamp(c.st, -1, S - 1);
    };
    auto* faces = static_cast<VXMFace*>(m.face->data);
    for (int32_t f = 0; f < m.face->num; ++f) {
        VXMFace& face = faces[f];
        uint32_t kind = face.type & 7;
        bool three = kind == VXM_FACE_TRI || kind == VXM_FACE_STRIP;
        for (int k = 0; k < (three ? 3 : 4); ++k)
            fix(face.corner[k]);
        if (kind == VXM_FACE_STRIP)
            for (int32_t k = 0; k < face.stripNum && face.strip; ++k)
                fix(face.strip[k]);
    }
    return changed;
}

// The mesh's morph targets: refused unless every listed vertex array has data, holds
// no fewer vertices than the one before and no more than the mesh's own.
bool bind_shapes(Loader& L, VXMMesh& m, uint32_t n, uint32_t first) {
    if (n >= 34 && m.shapeMode == 2)
        return false;
    uint32_t symbols = L.count(VXM_SEC_SYMBOL);
    if (!symbols || first > symbols || symbols - first < n)
        return false;
    if (!m.vertex || !m.vertex->data || m.vertex->num <= 0)
        return false;
    int32_t prev = 0;
    for (uint32_t s = 0; s < n; ++s) {
        uint32_t a = L.symbol(uint64_t{first} + s);
        if (a >= L.count(VXM_SEC_VERTEX))
            return false;
        const VXMBuffer& v = L.d->vertex[a];
        if (!v.data || v.num < prev || v.num <= 0 || v.num > m.vertex->num)
            return false;
        prev = v.num;
    }
    m.shapes = vxm_array<VXMBuffer*>(n, L.tag, "BindMeshShape");
    for (uint32_t s = 0; s < n; ++s)
        m.shapes[s] = &L.d->vertex[L.symbol(uint64_t{first} + s)];
    m.shapeNum = static_cast<int32_t>(n);
    return true;
}

float* copy_floats(const VXMBuffer* b, uint32_t tag) {
    auto* p = static_cast<float*>(vxm_alloc(int64_t{b->num} * 12, tag, "LoadObjects"));
    memcpy(p, b->data, size_t(b->num) * 12);
    return p;
}

struct MeshTally {
    uint32_t sanitized = 0, bound = 0, refused = 0;
};

void load_mesh(Loader& L, VXMMesh& m, uint64_t e, MeshTally& t) {
    L.words(m.bboxMin, e + 100, 6);
    L.words(&m.shapePos, e + 124, 1);
    L.words(m.shapeWeight, e + 128, 33);
    m.face = L.index(L.d->face, L.s32(e + 260), VXM_SEC_FACE);
    m.vertex = L.index(L.d->vertex, L.s32(e + 264), VXM_SEC_VERTEX);
    m.normal = L.index(L.d->normal, L.s32(e + 268), VXM_SEC_NORMAL);
    m.color = L.index(L.d->color, L.s32(e + 272), VXM_SEC_COLOR);
    m.st = L.index(L.d->st, L.s32(e + 276), VXM_SEC_ST);
    m.materials = L.d->material;
    m.attributes = L.s32(e + 284) < 0 ? nullptr : L.d->attribute;
    memcpy(&m.deformCount, L.at(e + 288), 4);
    t.sanitized += clamp_corners(m);
    if (uint32_t n = L.u32(e + 292)) {
        if (bind_shapes(L, m, n, L.u32(e + 296)))
            ++t.bound;
        else
            ++t.refused;
    }
    if (!L.count(VXM_SEC_CENV))
        return;
    m.envNum = L.s32(e + 308);
    m.env = L.index(L.d->cenv, L.s32(e + 312), VXM_SEC_CENV);
    bool data = m.vertex && m.vertex->data && m.normal && m.normal->data;
    if (m.envNum != 0 && data) {
        m.baseVtx = copy_floats(m.vertex, L.tag);
        m.baseNrm = copy_floats(m.normal, L.tag);
    }
}

void load_objects(Loader& L, uint32_t corners) {
    uint32_t n = L.count(VXM_SEC_OBJECT);
    VXMObject* obj = vxm_array<VXMObject>(n, L.tag, "LoadObjects");
    L.d->object = obj;
    MeshTally tally;
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t e = L.elem(VXM_SEC_OBJECT, i);
        VXMObject& o = obj[i];
        o.name = L.name(L.u32(e));
        o.type = L.s32(e + 4);
        o.flags = L.u32(e + 12);
        if (o.type == VXM_OBJ_LIGHT) {
            L.words(&o.light.pos, e + 16, 6);
            memcpy(&o.light.lightType, L.at(e + 40), 4);
            L.words(&o.light.value, e + 44, 4);
            continue;
        }
        if (o.type == VXM_OBJ_CAMERA) {
            L.words(&o.camera.pos, e + 16, 10);
            continue;
        }
        // A camera or light carries other bytes at 16: only a node can be the root.
        if (!L.d->root && L.u32(e + 16) == 0xFFFFFFFFu)
            L.d->root = &o;
        VXMNode& node = o.node;
        node.childNum = L.s32(e + 20);
        L.transform(&node.base, e + 28);
        node.cur = node.base;
        uint32_t first = L.u32(e + 24);
        node.child = vxm_array<VXMObject*>(node.childNum > 0 ? uint32_t(node.childNum) : 0, L.tag,
                                           "LoadObjects");
        for (int32_t j = 0; j < node.childNum; ++j)
            node.child[j] = L.index(obj, L.symbol(uint64_t{first} + j), VXM_SEC_OBJECT);
        if (o.type == VXM_OBJ_REPLICA)
            node.replica.target = L.index(obj, L.u32(e + 100), VXM_SEC_OBJECT);
        else if (o.type == VXM_OBJ_MESH)
            load_mesh(L, node.mesh, e, tally);
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (obj[i].type == VXM_OBJ_CAMERA || obj[i].type == VXM_OBJ_LIGHT)
            continue;
        for (int32_t j = 0; j < obj[i].node.childNum; ++j) {
            VXMObject* c = obj[i].node.child[j];
            if (c && c->type != VXM_OBJ_CAMERA && c->type != VXM_OBJ_LIGHT)
                c->node.parent = &obj[i];
        }
    }
    if (n && !L.d->root) {
        L.d->root = &obj[0];
        if (!s_logged_no_root) {
            s_logged_no_root = true;
            sdk_shim_log("VXM", "LoadObjects-no-root-found");
        }
    }
    if (tally.sanitized || corners) {
        fprintf(
            stderr,
            "[VXM] sanitized %u face corner index(es) outside mesh buffer (preflight counted %u; "
            "retail authoring overread, clamped to degenerate; logicalSize=%u)\n",
            tally.sanitized, corners, static_cast<uint32_t>(L.logical));
        fflush(stderr);
    }
    if (tally.bound || tally.refused) {
        printf("[VXM] shape meshes bound=%u refused=%u (file shape section=%d, logicalSize=%u)\n",
               tally.bound, tally.refused, static_cast<int32_t>(L.count(VXM_SEC_SHAPE)),
               static_cast<uint32_t>(L.logical));
        fflush(stdout);
    }
}

void load_parts(Loader& L) {
    uint32_t n = L.count(VXM_SEC_PART);
    VXMBuffer* part = vxm_array<VXMBuffer>(n, L.tag, "LoadParts");
    L.d->part = part;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_PART, k);
        part[k].name = L.name(L.u32(e));
        part[k].num = L.s32(e + 4);
        if (part[k].num <= 0)
            continue;
        part[k].data = vxm_alloc(int64_t{part[k].num} * 2, L.tag, "LoadParts");
        L.halves(part[k].data, L.pool(VXM_SEC_PART) + uint64_t{L.u32(e + 8)} * 2,
                 uint32_t(part[k].num));
    }
}

// n pointers to the vertex arrays of a symbol slice, null for an index outside them.
VXMBuffer** vertex_list(Loader& L, uint32_t n, uint32_t first, const char* phase) {
    VXMBuffer** list = vxm_array<VXMBuffer*>(n, L.tag, phase);
    for (uint32_t s = 0; s < n; ++s)
        list[s] = L.index(L.d->vertex, L.symbol(uint64_t{first} + s), VXM_SEC_VERTEX);
    return list;
}

void load_clusters(Loader& L) {
    uint32_t n = L.count(VXM_SEC_CLUSTER);
    VXMCluster* cl = vxm_array<VXMCluster>(n, L.tag, "LoadClusters");
    L.d->cluster = cl;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_CLUSTER, k);
        VXMCluster& c = cl[k];
        c.name[0] = L.name(L.u32(e));
        c.name[1] = L.name(L.u32(e + 4));
        c.target = L.name(L.u32(e + 8));
        c.part = L.index(L.d->part, L.s32(e + 12), VXM_SEC_PART);
        L.words(&c.pos, e + 16, 33);
        c.byte149 = L.at(e + 149)[0];
        c.blendMode = L.u16(e + 150);
        c.vtxArrayNum = L.u32(e + 152);
        c.vtxArray = vertex_list(L, c.vtxArrayNum, L.u32(e + 156), "LoadClusters");
    }
}

void load_shapes(Loader& L) {
    uint32_t n = L.count(VXM_SEC_SHAPE);
    VXMShape* sh = vxm_array<VXMShape>(n, L.tag, "LoadShapes");
    L.d->shape = sh;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_SHAPE, k);
        sh[k].name = L.name(L.u32(e));
        sh[k].value = L.u16(e + 4);
        sh[k].vtxArrayNum = L.u16(e + 6);
        sh[k].vtxArray = vertex_list(L, sh[k].vtxArrayNum, L.u32(e + 8), "LoadShapes");
    }
}

void load_skeleton(Loader& L) {
    uint32_t n = L.count(VXM_SEC_SKELETON);
    VXMSkeleton* sk = vxm_array<VXMSkeleton>(n, L.tag, "LoadSkeleton");
    L.d->skeleton = sk;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_SKELETON, k);
        sk[k].name = L.name(L.u32(e));
        L.transform(&sk[k].xform, e + 4);
    }
}

// The first element whose name equals the string, or -1.
template <typename T, typename Name>
int32_t first_named(const T* base, uint32_t n, const char* want, Name name_of) {
    for (uint32_t i = 0; want && i < n; ++i) {
        const char* s = name_of(base[i]);
        if (s && strcmp(s, want) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void load_track(Loader& L, VXMTrack& t, uint64_t e, uint64_t keys) {
    t.type = L.at(e)[0];
    t.segment = L.at(e + 1)[0];
    uint16_t target = L.u16(e + 2);
    const char* want = L.name(target);
    uint32_t objects = L.count(VXM_SEC_OBJECT);
    if (t.type == 2 || t.type == 3) {
        t.target =
            objects ? static_cast<int16_t>(first_named(L.d->object, objects, want,
                                                       [](const VXMObject& o) { return o.name; }))
                    : static_cast<int16_t>(target);
    } else if (t.type == 5 || t.type == 6) {
        t.target = static_cast<int16_t>(first_named(L.d->cluster, L.count(VXM_SEC_CLUSTER), want,
                                                    [](const VXMCluster& c) { return c.name[0]; }));
        t.weightIndex = L.s32(e + 4);
    } else if (t.type == 9) {
        t.index = L.s16(e + 4);
    } else if (t.type == 10) {
        if (target == 0xFFFF) {
            t.index = L.s16(e + 4);
            t.target = -1;
        } else {
            t.index =
                static_cast<int16_t>(first_named(L.d->attribute, L.count(VXM_SEC_ATTRIBUTE), want,
                                                 [](const VXMAttribute& a) { return a.name; }));
            t.target = static_cast<int16_t>(target);
        }
    }
    if (t.type == 2 || t.type == 3 || t.type == 9 || t.type == 10)
        t.channel = L.s16(e + 6);
    t.kind = L.u16(e + 8);
    t.keyNum = L.u16(e + 10);
    uint64_t src = keys + L.u32(e + 12);
    switch (t.kind) {
    case VXM_KEY_STEP:
    case VXM_KEY_LINEAR:
        t.pair = vxm_array<VXMKeyPair>(t.keyNum, L.tag, "ResolveTrackCurve");
        L.words(t.pair, src, uint64_t{t.keyNum} * 2);
        break;
    case VXM_KEY_HERMITE:
        t.hermite = vxm_array<VXMKeyHermite>(t.keyNum, L.tag, "ResolveTrackCurve");
        L.words(t.hermite, src, uint64_t{t.keyNum} * 4);
        break;
    case VXM_KEY_BITMAP:
        t.bitmapKey = vxm_array<VXMKeyBitmap>(t.keyNum, L.tag, "ResolveTrackCurve");
        for (uint32_t k = 0; k < t.keyNum; ++k) {
            L.words(&t.bitmapKey[k].time, src + 8 * k, 1);
            t.bitmapKey[k].bitmap = L.index(L.d->bitmap, L.s32(src + 8 * k + 4), VXM_SEC_BITMAP);
        }
        break;
    case VXM_KEY_CONST:
        L.words(&t.constant, e + 12, 1);
        break;
    default:
        break;
    }
}

void load_motion(Loader& L) {
    uint32_t n = L.count(VXM_SEC_MOTION);
    if (!n)
        return;
    if (n != 1 && !s_logged_multi_motion) {
        s_logged_multi_motion = true;
        sdk_shim_log("VXM", "LoadMotion-multi-motion-section");
    }
    auto* m = static_cast<VXMMotion*>(vxm_record(sizeof(VXMMotion), L.tag, "LoadMotion"));
    uint64_t e = L.elem(VXM_SEC_MOTION, 0);
    m->name = L.name(L.u32(e));
    L.words(&m->length, e + 12, 1);
    int32_t T = L.s32(e + 4);
    m->trackNum = T;
    uint64_t tracks = L.pool(VXM_SEC_MOTION);
    uint64_t keys = tracks + uint64_t(T > 0 ? T : 0) * kVxmTrackSize;
    m->track = vxm_array<VXMTrack>(T > 0 ? uint32_t(T) : 0, L.tag, "LoadMotion");
    for (int32_t t = 0; t < T; ++t)
        load_track(L, m->track[t], tracks + uint64_t(t) * kVxmTrackSize, keys);
    L.d->motion = m;
    L.d->motionNum = static_cast<int16_t>(T > 0 ? T : 0);
}

void load_matrix(Loader& L) {
    if (L.count(VXM_SEC_MATRIX) != 1)
        return;
    uint64_t e = L.elem(VXM_SEC_MATRIX, 0);
    uint64_t b = L.u32(e), q = L.u32(e + 4), N = L.count(VXM_SEC_OBJECT), M = 0;
    for (uint32_t i = 0; i < N; ++i)
        M += L.d->object[i].type == VXM_OBJ_MESH;
    uint64_t need = b + N;
    for (uint64_t v : {M, b + N + M * q, b + q * (M + 1)})
        need = v > need ? v : need;
    auto* mp =
        static_cast<VXMMatrixPalette*>(vxm_record(sizeof(VXMMatrixPalette), L.tag, "LoadMatrix"));
    mp->base = static_cast<int32_t>(b);
    mp->num = static_cast<int32_t>(q);
    mp->mtx = vxm_array<Mtx34>(need + 64, L.tag, "LoadMatrix");
    L.d->matrix = mp;
}

void load_map_attr(Loader& L) {
    uint32_t n = L.count(VXM_SEC_MAPATTR);
    VXMMapAttr* ma = vxm_array<VXMMapAttr>(n, L.tag, "LoadMapAttr");
    L.d->mapAttr = ma;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_MAPATTR, k);
        L.words(ma[k].bounds, e, 4);
        ma[k].len = L.s32(e + 20);
        if (ma[k].len <= 0)
            continue;
        ma[k].words = vxm_array<uint16_t>(uint32_t(ma[k].len), L.tag, "LoadMapAttr");
        L.halves(ma[k].words, L.pool(VXM_SEC_MAPATTR) + uint64_t{L.u32(e + 16)} * 2,
                 uint32_t(ma[k].len));
    }
}

void load_scenes(Loader& L) {
    uint32_t n = L.count(VXM_SEC_SCENE);
    VXMScene* sc = vxm_array<VXMScene>(n, L.tag, "JBX_LoadVXMNative");
    L.d->scene = sc;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = L.elem(VXM_SEC_SCENE, k);
        L.words(&sc[k], e, 3);
        memcpy(sc[k].fogColor, L.at(e + 12), 4);
    }
}

VXMData* inert_model(const void* image, uint32_t capacity, const char* reason) {
    fprintf(stderr, "[VXM] rejected malformed decoded model: %s (capacity=%u)\n",
            reason[0] ? reason : "unknown validation failure", capacity);
    fflush(stderr);
    auto* d = static_cast<VXMData*>(vxm_record(sizeof(VXMData), 0, "MakeInertVXM"));
    KyMemDataNumSet(d, KyMemDataNumGet(const_cast<void*>(image)));
    auto* o =
        static_cast<VXMObject*>(vxm_record(sizeof(VXMObject), jbx_model_tag(d), "MakeInertVXM"));
    o->type = VXM_OBJ_NULL;
    o->name = "";
    d->root = d->object = o;
    if (image && capacity >= 8)
        memcpy(d->magic, image, 8);
    return d;
}

} // namespace

extern "C" VXMData* VXMNativeLoad(void* image, const char** str_out) {
    if (str_out)
        *str_out = nullptr;
    SDK_SHIM_ONCE("VXM", "LoadVXM-native");
    uint32_t capacity = jbx_heap_block_size(image);
    VXMValidateResult res;
    char reason[VXM_REASON_SIZE];
    if (!VXMValidate(image, capacity, &res, reason))
        return inert_model(image, capacity, reason);

    Loader L{};
    L.img = static_cast<const uint8_t*>(image);
    for (int s = 0; s < VXM_SECTION_COUNT; ++s)
        L.sec[s] = {vxm_be32(L.img + 8 + 8 * s), vxm_be32(L.img + 12 + 8 * s)};
    L.logical = res.logicalSize;
    L.strSize = res.strSize;
    L.str = res.strSize ? reinterpret_cast<const char*>(L.img) + res.strOffset : nullptr;
    L.d = static_cast<VXMData*>(vxm_record(sizeof(VXMData), 0, "JBX_LoadVXMNative"));
    L.tag = jbx_model_tag(L.d);
    VXMData* d = L.d;
    // The data carries the file's number, which tells one model's data from another's.
    KyMemDataNumSet(d, KyMemDataNumGet(image));

    load_palettes(L);
    load_bitmaps(L);
    load_materials(L);
    load_attributes(L);
    bool envelopes = L.count(VXM_SEC_CENV) > 0;
    d->vertex = load_arrays(L, VXM_SEC_VERTEX, 3, 4, "LoadVertexArrays");
    d->normal = envelopes ? load_arrays(L, VXM_SEC_NORMAL, 3, 4, "LoadNormalArrays")
                          : load_arrays(L, VXM_SEC_NORMAL, 3, 1, "LoadNormalArrays");
    d->st = load_arrays(L, VXM_SEC_ST, 2, 4, "LoadSTArrays");
    d->color = load_arrays(L, VXM_SEC_COLOR, 4, 1, "LoadColorArrays");
    load_faces(L);
    load_cenv(L);
    load_objects(L, res.cornerCount);
    load_parts(L);
    load_clusters(L);
    load_shapes(L);
    load_skeleton(L);
    load_motion(L);
    load_matrix(L);
    load_map_attr(L);
    load_scenes(L);

    memcpy(d->magic, L.img, 8);
    if (L.count(VXM_SEC_MAPATTR) || L.count(VXM_SEC_MATRIX) || L.count(VXM_SEC_SKELETON) ||
        L.count(VXM_SEC_CLUSTER) || envelopes) {
        printf(
            "[VXM] deform sections (magic=%.8s): cenv=%d cluster=%d skeleton=%d matrix=%d part=%d "
            "shape=%d motion=%d mapAttr=%d ALL real\n",
            d->magic, int(L.count(VXM_SEC_CENV)), int(L.count(VXM_SEC_CLUSTER)),
            int(L.count(VXM_SEC_SKELETON)), int(L.count(VXM_SEC_MATRIX)),
            int(L.count(VXM_SEC_PART)), int(L.count(VXM_SEC_SHAPE)), int(L.count(VXM_SEC_MOTION)),
            int(L.count(VXM_SEC_MAPATTR)));
    }
    d->sceneNum = static_cast<int16_t>(L.count(VXM_SEC_SCENE));
    d->attributeNum = static_cast<int16_t>(L.count(VXM_SEC_ATTRIBUTE));
    d->materialNum = static_cast<int16_t>(L.count(VXM_SEC_MATERIAL));
    d->vertexNum = static_cast<int16_t>(L.count(VXM_SEC_VERTEX));
    d->normalNum = static_cast<int16_t>(L.count(VXM_SEC_NORMAL));
    d->stNum = static_cast<int16_t>(L.count(VXM_SEC_ST));
    d->colorNum = static_cast<int16_t>(L.count(VXM_SEC_COLOR));
    d->faceNum = static_cast<int16_t>(L.count(VXM_SEC_FACE));
    d->bitmapNum = static_cast<int16_t>(L.count(VXM_SEC_BITMAP));
    d->paletteNum = static_cast<int16_t>(L.count(VXM_SEC_PALETTE));
    d->objectNum = static_cast<int16_t>(L.count(VXM_SEC_OBJECT));
    d->cenvNum = static_cast<int16_t>(L.count(VXM_SEC_CENV));
    d->skeletonNum = static_cast<int16_t>(L.count(VXM_SEC_SKELETON));
    d->clusterNum = static_cast<int16_t>(L.count(VXM_SEC_CLUSTER));
    d->partNum = static_cast<int16_t>(L.count(VXM_SEC_PART));
    d->shapeNum = static_cast<int16_t>(L.count(VXM_SEC_SHAPE));
    d->mapAttrNum = static_cast<int16_t>(L.count(VXM_SEC_MAPATTR));
    d->matrixNum = static_cast<int16_t>(L.count(VXM_SEC_MATRIX));
    d->strTable = L.str;
    d->strSize = L.strSize;
    Ky3DEnvelopeBindInit(d);
    printf("[VXM] loaded magic=%.8s scene=%d material=%d attribute=%d vertex=%d normal=%d st=%d "
           "color=%d face=%d object=%d bitmap=%d palette=%d cluster=%d part=%d shape=%d root=%p\n",
           d->magic, d->sceneNum, d->materialNum, d->attributeNum, d->vertexNum, d->normalNum,
           d->stNum, d->colorNum, d->faceNum, d->objectNum, d->bitmapNum, d->paletteNum,
           d->clusterNum, d->partNum, d->shapeNum, static_cast<void*>(d->root));
    fflush(stdout);
    if (str_out)
        *str_out = L.str;
    return d;
}
