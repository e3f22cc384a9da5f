// The VXM validator. Every rule reads only bytes an earlier rule proved to lie below the
// logical length (itself at most the capacity), sums are 64-bit, and every loop is
// either bounded by a count the header limited or paid for from the work budget.
#include "src/game/scene3d/vxm_validate.h"

#include "src/game/scene3d/vxm_format.h"
#include "src/game/scene3d/vxm_validate_names.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

struct VXMValidateContext {
    const uint8_t* image;
    VXMSectionEntry sec[VXM_SECTION_COUNT];
    uint64_t logical;
    uint64_t work;
    uint64_t limit;
    char* reason;
    size_t reasonSize;
    uint32_t corners;
};

using Ctx = VXMValidateContext;

bool fail(Ctx& c, const char* what, uint64_t a, uint64_t b) {
    if (c.reason && c.reasonSize)
        snprintf(c.reason, c.reasonSize, "%s (%u, %u)", what, static_cast<uint32_t>(a),
                 static_cast<uint32_t>(b));
    return false;
}

const uint8_t* at(const Ctx& c, uint64_t offset) {
    return c.image + offset;
}
uint32_t u32(const Ctx& c, uint64_t offset) {
    return vxm_be32(at(c, offset));
}
int32_t s32(const Ctx& c, uint64_t offset) {
    return vxm_bes32(at(c, offset));
}
uint16_t u16(const Ctx& c, uint64_t offset) {
    return vxm_be16(at(c, offset));
}
uint32_t count(const Ctx& c, int s) {
    return c.sec[s].count;
}
// The file offset of element i of a section.
uint64_t elem(const Ctx& c, int s, uint64_t i) {
    return c.sec[s].offset + i * kVxmElementSize[s];
}
// A section's pool: directly after its element array.
uint64_t pool(const Ctx& c, int s) {
    return elem(c, s, count(c, s));
}

// [start, start + size) lies inside the logical file.
bool fits(const Ctx& c, uint64_t start, uint64_t size) {
    return start <= c.logical && c.logical - start >= size;
}

// Charges without reporting, for rules that report their own reason.
bool try_charge(Ctx& c, uint64_t units) {
    if (units > c.limit - c.work)
        return false;
    c.work += units;
    return true;
}
bool vxm_budget_charge(Ctx& c, uint64_t units) {
    if (try_charge(c, units))
        return true;
    return fail(c, "validation work budget exceeded", units > 0xFFFFFFFFu ? 0xFFFFFFFFu : units, 0);
}

// count x size stays within a signed 32-bit allocation.
bool alloc_ok(uint64_t n, uint32_t size) {
    return 0x7FFFFFFFu / size >= n;
}

bool vxm_check_name(Ctx& c, uint32_t offset, const char* reason) {
    uint32_t size = count(c, VXM_SEC_STRING);
    if (offset >= size)
        return fail(c, reason, offset, size);
    const uint8_t* table = at(c, c.sec[VXM_SEC_STRING].offset);
    // The table's last byte is a NUL (rule A), which ends every name; the search is
    // only for a table without one.
    if (table[size - 1] != 0 && !memchr(table + offset, 0, size - offset))
        return fail(c, "unterminated VXM string", offset, size - offset);
    return true;
}
bool vxm_check_optional_name(Ctx& c, uint32_t offset) {
    if (offset == kVxmNoName || offset == kVxmNoNameFill)
        return true;
    return vxm_check_name(c, offset, "VXM name outside string table");
}
bool vxm_check_alloc(Ctx& c, uint64_t n, uint32_t size, const char* reason) {
    if (!alloc_ok(n, size))
        return fail(c, reason, n, size);
    return vxm_budget_charge(c, n);
}
bool slice_ok(const Ctx& c, uint64_t first, uint64_t n) {
    uint32_t symbols = count(c, VXM_SEC_SYMBOL);
    return first <= symbols && symbols - first >= n;
}
bool vxm_check_symbol_slice(Ctx& c, uint32_t first, uint32_t n, const char* reason) {
    return slice_ok(c, first, n) || fail(c, reason, first, n);
}
uint32_t symbol(const Ctx& c, uint64_t i) {
    return u32(c, elem(c, VXM_SEC_SYMBOL, i));
}

bool vxm_bitmap_sizes(uint32_t format, uint32_t bpp, uint32_t width, uint32_t height, uint64_t* raw,
                      uint64_t* tiled) {
    VXMTile tile;
    if (width == 0 || height == 0 || !vxm_bitmap_tile(format, bpp, &tile))
        return false;
    *raw = uint64_t{width} * height * bpp / 8;
    *tiled = vxm_tiled_size(width, height, tile);
    return *tiled < (uint64_t{1} << 31);
}

// A: the header, the logical length and the element arrays. Sets *empty for a file
// with nothing in it.
bool check_header(Ctx& c, uint32_t capacity, bool* empty) {
    *empty = false;
    if (!c.image || capacity < kVxmHeaderSize)
        return fail(c, "VXM header outside verified allocation", capacity, kVxmHeaderSize);
    if (memcmp(c.image, "VXM", 3) != 0)
        return fail(c, "invalid VXM magic", 0, 0);
    for (int s = 0; s < VXM_SECTION_COUNT; ++s) {
        c.sec[s].offset = vxm_be32(c.image + 8 + 8 * s);
        c.sec[s].count = vxm_be32(c.image + 12 + 8 * s);
        if (c.sec[s].count & 0x80000000u)
            return fail(c, "negative VXM section count", s, c.sec[s].count);
        if (s <= VXM_SEC_MATRIX && c.sec[s].count >= 0x8000)
            return fail(c, "VXM section count exceeds s16 runtime field", s, c.sec[s].count);
    }
    if (count(c, VXM_SEC_STRING) == 0) {
        for (int s = 0; s < VXM_SEC_STRING; ++s)
            if (count(c, s))
                return fail(c, "non-empty VXM has no string table", s, count(c, s));
        *empty = true;
        return true;
    }
    uint64_t end = uint64_t{c.sec[VXM_SEC_STRING].offset} + count(c, VXM_SEC_STRING);
    if (end < kVxmHeaderSize || end > capacity)
        return fail(c, "VXM logical length outside allocation", c.sec[VXM_SEC_STRING].offset,
                    count(c, VXM_SEC_STRING));
    c.logical = end;
    c.limit = 8 * end + 65536;
    c.work = 0;
    if (c.image[end - 1] != 0)
        return fail(c, "invalid VXM string table extent", 0, 0);
    for (int s = 0; s < VXM_SECTION_COUNT; ++s) {
        if (!count(c, s))
            continue;
        if (!fits(c, c.sec[s].offset, uint64_t{count(c, s)} * kVxmElementSize[s]))
            return fail(c, "VXM section headers outside file", s, count(c, s));
        if (!vxm_budget_charge(c, count(c, s)))
            return false;
    }
    if (count(c, VXM_SEC_MATRIX) >= 2)
        return fail(c, "matrix section has multiple headers", count(c, VXM_SEC_MATRIX), 1);
    return true;
}

// B: the names of every element and the attributes' bitmaps.
bool check_names(Ctx& c) {
    struct Named {
        int section;
        bool required;
    };
    static constexpr Named kOrder[] = {
        {VXM_SEC_PALETTE, false}, {VXM_SEC_BITMAP, true},  {VXM_SEC_MATERIAL, true},
        {VXM_SEC_VERTEX, false},  {VXM_SEC_NORMAL, false}, {VXM_SEC_ST, false},
        {VXM_SEC_COLOR, false},   {VXM_SEC_FACE, false},   {VXM_SEC_OBJECT, true},
        {VXM_SEC_PART, false},    {VXM_SEC_SHAPE, false},  {VXM_SEC_CENV, false},
        {VXM_SEC_SKELETON, true},
    };
    for (const Named& n : kOrder) {
        for (uint32_t k = 0; k < count(c, n.section); ++k) {
            uint32_t name = u32(c, elem(c, n.section, k));
            bool ok = n.required ? vxm_check_name(c, name, "VXM name outside string table")
                                 : vxm_check_optional_name(c, name);
            if (!ok)
                return false;
        }
    }
    for (uint32_t k = 0; k < count(c, VXM_SEC_ATTRIBUTE); ++k) {
        uint64_t a = elem(c, VXM_SEC_ATTRIBUTE, k);
        uint32_t name = u32(c, a);
        if (name != kVxmNoName && !vxm_check_name(c, name, "attribute name outside string table"))
            return false;
        int32_t bitmap = s32(c, a + 128);
        if (bitmap < -1 || bitmap >= static_cast<int64_t>(count(c, VXM_SEC_BITMAP)))
            return fail(c, "attribute bitmap index outside section", k,
                        static_cast<uint32_t>(bitmap));
    }
    return true;
}

// The entries [offset, offset + n) of palette p fit, paid for.
bool palette_entries_fit(Ctx& c, uint32_t p, uint64_t n) {
    uint64_t e = elem(c, VXM_SEC_PALETTE, p);
    return alloc_ok(n, 2) && try_charge(c, n) &&
           fits(c, pool(c, VXM_SEC_PALETTE) + u32(c, e + 12), n * 2);
}

// C: palette entries.
bool check_palettes(Ctx& c) {
    for (uint32_t k = 0; k < count(c, VXM_SEC_PALETTE); ++k) {
        uint32_t n = u32(c, elem(c, VXM_SEC_PALETTE, k) + 8);
        if ((n & 0x80000000u) || !palette_entries_fit(c, k, n))
            return fail(c, "palette data outside file", k, n);
    }
    return true;
}

// D: bitmap dimensions, pixels and palette banks.
bool check_bitmaps(Ctx& c) {
    const char* bad = "invalid bitmap dimensions/data";
    uint32_t palettes = count(c, VXM_SEC_PALETTE);
    for (uint32_t k = 0; k < count(c, VXM_SEC_BITMAP); ++k) {
        uint64_t b = elem(c, VXM_SEC_BITMAP, k);
        uint32_t format = at(c, b + 8)[0], bpp = at(c, b + 9)[0];
        uint32_t width = u16(c, b + 10), height = u16(c, b + 12), entries = u16(c, b + 14);
        int32_t palette = s32(c, b + 20);
        if (width == 0 || height == 0 || (width & 0x8000) || (height & 0x8000) ||
            (entries & 0x8000) || palette < -1 || palette >= static_cast<int64_t>(palettes))
            return fail(c, bad, k, 0);
        bool indexed = format >= 9 && format <= 11;
        if (indexed ? palette < 0 || entries == 0 : palette != -1 || entries != 0)
            return fail(c, bad, k, 0);
        uint64_t raw, tiled;
        if (!vxm_bitmap_sizes(format, bpp, width, height, &raw, &tiled))
            return fail(c, bad, k, 0);
        uint64_t start = pool(c, VXM_SEC_BITMAP) + u32(c, b + 28);
        if (!fits(c, start, raw < tiled ? raw : tiled) || !try_charge(c, tiled))
            return fail(c, bad, k, tiled);
        if (!indexed)
            continue;
        uint32_t held = u32(c, elem(c, VXM_SEC_PALETTE, palette) + 8);
        if (held < entries)
            return fail(c, "bitmap palette shorter than declared size", k, held);
        uint32_t needed = vxm_palette_needed(format, entries);
        if (!palette_entries_fit(c, palette, needed))
            return fail(c, "bitmap palette banks outside file", k, needed);
    }
    return true;
}

// E: material attribute lists.
bool check_materials(Ctx& c) {
    for (uint32_t k = 0; k < count(c, VXM_SEC_MATERIAL); ++k) {
        uint64_t m = elem(c, VXM_SEC_MATERIAL, k);
        uint32_t n = u32(c, m + 52), first = u32(c, m + 56);
        if (!vxm_check_alloc(c, n, 4, "material attr allocation overflow") ||
            !vxm_check_symbol_slice(c, first, n, "material attr symbol slice outside pool"))
            return false;
        for (uint32_t j = 0; j < n; ++j)
            if (symbol(c, uint64_t{first} + j) >= count(c, VXM_SEC_ATTRIBUTE))
                return fail(c, "material attribute index outside section", k, j);
    }
    return true;
}

uint32_t normal_size(const Ctx& c) {
    return count(c, VXM_SEC_CENV) ? 12 : 3;
}

// F: vertex, normal, st and color data.
bool check_arrays(Ctx& c) {
    const struct {
        int section;
        uint32_t size;
    } kArrays[] = {{VXM_SEC_VERTEX, 12},
                   {VXM_SEC_NORMAL, normal_size(c)},
                   {VXM_SEC_ST, 8},
                   {VXM_SEC_COLOR, 4}};
    for (const auto& a : kArrays) {
        for (uint32_t k = 0; k < count(c, a.section); ++k) {
            uint64_t h = elem(c, a.section, k);
            uint32_t n = u32(c, h + 4);
            if ((n & 0x80000000u) || !alloc_ok(n, a.size) || !try_charge(c, n) ||
                !fits(c, pool(c, a.section) + u32(c, h + 8), uint64_t{n} * a.size))
                return fail(c, "VXM buffer data outside file", a.section, k);
        }
    }
    return true;
}

// Where the strip corners begin: after the last face group's faces.
uint64_t strip_pool(const Ctx& c) {
    uint64_t last = elem(c, VXM_SEC_FACE, count(c, VXM_SEC_FACE) - 1);
    return pool(c, VXM_SEC_FACE) + u32(c, last + 8) + uint64_t{u32(c, last + 4)} * kVxmFaceSize;
}
uint64_t group_faces(const Ctx& c, uint32_t g) {
    return pool(c, VXM_SEC_FACE) + u32(c, elem(c, VXM_SEC_FACE, g) + 8);
}

// G: face groups and their strips.
bool check_faces(Ctx& c) {
    uint32_t groups = count(c, VXM_SEC_FACE);
    if (!groups)
        return true;
    uint32_t lastCount = u32(c, elem(c, VXM_SEC_FACE, groups - 1) + 4);
    if ((lastCount & 0x80000000u) ||
        !fits(c, group_faces(c, groups - 1), uint64_t{lastCount} * kVxmFaceSize))
        return fail(c, "last face group outside file", 0, lastCount);
    uint64_t strips = strip_pool(c);
    for (uint32_t g = 0; g < groups; ++g) {
        uint32_t n = u32(c, elem(c, VXM_SEC_FACE, g) + 4);
        uint64_t faces = group_faces(c, g);
        if ((n & 0x80000000u) || !alloc_ok(n, 64) || !try_charge(c, n) ||
            !fits(c, faces, uint64_t{n} * kVxmFaceSize))
            return fail(c, "face group outside file", g, n);
        for (uint32_t f = 0; f < n; ++f) {
            uint64_t face = faces + uint64_t{f} * kVxmFaceSize;
            if ((u16(c, face) & 7) != 4)
                continue;
            uint32_t sn = u32(c, face + 28);
            if ((sn & 0x80000000u) || !alloc_ok(sn, 8) || !try_charge(c, sn) ||
                !fits(c, strips + uint64_t{u32(c, face + 32)} * 8, uint64_t{sn} * 8))
                return fail(c, "face strip outside file", g, f);
        }
    }
    return true;
}

bool camera_or_light(const Ctx& c, uint32_t i) {
    uint32_t type = u32(c, elem(c, VXM_SEC_OBJECT, i) + 4);
    return type == 7 || type == 8;
}
int32_t parent_of(const Ctx& c, uint32_t i) {
    return s32(c, elem(c, VXM_SEC_OBJECT, i) + 16);
}

// H.4: a mesh's array indices and envelope slice.
bool check_mesh_refs(Ctx& c, uint32_t i, uint64_t o) {
    const struct {
        uint32_t field;
        int section;
    } kRefs[] = {{264, VXM_SEC_VERTEX},
                 {268, VXM_SEC_NORMAL},
                 {276, VXM_SEC_ST},
                 {272, VXM_SEC_COLOR},
                 {260, VXM_SEC_FACE}};
    for (uint32_t n = 0; n < 5; ++n) {
        int32_t idx = s32(c, o + kRefs[n].field);
        if (idx < -1 || idx >= static_cast<int64_t>(count(c, kRefs[n].section)))
            return fail(c, "mesh buffer index outside section", i, n);
    }
    if (!count(c, VXM_SEC_CENV))
        return true;
    uint32_t n = u32(c, o + 308);
    int32_t first = s32(c, o + 312);
    bool ok = n == 0 ? first >= -1 : first >= 0 && uint64_t(first) + n <= count(c, VXM_SEC_CENV);
    return ok || fail(c, "mesh cenv slice outside section", i, n);
}

// H: child lists, replicas and mesh references.
bool check_objects(Ctx& c) {
    uint32_t objects = count(c, VXM_SEC_OBJECT);
    for (uint32_t i = 0; i < objects; ++i) {
        if (camera_or_light(c, i))
            continue;
        uint64_t o = elem(c, VXM_SEC_OBJECT, i);
        uint32_t n = u32(c, o + 20), first = u32(c, o + 24);
        if (!vxm_check_alloc(c, n, 8, "object child allocation overflow") ||
            !vxm_check_symbol_slice(c, first, n, "object child symbol slice outside pool"))
            return false;
        for (uint32_t j = 0; j < n; ++j) {
            uint32_t x = symbol(c, uint64_t{first} + j);
            if (x >= objects)
                return fail(c, "child object index outside section", i, j);
            // The search for an earlier equal child is paid for.
            if (!vxm_budget_charge(c, j))
                return false;
            for (uint32_t e = 0; e < j; ++e)
                if (symbol(c, uint64_t{first} + e) == x)
                    return fail(c, "duplicate child object reference", i, x);
            if (!camera_or_light(c, x) && parent_of(c, x) != static_cast<int64_t>(i))
                return fail(c, "child list disagrees with raw parent", i, x);
        }
        uint32_t type = u32(c, o + 4);
        if (type == 1 && u32(c, o + 100) >= objects)
            return fail(c, "replica object index outside section", i, 0);
        if (type == 2 && !check_mesh_refs(c, i, o))
            return false;
    }
    return true;
}

// I and J: one root, and every node's parent chain reaches it.
bool check_tree(Ctx& c) {
    uint32_t objects = count(c, VXM_SEC_OBJECT);
    uint32_t nodes = 0, roots = 0, root = 0;
    for (uint32_t i = 0; i < objects; ++i) {
        if (camera_or_light(c, i))
            continue;
        ++nodes;
        int32_t p = parent_of(c, i);
        if (p == -1) {
            if (!roots++)
                root = i;
        } else if (p < 0 || p >= static_cast<int64_t>(objects)) {
            return fail(c, "object parent outside section", i, static_cast<uint32_t>(p));
        }
    }
    if (!nodes)
        return true;
    if (roots != 1)
        return fail(c, "object graph must have exactly one root", nodes, roots);
    uint32_t steps = objects < 1024 ? objects : 1024;
    for (uint32_t i = 0; i < objects; ++i) {
        if (i == root || camera_or_light(c, i))
            continue;
        uint32_t at = i;
        bool reached = false;
        for (uint32_t s = 0; s < steps && !reached; ++s) {
            if (!try_charge(c, 1))
                return fail(c, "cycle in object hierarchy", i, at);
            int32_t p = parent_of(c, at);
            if (p < 0 || p >= static_cast<int64_t>(objects))
                return fail(c, "object is unreachable from root", i, static_cast<uint32_t>(p));
            if (camera_or_light(c, p))
                return fail(c, "camera/light used as object parent", i, p);
            reached = static_cast<uint32_t>(p) == root;
            at = p;
        }
        if (!reached)
            return fail(c, "cycle in object hierarchy", i, at);
    }
    return true;
}

uint64_t part_indices(const Ctx& c, uint32_t p) {
    return pool(c, VXM_SEC_PART) + uint64_t{u32(c, elem(c, VXM_SEC_PART, p) + 8)} * 2;
}
uint32_t part_count(const Ctx& c, uint32_t p) {
    return u32(c, elem(c, VXM_SEC_PART, p) + 4);
}
uint32_t vertex_count(const Ctx& c, uint32_t a) {
    return u32(c, elem(c, VXM_SEC_VERTEX, a) + 4);
}

// K: part vertex indices.
bool check_parts(Ctx& c) {
    for (uint32_t k = 0; k < count(c, VXM_SEC_PART); ++k) {
        uint32_t n = part_count(c, k);
        if (!alloc_ok(n, 2) || !try_charge(c, n) || !fits(c, part_indices(c, k), uint64_t{n} * 2))
            return fail(c, "part vertex pool slice outside file", k, n);
    }
    return true;
}

// L.4: the part's indices lie inside the target mesh's vertices.
// o: the first object named like the cluster's target, -1 for none.
bool check_cluster_target(Ctx& c, uint32_t k, int64_t o, uint32_t p) {
    if (!vxm_budget_charge(c, count(c, VXM_SEC_OBJECT)))
        return false;
    if (o < 0)
        return true;
    uint64_t obj = elem(c, VXM_SEC_OBJECT, o);
    if (u32(c, obj + 4) != 2)
        return fail(c, "cluster target is not a mesh", k, o);
    int32_t va = s32(c, obj + 264);
    bool has = va >= 0 && va < static_cast<int64_t>(count(c, VXM_SEC_VERTEX));
    uint32_t u = has ? vertex_count(c, va) : 0;
    uint32_t n = part_count(c, p);
    if (!vxm_budget_charge(c, n))
        return false;
    uint64_t idx = part_indices(c, p);
    for (uint32_t q = 0; q < n; ++q)
        if (!has || u16(c, idx + 2 * q) >= u)
            return fail(c, "cluster part index outside target mesh", k, q);
    return true;
}

// L: clusters.
// The first object named like each cluster's target, found once for all clusters.
std::vector<int64_t> cluster_targets(const Ctx& c) {
    if (count(c, VXM_SEC_CLUSTER) == 0)
        return {};
    std::vector<uint32_t> names(count(c, VXM_SEC_OBJECT)), targets(count(c, VXM_SEC_CLUSTER));
    for (uint32_t o = 0; o < names.size(); ++o)
        names[o] = u32(c, elem(c, VXM_SEC_OBJECT, o));
    for (uint32_t k = 0; k < targets.size(); ++k)
        targets[k] = u32(c, elem(c, VXM_SEC_CLUSTER, k) + 8);
    return vxm_first_named(at(c, c.sec[VXM_SEC_STRING].offset), count(c, VXM_SEC_STRING), names,
                           targets);
}

bool check_clusters(Ctx& c) {
    uint32_t parts = count(c, VXM_SEC_PART);
    const std::vector<int64_t> target = cluster_targets(c);
    for (uint32_t k = 0; k < count(c, VXM_SEC_CLUSTER); ++k) {
        uint64_t cl = elem(c, VXM_SEC_CLUSTER, k);
        if (!vxm_check_name(c, u32(c, cl), "cluster name[0] outside strings") ||
            !vxm_check_name(c, u32(c, cl + 4), "cluster name[1] outside strings") ||
            !vxm_check_name(c, u32(c, cl + 8), "cluster target outside strings"))
            return false;
        int32_t p = s32(c, cl + 12);
        float pos = vxm_bef32(at(c, cl + 16));
        uint32_t n = u32(c, cl + 152), first = u32(c, cl + 156);
        bool bad = n >= 33 || p < -1 || p >= static_cast<int64_t>(parts) || (n > 0 && p < 0) ||
                   (n > 0 && !(pos >= 0.0f && pos < static_cast<float>(n))) || !alloc_ok(n, 8) ||
                   !try_charge(c, n) || !slice_ok(c, first, n);
        if (bad)
            return fail(c, "invalid cluster references", k, n);
        for (uint32_t s = 0; s < n; ++s) {
            uint32_t a = symbol(c, uint64_t{first} + s);
            if (a >= count(c, VXM_SEC_VERTEX))
                return fail(c, "cluster vertex index outside section", k, s);
            if (p >= 0 && vertex_count(c, a) < part_count(c, p))
                return fail(c, "cluster source vertex buffer shorter than part", k, s);
        }
        if (n > 0 && p >= 0 && !check_cluster_target(c, k, target[k], p))
            return false;
    }
    return true;
}

// M: shape vertex lists.
bool check_shapes(Ctx& c) {
    for (uint32_t k = 0; k < count(c, VXM_SEC_SHAPE); ++k) {
        uint64_t s = elem(c, VXM_SEC_SHAPE, k);
        uint32_t n = u16(c, s + 6), first = u32(c, s + 8);
        if (!vxm_check_alloc(c, n, 8, "shape vertex allocation overflow") ||
            !vxm_check_symbol_slice(c, first, n, "shape vertex symbols outside pool"))
            return false;
    }
    return true;
}

// The envelope record pool and the weight pool after it.
struct CenvPools {
    uint64_t records, weights;
};
CenvPools cenv_pools(const Ctx& c) {
    uint64_t size = 0;
    for (uint32_t k = 0; k < count(c, VXM_SEC_CENV); ++k) {
        uint64_t e = elem(c, VXM_SEC_CENV, k);
        size += uint64_t{u32(c, e + 16)} * 12 + uint64_t{u32(c, e + 20)} * 16 +
                uint64_t{u32(c, e + 24)} * 16;
    }
    return {pool(c, VXM_SEC_CENV), pool(c, VXM_SEC_CENV) + size};
}

// N: envelope records and weights.
bool check_cenv(Ctx& c) {
    uint64_t P = pool(c, VXM_SEC_CENV), size = 0;
    uint32_t n = count(c, VXM_SEC_CENV);
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = elem(c, VXM_SEC_CENV, k);
        size += uint64_t{u32(c, e + 16)} * 12 + uint64_t{u32(c, e + 20)} * 16 +
                uint64_t{u32(c, e + 24)} * 16;
        if (size > c.logical)
            return fail(c, "cenv aggregate pool overflow", k, 0);
    }
    if (!fits(c, P, size))
        return fail(c, "cenv data pool outside file", 0, 0);
    uint64_t W = P + size;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t e = elem(c, VXM_SEC_CENV, k);
        uint32_t singles = u32(c, e + 16), duals = u32(c, e + 20), multis = u32(c, e + 24);
        uint64_t so = P + u32(c, e + 4), dof = P + u32(c, e + 8), mo = P + u32(c, e + 12);
        bool ok = alloc_ok(singles, 12) && alloc_ok(duals, 32) && alloc_ok(multis, 32) &&
                  try_charge(c, singles) && try_charge(c, duals) && try_charge(c, multis) &&
                  fits(c, so, uint64_t{singles} * 12) && fits(c, dof, uint64_t{duals} * 16) &&
                  fits(c, mo, uint64_t{multis} * 16);
        if (!ok)
            return fail(c, "cenv record slice outside file", k, 0);
        for (uint32_t d = 0; d < duals; ++d) {
            uint64_t r = dof + uint64_t{d} * 16;
            uint32_t w = u32(c, r + 8);
            if (!alloc_ok(w, 12) || !try_charge(c, w) ||
                !fits(c, W + u32(c, r + 12), uint64_t{w} * 12))
                return fail(c, "dual weight slice outside file", k, d);
        }
        for (uint32_t m = 0; m < multis; ++m) {
            uint64_t r = mo + uint64_t{m} * 16;
            uint32_t w = u32(c, r);
            if (!alloc_ok(w, 16) || !try_charge(c, w) ||
                !fits(c, W + u32(c, r + 12), uint64_t{w} * 8))
                return fail(c, "multi weight slice outside file", k, m);
        }
    }
    return true;
}

// Whether any of n big-endian u16 words is v or more; short polygons are unrolled (a
// loop of three costs the walk twice its time).
inline bool any_index_at_or_above(const uint8_t* x, uint32_t n, uint32_t v) {
    // Triangles, the common floor polygon, first.
    if (n == 3)
        return (vxm_be16(x) >= v) | (vxm_be16(x + 2) >= v) | (vxm_be16(x + 4) >= v);
    bool bad = false;
    switch (n) {
    case 4:
        bad |= vxm_be16(x + 6) >= v;
        [[fallthrough]];
    case 3:
        bad |= vxm_be16(x + 4) >= v;
        [[fallthrough]];
    case 2:
        bad |= vxm_be16(x + 2) >= v;
        [[fallthrough]];
    case 1:
        bad |= vxm_be16(x) >= v;
        [[fallthrough]];
    case 0:
        return bad;
    default:
        for (uint32_t q = 0; q < n; ++q)
            bad |= vxm_be16(x + 2 * q) >= v;
        return bad;
    }
}

// O: map attribute polygon streams.
bool check_map_attr(Ctx& c) {
    uint32_t n = count(c, VXM_SEC_MAPATTR);
    if (!n)
        return true;
    if (!count(c, VXM_SEC_VERTEX))
        return fail(c, "mapAttr model has no vertex buffer", 0, 0);
    uint32_t v = vertex_count(c, 0);
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t m = elem(c, VXM_SEC_MAPATTR, k);
        uint32_t len = u32(c, m + 20);
        uint64_t words = pool(c, VXM_SEC_MAPATTR) + uint64_t{u32(c, m + 16)} * 2;
        if (!alloc_ok(len, 2) || !try_charge(c, len) || !fits(c, words, uint64_t{len} * 2))
            return fail(c, "mapAttr data outside file", k, len);
        // The polygons tile the stream, so their charges sum to len: with that much
        // budget left it is paid once at the end (a failure ends the check anyway).
        bool paid = c.limit - c.work >= len;
        const uint8_t* p = at(c, words);
        // Streams repeat one kind of polygon: a header like the last one takes the last
        // length on a predicted branch, so the walk does not wait for each header's
        // decode before reading the next.
        uint32_t lastHeader = 0x10000, lastWords = 0;
        for (uint32_t pos = 0; pos < len;) {
            uint32_t h = vxm_be16(p + 2 * pos);
            uint32_t w;
            if (__builtin_expect(h == lastHeader, 1)) {
                w = lastWords;
            } else {
                uint32_t low = h & 0xFF;
                w = (h & 0x8000) || (low >= 1 && low <= 4) ? low + 1 : 1;
                lastHeader = h;
                lastWords = w;
            }
            if (len - pos < w)
                return fail(c, "mapAttr packed polygon crosses dataLen", k, pos);
            if (!paid && !vxm_budget_charge(c, w))
                return false;
            // Whether any index is outside first; the failing word is searched only then.
            bool bad = any_index_at_or_above(p + 2 * (pos + 1), w - 1, v);
            if (bad)
                for (uint32_t q = pos + 1; q < pos + w; ++q)
                    if (vxm_be16(p + 2 * q) >= v)
                        return fail(c, "mapAttr vertex index outside buffer", k, q);
            pos += w;
        }
        if (paid)
            c.work += len;
    }
    return true;
}

uint32_t mesh_count(const Ctx& c) {
    uint32_t m = 0;
    for (uint32_t i = 0; i < count(c, VXM_SEC_OBJECT); ++i)
        m += u32(c, elem(c, VXM_SEC_OBJECT, i) + 4) == 2;
    return m;
}

// P and Q: the matrix palette the loader sizes, and the envelopes' need of it.
bool check_matrix(Ctx& c) {
    uint64_t N = count(c, VXM_SEC_OBJECT);
    if (count(c, VXM_SEC_MATRIX) == 1) {
        uint64_t mx = elem(c, VXM_SEC_MATRIX, 0);
        uint64_t b = u32(c, mx), q = u32(c, mx + 4), M = mesh_count(c);
        uint64_t need = b + N;
        for (uint64_t v : {M, b + N + M * q, b + q * (M + 1)})
            need = v > need ? v : need;
        if (need + 64 >= 0x2AAAAABu)
            return fail(c, "matrix palette allocation overflow", b, q);
        // The palette is the one array a few header words size: bounded by what the file
        // holds, so that a small file cannot make the loader ask for gigabytes.
        if ((need + 64) * 48 > 64 * c.logical + (1u << 20))
            return fail(c, "matrix palette larger than the file can use", b, q);
    }
    if (!count(c, VXM_SEC_CENV))
        return true;
    if (count(c, VXM_SEC_MATRIX) != 1 || N == 0)
        return fail(c, "cenv model lacks object/matrix data", 0, 0);
    int32_t q = s32(c, elem(c, VXM_SEC_MATRIX, 0) + 4);
    if (q != static_cast<int64_t>(N))
        return fail(c, "cenv matrix count differs from object count", static_cast<uint32_t>(q), N);
    return true;
}

// The counts of a mesh's arrays; has is false for an index outside the section.
struct ArrayCount {
    bool has;
    uint32_t n;
};
ArrayCount array_count(const Ctx& c, int section, int32_t idx, bool optional) {
    if (idx < 0)
        return {optional, 0};
    if (idx >= static_cast<int64_t>(count(c, section)))
        return {false, 0};
    return {true, u32(c, elem(c, section, idx) + 4)};
}

struct MeshCounts {
    uint32_t vc, nc, sc, cc;
};

inline bool vxm_check_corner(Ctx& c, uint64_t at, const MeshCounts& m) {
    if (m.vc == 0 || m.nc == 0)
        return false;
    const uint8_t* p = ::at(c, at);
    // As unsigned, -1 .. count - 1 becomes 0 .. count after adding 1.
    uint32_t v = static_cast<uint16_t>(vxm_bes16(p)), n = static_cast<uint16_t>(vxm_bes16(p + 2));
    int32_t col = vxm_bes16(p + 4), st = vxm_bes16(p + 6);
    bool outside = (v & 0x8000) || v >= m.vc || (n & 0x8000) || n >= m.nc ||
                   static_cast<uint32_t>(col + 1) > m.cc || static_cast<uint32_t>(st + 1) > m.sc;
    c.corners += outside;
    return true;
}

bool vxm_check_face_group(Ctx& c, int32_t group, const MeshCounts& m) {
    if (group < 0 || group >= static_cast<int64_t>(count(c, VXM_SEC_FACE)))
        return false;
    uint32_t n = u32(c, elem(c, VXM_SEC_FACE, group) + 4);
    if (n == 0 || (n & 0x80000000u))
        return true;
    uint64_t faces = group_faces(c, group), strips = strip_pool(c);
    uint32_t materials = count(c, VXM_SEC_MATERIAL);
    for (uint32_t f = 0; f < n; ++f) {
        uint64_t face = faces + uint64_t{f} * kVxmFaceSize;
        uint32_t kind = u16(c, face) & 7;
        if ((u16(c, face + 2) & 0xFFF) >= materials)
            return false;
        uint32_t corners = kind == 2 || kind == 4 ? 3 : 4;
        if (!try_charge(c, corners))
            return false;
        for (uint32_t k = 0; k < corners; ++k)
            if (!vxm_check_corner(c, face + 4 + 8 * k, m))
                return false;
        if (kind != 4)
            continue;
        uint32_t sn = u32(c, face + 28);
        if (!try_charge(c, sn))
            return false;
        uint64_t first = strips + uint64_t{u32(c, face + 32)} * 8;
        for (uint32_t s = 0; s < sn; ++s)
            if (!vxm_check_corner(c, first + uint64_t{s} * 8, m))
                return false;
    }
    return true;
}

bool vxm_check_mesh_cenv(Ctx& c, uint32_t first, uint32_t n, const MeshCounts& m, uint32_t i) {
    CenvPools pools = cenv_pools(c);
    uint64_t objects = count(c, VXM_SEC_OBJECT);
    for (uint32_t e = first; e < first + n; ++e) {
        uint64_t env = elem(c, VXM_SEC_CENV, e);
        if (uint64_t{u32(c, env + 28)} + u32(c, env + 32) > m.vc)
            return fail(c, "cenv copy span outside vertex buffer", i, e);
        uint32_t singles = u32(c, env + 16), duals = u32(c, env + 20), multis = u32(c, env + 24);
        if (!vxm_budget_charge(c, uint64_t{singles} + duals + multis))
            return false;
        for (uint32_t s = 0; s < singles; ++s) {
            uint64_t r = pools.records + u32(c, env + 4) + uint64_t{s} * 12;
            if (u32(c, r) >= objects || uint64_t{u16(c, r + 4)} + u16(c, r + 6) > m.vc ||
                uint64_t{u16(c, r + 8)} + u16(c, r + 10) > m.nc)
                return fail(c, "cenv single reference outside mesh", i, e);
        }
        for (uint32_t d = 0; d < duals; ++d) {
            uint64_t r = pools.records + u32(c, env + 8) + uint64_t{d} * 16;
            if (u32(c, r) >= objects || u32(c, r + 4) >= objects)
                return fail(c, "cenv dual target outside matrix palette", i, e);
            uint32_t w = u32(c, r + 8);
            if (!vxm_budget_charge(c, w))
                return false;
            uint64_t weights = pools.weights + u32(c, r + 12);
            for (uint32_t k = 0; k < w; ++k) {
                uint64_t x = weights + uint64_t{k} * 12;
                if (uint64_t{u16(c, x + 4)} + u16(c, x + 6) > m.vc ||
                    uint64_t{u16(c, x + 8)} + u16(c, x + 10) > m.nc)
                    return fail(c, "cenv dual span outside mesh", i, e);
            }
        }
        for (uint32_t q = 0; q < multis; ++q) {
            uint64_t r = pools.records + u32(c, env + 12) + uint64_t{q} * 16;
            if (u16(c, r + 4) >= m.vc || u16(c, r + 8) >= m.nc)
                return fail(c, "cenv multi position outside mesh", i, e);
            uint32_t w = u32(c, r);
            if (!vxm_budget_charge(c, w))
                return false;
            uint64_t weights = pools.weights + u32(c, r + 12);
            for (uint32_t k = 0; k < w; ++k)
                if (u32(c, weights + uint64_t{k} * 8) >= objects)
                    return fail(c, "cenv multi target outside matrix palette", i, e);
        }
    }
    return true;
}

// R: every mesh's draw buffers, faces and envelopes.
bool check_meshes(Ctx& c) {
    for (uint32_t i = 0; i < count(c, VXM_SEC_OBJECT); ++i) {
        uint64_t o = elem(c, VXM_SEC_OBJECT, i);
        if (u32(c, o + 4) != 2)
            continue;
        ArrayCount vc = array_count(c, VXM_SEC_VERTEX, s32(c, o + 264), false);
        ArrayCount nc = array_count(c, VXM_SEC_NORMAL, s32(c, o + 268), false);
        ArrayCount sc = array_count(c, VXM_SEC_ST, s32(c, o + 276), true);
        ArrayCount cc = array_count(c, VXM_SEC_COLOR, s32(c, o + 272), true);
        MeshCounts m{vc.n, nc.n, sc.n, cc.n};
        if (!vc.has || !nc.has || !sc.has || !cc.has || !count(c, VXM_SEC_MATERIAL) ||
            !vxm_check_face_group(c, s32(c, o + 260), m))
            return fail(c, "mesh lacks valid draw buffers", i, 0);
        uint32_t envs = u32(c, o + 308);
        if (count(c, VXM_SEC_CENV) && envs > 0 &&
            !vxm_check_mesh_cenv(c, static_cast<uint32_t>(s32(c, o + 312)), envs, m, i))
            return false;
    }
    return true;
}

// S: the first motion's tracks and keys.
bool check_motion(Ctx& c) {
    if (!count(c, VXM_SEC_MOTION))
        return true;
    uint64_t mo = elem(c, VXM_SEC_MOTION, 0);
    uint32_t T = u32(c, mo + 4);
    uint64_t tracks = pool(c, VXM_SEC_MOTION);
    if (T >= 0x8000 || !alloc_ok(T, 32) || !try_charge(c, T) ||
        !fits(c, c.sec[VXM_SEC_MOTION].offset, uint64_t{count(c, VXM_SEC_MOTION)} * 16) ||
        !fits(c, tracks, uint64_t{T} * kVxmTrackSize))
        return fail(c, "motion track array outside file", 0, T);
    if (!vxm_check_name(c, u32(c, mo), "motion name outside string table"))
        return false;
    uint64_t keys = tracks + uint64_t{T} * kVxmTrackSize;
    uint32_t objects = count(c, VXM_SEC_OBJECT), bitmaps = count(c, VXM_SEC_BITMAP);
    for (uint32_t t = 0; t < T; ++t) {
        uint64_t tr = tracks + uint64_t{t} * kVxmTrackSize;
        uint32_t type = at(c, tr)[0], target = u16(c, tr + 2), kind = u16(c, tr + 8);
        uint32_t n = u16(c, tr + 10);
        if (kind <= 3) {
            static constexpr uint32_t kFileKey[4] = {8, 8, 16, 8};
            uint32_t runtime = kind <= 1 ? 8 : 16;
            uint64_t start = keys + u32(c, tr + 12);
            if (n == 0 || !alloc_ok(n, runtime) || !try_charge(c, n) ||
                !fits(c, start, uint64_t{n} * kFileKey[kind]))
                return fail(c, "curve data outside file", t, n);
            for (uint32_t k = 0; kind == 3 && k < n; ++k) {
                int32_t b = s32(c, start + uint64_t{k} * 8 + 4);
                if (b < -1 || b >= static_cast<int64_t>(bitmaps))
                    return fail(c, "bitmap curve index outside section", t, k);
            }
        }
        if (type == 6) {
            uint32_t w = u32(c, tr + 4);
            if (w >= 32)
                return fail(c, "cluster weight track index outside array", t, w);
        } else if (type == 3) {
            uint32_t ch = u16(c, tr + 6);
            if (ch >= 33)
                return fail(c, "morph track weight index outside array", t, ch);
        } else if (type == 9 && objects) {
            int32_t m = vxm_bes16(at(c, tr + 4));
            if (m < 0 || m >= static_cast<int64_t>(count(c, VXM_SEC_MATERIAL)))
                return fail(c, "embedded material track index outside section", t,
                            static_cast<uint32_t>(m));
        } else if (type == 10 && target == 0xFFFF) {
            int32_t a = vxm_bes16(at(c, tr + 4));
            if (a < -1 || (objects && a >= static_cast<int64_t>(count(c, VXM_SEC_ATTRIBUTE))))
                return fail(c, "attribute track index outside section", t,
                            static_cast<uint32_t>(a));
        }
        bool named = ((type == 2 || type == 3) && objects) || type == 5 || type == 6 ||
                     (type == 10 && target != 0xFFFF);
        if (named && !vxm_check_name(c, target, "motion target outside string table"))
            return false;
    }
    return true;
}

} // namespace

extern "C" bool VXMValidate(const void* image, uint32_t capacity, VXMValidateResult* result,
                            char* reason) {
    if (reason)
        reason[0] = 0;
    if (result)
        *result = {};
    Ctx c{};
    c.image = static_cast<const uint8_t*>(image);
    c.reason = reason;
    c.reasonSize = VXM_REASON_SIZE;
    bool empty = false;
    if (!check_header(c, capacity, &empty))
        return false;
    if (empty) {
        if (result)
            result->logicalSize = kVxmHeaderSize;
        return true;
    }
    bool ok = check_names(c) && check_palettes(c) && check_bitmaps(c) && check_materials(c) &&
              check_arrays(c) && check_faces(c) && check_objects(c) && check_tree(c) &&
              check_parts(c) && check_clusters(c) && check_shapes(c) && check_cenv(c) &&
              check_map_attr(c) && check_matrix(c) && check_meshes(c) && check_motion(c);
    if (!ok)
        return false;
    if (result) {
        result->logicalSize = c.logical;
        result->strOffset = c.sec[VXM_SEC_STRING].offset;
        result->strSize = count(c, VXM_SEC_STRING);
        result->cornerCount = c.corners;
    }
    return true;
}
