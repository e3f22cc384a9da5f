#include "tools/contentpack/vxm_writer.h"

#include "tools/contentpack/gx_texel_encoder.h"
#include "tools/contentpack/widescreen_shapes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace jbx::contentpack {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kElement[21] = {16, 12, 60, 132, 12,  12, 12, 12, 324, 32, 16,
                                   16, 36, 40, 12,  160, 12, 24, 12, 4,   1};
enum {
    kScene,
    kColor,
    kMaterial,
    kAttribute,
    kVertex,
    kNormal,
    kSt,
    kFace,
    kObject,
    kBitmap,
    kPalette,
    kMotion,
    kCenv,
    kSkeleton,
    kPart,
    kCluster,
    kShape,
    kMapAttr,
    kMatrix,
    kSymbol,
    kString,
};

uint32_t f32_bits(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

void put(Bytes& b, size_t at, uint32_t v, int width) {
    if (b.size() < at + width)
        b.resize(at + width);
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * (width - 1 - i)));
}
uint32_t get(const Bytes& b, size_t at, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v = v << 8 | b[at + i];
    return v;
}

// Appends big-endian values.
struct Out {
    Bytes b;
    uint32_t at() const { return static_cast<uint32_t>(b.size()); }
    void u8(uint8_t v) { b.push_back(v); }
    void u16(uint32_t v) { put(b, b.size(), v, 2); }
    void u32(uint32_t v) { put(b, b.size(), v, 4); }
    void f32(float v) { u32(f32_bits(v)); }
    void bytes(const uint8_t* p, size_t n) { b.insert(b.end(), p, p + n); }
    void zeros(size_t n) { b.resize(b.size() + n); }
    template <size_t N> void f32s(const std::array<float, N>& v) {
        for (float f : v)
            f32(f);
    }
};

// The string table and symbol pool, filled while the sections are written.
struct Tables {
    std::string strings;
    std::map<std::string, uint32_t> offsets;
    std::vector<uint32_t> symbols;
    uint32_t name(const std::string& s) {
        auto it = offsets.find(s);
        if (it != offsets.end())
            return it->second;
        uint32_t at = static_cast<uint32_t>(strings.size());
        strings += s;
        strings.push_back('\0');
        offsets[s] = at;
        return at;
    }
    uint32_t name(const VxmName& s) { return s ? name(*s) : 0xFFFFFFFFu; }
    uint32_t slice(const std::vector<uint32_t>& list) {
        uint32_t first = static_cast<uint32_t>(symbols.size());
        symbols.insert(symbols.end(), list.begin(), list.end());
        return first;
    }
};

void transform(Out& o, const VxmTransform& t) {
    o.f32s(t.pos);
    o.f32s(t.rot);
    o.f32s(t.scale);
}

// Array headers and their pool.
void arrays(Out& o, Tables& t, const std::vector<VxmArray>& list) {
    uint32_t pool = 0;
    for (const VxmArray& a : list) {
        o.u32(t.name(a.name));
        o.u32(static_cast<uint32_t>(a.count));
        o.u32(a.offset.value_or(pool));
        pool += static_cast<uint32_t>(a.data.size());
    }
    for (const VxmArray& a : list)
        o.bytes(a.data.data(), a.data.size());
}

void corner(Out& o, const VxmCorner& c) {
    o.u16(static_cast<uint16_t>(c.vtx));
    o.u16(static_cast<uint16_t>(c.nrm));
    o.u16(static_cast<uint16_t>(c.col));
    o.u16(static_cast<uint16_t>(c.st));
}

void faces(Out& o, Tables& t, const std::vector<VxmFaceGroup>& groups, VxmLayout& l) {
    uint32_t pool = 0;
    for (const VxmFaceGroup& g : groups) {
        o.u32(t.name(g.name));
        o.u32(static_cast<uint32_t>(g.faces.size()));
        o.u32(pool);
        pool += 48 * static_cast<uint32_t>(g.faces.size());
    }
    uint32_t strips = 0;
    for (const VxmFaceGroup& g : groups) {
        for (const VxmFace& f : g.faces) {
            o.u16(f.type);
            o.u16(f.material);
            bool strip = (f.type & 7) == 4;
            for (int k = 0; k < (strip ? 3 : 4); ++k)
                corner(o, f.corners[k]);
            if (strip) {
                o.u32(static_cast<uint32_t>(f.strip.size()));
                o.u32(strips);
                strips += static_cast<uint32_t>(f.strip.size());
            }
            o.f32s(f.normal);
        }
    }
    l.strip_pool = o.at();
    for (const VxmFaceGroup& g : groups)
        for (const VxmFace& f : g.faces)
            if ((f.type & 7) == 4)
                for (const VxmCorner& c : f.strip)
                    corner(o, c);
}

void object(Out& o, Tables& t, const VxmObject& ob) {
    uint32_t start = o.at();
    o.u32(t.name(ob.name));
    o.u32(ob.type);
    o.u32(0);
    o.u32(ob.flags);
    if (ob.type == 7 || ob.type == 8) {
        o.f32s(ob.eye);
        o.f32s(ob.target);
        for (uint32_t v : ob.values)
            o.u32(v);
        o.zeros(start + 324 - o.at());
        return;
    }
    o.u32(static_cast<uint32_t>(ob.parent));
    o.u32(static_cast<uint32_t>(ob.children.size()));
    o.u32(t.slice(ob.children));
    transform(o, ob.xform);
    o.zeros(36);
    if (ob.type == 1) {
        o.u32(static_cast<uint32_t>(ob.replica));
    } else if (ob.type == 2) {
        const VxmMesh& m = ob.mesh;
        o.f32s(m.bbox_min);
        o.f32s(m.bbox_max);
        o.f32(m.shape_pos);
        o.f32s(m.shape_weight);
        for (int32_t v : {m.face, m.vertex, m.normal, m.color, m.st, 0, m.attr_selector})
            o.u32(static_cast<uint32_t>(v));
        o.bytes(m.bytes.data(), 4);
        o.u32(static_cast<uint32_t>(m.shapes.size()));
        o.u32(t.slice(m.shapes));
        o.zeros(8);
        o.u32(m.env_count);
        o.u32(static_cast<uint32_t>(m.env_first));
    }
    o.zeros(start + 324 - o.at());
}

void material(Out& o, Tables& t, const VxmMaterial& m) {
    o.u32(t.name(m.name));
    o.u32(0);
    o.u16(m.word0);
    o.u8(m.vtx_mode);
    o.bytes(m.amb.data(), 3);
    o.bytes(m.mat.data(), 3);
    o.bytes(m.carried.data(), 3);
    o.f32(m.shininess);
    o.u32(m.values[0]);
    o.f32(m.transparency);
    o.u32(m.values[1]);
    o.u32(m.values[2]);
    o.f32(m.reflection);
    o.u32(m.values[3]);
    o.u32(m.flags);
    o.u32(static_cast<uint32_t>(m.attrs.size()));
    o.u32(t.slice(m.attrs));
}

void attribute(Out& o, Tables& t, const VxmAttribute& a) {
    o.u32(t.name(a.name));
    o.u32(0);
    const uint8_t mode[4] = {0, 0, a.layer_mode, 0};
    o.bytes(mode, 4);
    o.f32(a.layer_alpha);
    o.zeros(4);
    o.f32(a.bump_scale);
    o.zeros(8);
    o.f32(a.blend_weight);
    o.zeros(4);
    for (float f : {a.scale_s, a.scale_t, a.offset_s, a.offset_t})
        o.f32(f);
    o.bytes(a.bytes56.data(), 44);
    o.u32(a.wrap_s);
    o.u32(a.wrap_t);
    o.zeros(12);
    o.u32(a.max_lod);
    o.u32(a.tex_flags);
    o.u32(static_cast<uint32_t>(a.bitmap));
}

void motions(Out& o, Tables& t, const std::vector<VxmMotion>& list, VxmLayout& l) {
    for (const VxmMotion& m : list) {
        o.u32(t.name(m.name));
        o.u32(static_cast<uint32_t>(m.tracks.size()));
        o.u32(0);
        o.f32(m.length);
    }
    if (list.empty())
        return;
    const auto& tracks = list[0].tracks;
    uint32_t keys = 0;
    for (const VxmTrack& tr : tracks) {
        o.u8(tr.type);
        o.u8(tr.byte1);
        o.u16(tr.target ? t.name(*tr.target) : tr.target_raw);
        if (tr.type == 5 || tr.type == 6) {
            o.u32(tr.value);
        } else {
            o.u16(tr.value);
            o.u16(static_cast<uint16_t>(tr.channel));
        }
        o.u16(tr.kind);
        uint32_t per = tr.kind == 2 ? 4 : 2;
        uint32_t n = tr.kind <= 3 ? static_cast<uint32_t>(tr.keys.size()) / per : 0;
        o.u16(n);
        if (tr.kind == 4) {
            o.f32(tr.constant);
        } else {
            o.u32(keys);
            keys += n * per * 4;
        }
    }
    l.key_data = o.at();
    for (const VxmTrack& tr : tracks) {
        if (tr.kind > 3)
            continue;
        for (size_t k = 0; k < tr.keys.size(); ++k) {
            if (tr.kind == 3 && k % 2 == 1)
                o.u32(static_cast<uint32_t>(static_cast<int32_t>(tr.keys[k])));
            else
                o.f32(tr.keys[k]);
        }
    }
}

void cenvs(Out& o, Tables& t, const std::vector<VxmCenv>& list, VxmLayout& l) {
    // Records of each envelope in turn: singles, duals, multis; then all weights.
    uint32_t rec = 0;
    std::vector<std::array<uint32_t, 3>> at;
    for (const VxmCenv& c : list) {
        std::array<uint32_t, 3> a{rec, 0, 0};
        rec += 12 * static_cast<uint32_t>(c.singles.size());
        a[1] = rec;
        rec += 16 * static_cast<uint32_t>(c.duals.size());
        a[2] = rec;
        rec += 16 * static_cast<uint32_t>(c.multis.size());
        at.push_back(a);
    }
    for (size_t k = 0; k < list.size(); ++k) {
        const VxmCenv& c = list[k];
        o.u32(t.name(c.name));
        for (uint32_t v : at[k])
            o.u32(v);
        o.u32(static_cast<uint32_t>(c.singles.size()));
        o.u32(static_cast<uint32_t>(c.duals.size()));
        o.u32(static_cast<uint32_t>(c.multis.size()));
        o.u32(c.copy_first);
        o.u32(c.copy_count);
    }
    uint32_t weights = 0;
    for (const VxmCenv& c : list) {
        for (const VxmCenvSingle& s : c.singles) {
            o.u32(s.mtx);
            for (uint16_t v : {s.pos_first, s.pos_count, s.nrm_first, s.nrm_count})
                o.u16(v);
        }
        for (const VxmCenvDual& d : c.duals) {
            o.u32(d.mtx_a);
            o.u32(d.mtx_b);
            o.u32(static_cast<uint32_t>(d.weights.size()));
            o.u32(weights);
            weights += 12 * static_cast<uint32_t>(d.weights.size());
        }
        for (const VxmCenvMulti& m : c.multis) {
            o.u32(static_cast<uint32_t>(m.weights.size()));
            for (uint16_t v : {m.pos, m.value2, m.nrm, m.value4})
                o.u16(v);
            o.u32(weights);
            weights += 8 * static_cast<uint32_t>(m.weights.size());
        }
    }
    l.weight_pool = o.at();
    for (const VxmCenv& c : list) {
        for (const VxmCenvDual& d : c.duals)
            for (const VxmDualWeight& w : d.weights) {
                o.f32(w.weight);
                for (uint16_t v : {w.pos_first, w.pos_count, w.nrm_first, w.nrm_count})
                    o.u16(v);
            }
        for (const VxmCenvMulti& m : c.multis)
            for (const VxmMultiWeight& w : m.weights) {
                o.u32(w.mtx);
                o.f32(w.weight);
            }
    }
}

// Byte offset of element `e` of a section, its header entry (-1) or its pool (-2).
size_t locate(const VxmLayout& l, int section, int64_t e) {
    if (e == -1)
        return 8 + 8 * static_cast<size_t>(section);
    if (e == -2)
        return l.pool[section];
    return l.offset[section] + static_cast<size_t>(e) * kElement[section];
}

// The change each rule's knob makes: the smallest one that breaks that rule alone.
std::vector<VxmPatch> rule_patches(VxmRule rule, const Bytes& b, const VxmLayout& l) {
    auto need = [&](int section) {
        if (!l.count[section]) {
            fprintf(stderr, "vxm_writer: rule %c needs section %d\n", static_cast<char>(rule),
                    section);
            abort();
        }
    };
    switch (rule) {
    case VxmRule::None:
        return {};
    case VxmRule::Header:
        return {{-1, 0, 0, 4, 0x56584E56}}; // "VXNV"
    case VxmRule::Names:
        need(kObject);
        return {{kObject, 0, 0, 4, l.count[kString]}};
    case VxmRule::Palettes:
        need(kPalette);
        return {{kPalette, 0, 12, 4, 0x7FFFFFF0}};
    case VxmRule::Bitmaps:
        need(kBitmap);
        return {{kBitmap, 0, 10, 2, 0}};
    case VxmRule::Materials: {
        need(kMaterial);
        uint32_t first = get(b, locate(l, kMaterial, 0) + 56, 4);
        return {{kSymbol, first, 0, 4, l.count[kAttribute]}};
    }
    case VxmRule::Arrays:
        need(kVertex);
        return {{kVertex, 0, 8, 4, 0x7FFFFFF0}};
    case VxmRule::Faces:
        need(kFace);
        return {{kFace, l.count[kFace] - 1, 4, 4, 0x7FFFFFFF}};
    case VxmRule::Objects:
        need(kObject);
        return {{kObject, 1, 16, 4, 1}};
    case VxmRule::Root:
        need(kObject);
        return {{kObject, 0, 16, 4, 0xFFFFFFFE}};
    case VxmRule::Reach:
        // The root lists nothing and the mesh is its own parent: a loop.
        need(kObject);
        return {{kObject, 0, 20, 4, 0}, {kObject, 1, 16, 4, 1}};
    case VxmRule::Parts:
        need(kPart);
        return {{kPart, 0, 8, 4, 0x7FFFFFF0}};
    case VxmRule::Clusters:
        need(kCluster);
        return {{kCluster, 0, 152, 4, 33}};
    case VxmRule::Shapes:
        need(kShape);
        return {{kShape, 0, 8, 4, 0x7FFFFFFF}};
    case VxmRule::Envelopes:
        if (l.count[kCenv])
            return {{kCenv, 0, 16, 4, 0x10000000}};
        return {{kCenv, -1, 0, 4, 0xFFFFFF00}};
    case VxmRule::MapAttr: {
        need(kMapAttr);
        uint32_t first = get(b, locate(l, kMapAttr, 0) + 16, 4);
        return {{kMapAttr, -2, 2 * first + 2, 2, 0xFFFF}};
    }
    case VxmRule::MatrixSize:
        need(kMatrix);
        return {{kMatrix, 0, 0, 4, 0x7FFFFFFF}};
    case VxmRule::EnvelopeMatrix:
        need(kMatrix);
        need(kCenv);
        return {{kMatrix, 0, 4, 4, l.count[kObject] + 1}};
    case VxmRule::Meshes: {
        need(kFace);
        return {{kFace, -2, 2, 2, l.count[kMaterial]}};
    }
    case VxmRule::Motion:
        need(kMotion);
        return {{kMotion, -2, 12, 4, 1000}};
    }
    return {};
}

} // namespace

VxmArray vxm_f32_array(const std::vector<float>& values, int per) {
    VxmArray a;
    a.count = static_cast<int32_t>(values.size() / per);
    for (float f : values)
        put(a.data, a.data.size(), f32_bits(f), 4);
    return a;
}

VxmArray vxm_s8_normals(const std::vector<int8_t>& xyz) {
    VxmArray a;
    a.count = static_cast<int32_t>(xyz.size() / 3);
    for (int8_t v : xyz)
        a.data.push_back(static_cast<uint8_t>(v));
    return a;
}

VxmArray vxm_colors(const std::vector<std::array<uint8_t, 4>>& rgba) {
    VxmArray a;
    a.count = static_cast<int32_t>(rgba.size());
    for (const auto& c : rgba)
        a.data.insert(a.data.end(), c.begin(), c.end());
    return a;
}

std::vector<uint8_t> write_vxm(const Vxm& v, VxmLayout* layout_out) {
    VxmLayout l;
    Tables t;
    Out o;
    o.bytes(reinterpret_cast<const uint8_t*>(v.magic.data()), 8);
    o.zeros(168);
    auto section = [&](int s, size_t n, auto&& body) {
        l.offset[s] = o.at();
        l.count[s] = static_cast<uint32_t>(n);
        body();
        // A section without elements has an empty pool.
        l.pool[s] = n ? l.offset[s] + l.count[s] * kElement[s] : l.offset[s];
    };
    section(kScene, v.scenes.size(), [&] {
        for (const VxmScene& s : v.scenes) {
            o.u32(s.value);
            o.f32(s.fog_start);
            o.f32(s.fog_end);
            o.bytes(s.fog_color.data(), 4);
        }
    });
    section(kColor, v.colors.size(), [&] { arrays(o, t, v.colors); });
    section(kMaterial, v.materials.size(), [&] {
        for (const VxmMaterial& m : v.materials)
            material(o, t, m);
    });
    section(kAttribute, v.attributes.size(), [&] {
        for (const VxmAttribute& a : v.attributes)
            attribute(o, t, a);
    });
    section(kVertex, v.vertices.size(), [&] { arrays(o, t, v.vertices); });
    section(kNormal, v.normals.size(), [&] { arrays(o, t, v.normals); });
    section(kSt, v.sts.size(), [&] { arrays(o, t, v.sts); });
    section(kFace, v.faces.size(), [&] { faces(o, t, v.faces, l); });
    section(kObject, v.objects.size(), [&] {
        for (const VxmObject& ob : v.objects)
            object(o, t, ob);
    });
    section(kBitmap, v.bitmaps.size(), [&] {
        uint32_t pool = 0;
        for (const VxmBitmap& b : v.bitmaps) {
            o.u32(t.name(b.name));
            o.u32(b.lods);
            o.u8(b.format);
            o.u8(b.bpp);
            o.u16(b.width);
            o.u16(b.height);
            o.u16(b.palette_entries);
            o.bytes(b.tint.data(), 4);
            o.u32(static_cast<uint32_t>(b.palette));
            o.u32(b.value);
            o.u32(pool);
            pool += static_cast<uint32_t>(b.pixels.size());
        }
        for (const VxmBitmap& b : v.bitmaps)
            o.bytes(b.pixels.data(), b.pixels.size());
    });
    section(kPalette, v.palettes.size(), [&] {
        uint32_t pool = 0;
        for (const VxmPalette& p : v.palettes) {
            o.u32(t.name(p.name));
            o.u32(0);
            o.u32(static_cast<uint32_t>(p.entries.size()));
            o.u32(pool);
            pool += 2 * static_cast<uint32_t>(p.entries.size());
        }
        for (const VxmPalette& p : v.palettes)
            for (uint16_t e : p.entries)
                o.u16(e);
    });
    section(kMotion, v.motions.size(), [&] { motions(o, t, v.motions, l); });
    section(kCenv, v.cenvs.size(), [&] { cenvs(o, t, v.cenvs, l); });
    section(kSkeleton, v.skeletons.size(), [&] {
        for (const VxmSkeleton& s : v.skeletons) {
            o.u32(t.name(s.name));
            transform(o, s.xform);
        }
    });
    section(kPart, v.parts.size(), [&] {
        uint32_t pool = 0;
        for (const VxmPart& p : v.parts) {
            o.u32(t.name(p.name));
            o.u32(static_cast<uint32_t>(p.indices.size()));
            o.u32(pool);
            pool += static_cast<uint32_t>(p.indices.size());
        }
        for (const VxmPart& p : v.parts)
            for (uint16_t i : p.indices)
                o.u16(i);
    });
    section(kCluster, v.clusters.size(), [&] {
        for (const VxmCluster& c : v.clusters) {
            o.u32(t.name(c.name0));
            o.u32(t.name(c.name1));
            o.u32(t.name(c.target));
            o.u32(static_cast<uint32_t>(c.part));
            o.f32(c.pos);
            o.f32s(c.weights);
            o.u8(0);
            o.u8(c.byte149);
            o.u16(c.blend_mode);
            o.u32(static_cast<uint32_t>(c.arrays.size()));
            o.u32(t.slice(c.arrays));
        }
    });
    section(kShape, v.shapes.size(), [&] {
        for (const VxmShape& s : v.shapes) {
            o.u32(t.name(s.name));
            o.u16(s.value);
            o.u16(static_cast<uint16_t>(s.arrays.size()));
            o.u32(t.slice(s.arrays));
        }
    });
    section(kMapAttr, v.map_attrs.size(), [&] {
        uint32_t pool = 0;
        for (const VxmMapAttr& m : v.map_attrs) {
            o.f32s(m.bounds);
            o.u32(pool);
            o.u32(static_cast<uint32_t>(m.words.size()));
            pool += static_cast<uint32_t>(m.words.size());
        }
        for (const VxmMapAttr& m : v.map_attrs)
            for (uint16_t w : m.words)
                o.u16(w);
    });
    section(kMatrix, v.matrix ? 1 : 0, [&] {
        if (v.matrix) {
            o.u32(static_cast<uint32_t>(v.matrix->base));
            o.u32(static_cast<uint32_t>(v.matrix->count));
            o.u32(0);
        }
    });
    for (const std::string& s : v.extra_strings)
        t.name(s);
    section(kSymbol, t.symbols.size(), [&] {
        for (uint32_t s : t.symbols)
            o.u32(s);
    });
    section(kString, t.strings.size(),
            [&] { o.bytes(reinterpret_cast<const uint8_t*>(t.strings.data()), t.strings.size()); });
    for (int s = 0; s < 21; ++s) {
        put(o.b, 8 + 8 * s, l.offset[s], 4);
        put(o.b, 12 + 8 * s, l.count[s], 4);
    }
    for (const auto& [name, at] : t.offsets)
        l.name_offsets.push_back(at);
    std::vector<VxmPatch> patches = rule_patches(v.breaks, o.b, l);
    patches.insert(patches.end(), v.patches.begin(), v.patches.end());
    for (const VxmPatch& p : patches) {
        size_t at = p.section < 0 ? p.at : locate(l, p.section, p.element) + p.at;
        put(o.b, at, p.value, p.width);
    }
    if (layout_out)
        *layout_out = l;
    return o.b;
}

std::vector<uint8_t> vxm_quadrant_pixels() {
    std::vector<uint8_t> rgba(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            static constexpr uint8_t kQuad[4][4] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            memcpy(&rgba[4 * (8 * y + x)], kQuad[(y >= 4) * 2 + (x >= 4)], 4);
        }
    return encode_gx_texels(5, 8, 8, rgba);
}

VxmBitmap vxm_bitmap(const std::string& name, uint8_t format, uint8_t bpp, uint16_t w, uint16_t h) {
    VxmBitmap b;
    b.name = name;
    b.format = format;
    b.bpp = bpp;
    b.width = w;
    b.height = h;
    if (format >= 9) {
        std::vector<uint16_t> idx(size_t{w} * h, 0);
        b.pixels = encode_gx_indices(bpp == 4 ? 8 : 9, w, h, idx);
        return b;
    }
    std::vector<uint8_t> rgba(size_t{w} * h * 4, 0x80);
    // Format 7 is the compressed format whatever its bits per pixel say.
    b.pixels = encode_gx_texels(format == 7 ? 14 : format, w, h, rgba);
    return b;
}

Vxm vxm_min() {
    Vxm v;
    VxmMaterial mat;
    mat.name = "mat0";
    mat.flags = 0x2;
    mat.attrs = {0};
    v.materials = {mat};
    VxmAttribute attr;
    attr.layer_mode = 1;
    attr.bitmap = 0;
    v.attributes = {attr};
    v.vertices = {vxm_f32_array({-50, -50, 0, 50, -50, 0, 50, 50, 0, -50, 50, 0}, 3)};
    v.normals = {vxm_s8_normals({0, 0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64})};
    v.sts = {vxm_f32_array({0, 1, 1, 1, 1, 0, 0, 0}, 2)};
    VxmFace f0, f1;
    f0.corners = {{{0, 0, -1, 0}, {1, 1, -1, 1}, {2, 2, -1, 2}, {}}};
    f1.corners = {{{0, 0, -1, 0}, {2, 2, -1, 2}, {3, 3, -1, 3}, {}}};
    v.faces = {{std::nullopt, {f0, f1}}};
    VxmObject root;
    root.name = "root";
    root.children = {1};
    VxmObject mesh;
    mesh.name = "mesh";
    mesh.type = 2;
    mesh.parent = 0;
    mesh.mesh.bbox_min = {-50, -50, 0};
    mesh.mesh.bbox_max = {50, 50, 0};
    mesh.mesh.face = 0;
    mesh.mesh.vertex = 0;
    mesh.mesh.normal = 0;
    mesh.mesh.st = 0;
    v.objects = {root, mesh};
    VxmBitmap tex;
    tex.name = "tex0";
    tex.width = tex.height = 8;
    tex.pixels = vxm_quadrant_pixels();
    v.bitmaps = {tex};
    VxmTrack turn;
    turn.type = 2;
    turn.target = "mesh";
    turn.channel = 29;
    turn.kind = 1;
    turn.keys = {0, 0, 30, 360};
    v.motions = {{"mot0", 30, {turn}}};
    return v;
}

Vxm vxm_min_turning(const std::string& name, float frames) {
    Vxm v = vxm_min();
    v.objects[1].name = name;
    v.motions[0].tracks[0].target = name;
    v.motions[0].length = frames;
    v.motions[0].tracks[0].keys = {0, 0, frames, 360};
    return v;
}

Vxm vxm_full() {
    Vxm v = vxm_min();
    v.scenes = {{7, 100, 1000, {10, 20, 30, 40}}};
    v.colors = {vxm_colors({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 9}})};
    v.colors[0].name = "col0";
    // Envelopes make the normals f32.
    v.normals = {vxm_f32_array({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 3)};
    v.vertices.push_back(vxm_f32_array({-40, -40, 0, 40, -40, 0, 40, 40, 0, -40, 40, 0}, 3));
    v.vertices.push_back(vxm_f32_array({-60, -60, 0, 60, -60, 0, 60, 60, 0, -60, 60, 0}, 3));
    v.vertices[1].name = "shape1";

    // Every pixel format, with palettes for the indexed ones.
    v.bitmaps.push_back(vxm_bitmap("i4", 0, 4, 8, 8));
    v.bitmaps.push_back(vxm_bitmap("i8", 1, 8, 8, 4));
    v.bitmaps.push_back(vxm_bitmap("ia4", 2, 8, 8, 4));
    v.bitmaps.push_back(vxm_bitmap("ia8", 3, 16, 4, 4));
    v.bitmaps.push_back(vxm_bitmap("rgb565", 4, 16, 4, 4));
    v.bitmaps.push_back(vxm_bitmap("rgba8", 6, 32, 4, 4));
    v.bitmaps.push_back(vxm_bitmap("cmpr", 7, 4, 8, 8));
    VxmBitmap c4 = vxm_bitmap("c4", 9, 4, 8, 8);
    c4.palette = 0;
    c4.palette_entries = 16;
    VxmBitmap c8 = vxm_bitmap("c8", 10, 8, 8, 4);
    c8.palette = 1;
    c8.palette_entries = 20;
    VxmBitmap ia = vxm_bitmap("c4ia", 11, 4, 8, 8);
    ia.palette = 2;
    ia.palette_entries = 20;
    ia.lods = 2;
    v.bitmaps.insert(v.bitmaps.end(), {c4, c8, ia});
    std::vector<uint16_t> ramp(52);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint16_t>(0x8000 | i);
    v.palettes = {{"pal565", {ramp.begin(), ramp.begin() + 16}},
                  {std::nullopt, {ramp.begin(), ramp.begin() + 20}},
                  {"palia8", ramp}};

    VxmAttribute named = v.attributes[0];
    named.name = "layer1";
    named.bitmap = 8;
    named.wrap_s = 0;
    for (size_t i = 0; i < 44; ++i)
        named.bytes56[i] = static_cast<uint8_t>(i + 1);
    VxmAttribute mip = v.attributes[0];
    mip.bitmap = 10;
    mip.tex_flags = 0x80;
    mip.max_lod = 2;
    mip.blend_weight = 0.5f;
    v.attributes.insert(v.attributes.end(), {named, mip});
    VxmMaterial mat1 = v.materials[0];
    mat1.name = "mat1";
    mat1.word0 = 0x21;
    mat1.transparency = 0.25f;
    mat1.attrs = {1, 2};
    v.materials.push_back(mat1);

    // A triangle, a quad and a strip, and an empty group.
    VxmFace quad, strip;
    quad.type = 3;
    quad.material = 1;
    quad.corners = {{{0, 0, 0, 0}, {1, 1, 1, 1}, {3, 3, 3, 3}, {2, 2, 2, 2}}};
    strip.type = 4;
    strip.corners = {{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {}}};
    strip.strip = {{3, 3, 3, 3}, {0, 0, 0, 0}};
    v.faces[0].faces = {v.faces[0].faces[0], quad, strip};
    v.faces.push_back({"empty", {}});

    VxmObject& mesh = v.objects[1];
    mesh.mesh.color = 0;
    mesh.mesh.shapes = {1, 2};
    mesh.mesh.bytes = {0, 0, 2, 0};
    mesh.mesh.env_count = 1;
    mesh.mesh.env_first = 0;
    mesh.mesh.shape_weight[0] = 1;
    mesh.xform.pos = {1, 2, 3};
    VxmObject rep;
    rep.name = "rep";
    rep.type = 1;
    rep.parent = 0;
    rep.replica = 1;
    VxmObject cam;
    cam.name = "cam";
    cam.type = 7;
    cam.eye = {0, 0, 500};
    cam.values = {0, 0x42340000 /* 45 */, 0x3F800000 /* 1 */, 0x447A0000 /* 1000 */, 0};
    VxmObject light;
    light.name = "light";
    light.type = 8;
    light.eye = {0, 100, 0};
    light.values = {0x01FFFF80, 7, 0x42C80000 /* 100 */, 0x43480000 /* 200 */, 0x41F00000 /* 30 */};
    VxmObject mesh2;
    mesh2.name = "mesh2";
    mesh2.type = 2;
    mesh2.parent = 0;
    mesh2.mesh.face = 1;
    mesh2.mesh.vertex = 0;
    mesh2.mesh.normal = 0;
    mesh2.mesh.attr_selector = -1;
    v.objects[0].children = {1, 2, 5};
    v.objects.insert(v.objects.end(), {rep, cam, light, mesh2});
    v.matrix = VxmMatrix{0, static_cast<int32_t>(v.objects.size())};

    VxmCenv env;
    env.name = "env0";
    env.singles = {{1, 0, 2, 0, 2}};
    env.duals = {{1, 0, {{0.5f, 2, 1, 2, 1}}}};
    env.multis = {{3, 0, 3, 0, {{1, 0.25f}, {0, 0.75f}}}};
    env.copy_first = 0;
    env.copy_count = 4;
    v.cenvs = {env};
    v.skeletons = {{"bone0", {{1, 2, 3}, {10, 20, 30}, {1, 1, 1}}}};
    v.parts = {{"part0", {0, 1, 2}}};
    VxmCluster cl;
    cl.name0 = "clu0";
    cl.name1 = "clu0b";
    cl.target = "mesh";
    cl.part = 0;
    cl.pos = 0.5f;
    cl.weights[0] = 1;
    cl.byte149 = 3;
    cl.blend_mode = 2;
    cl.arrays = {1, 2};
    v.clusters = {cl};
    v.shapes = {{"shp0", 1, {1, 2}}};
    // A floor triangle, a wall quad and a lone floor header.
    v.map_attrs = {{{-50, -50, 50, 50}, {0x0003, 0, 1, 2, 0x8004, 0, 1, 2, 3, 0x0000}}};

    // Every track type the loader resolves and every key kind.
    VxmTrack& turn = v.motions[0].tracks[0];
    VxmTrack morph = turn;
    morph.type = 3;
    morph.channel = 5;
    morph.kind = 2;
    morph.keys = {0, 0, 1, 1, 30, 1, 0, 0};
    VxmTrack cluster;
    cluster.type = 5;
    cluster.target = "clu0";
    cluster.value = 7;
    cluster.kind = 0;
    cluster.keys = {0, 1};
    VxmTrack weight;
    weight.type = 6;
    weight.target = "clu0";
    weight.value = 3;
    weight.kind = 4;
    weight.constant = 0.5f;
    VxmTrack matTrack;
    matTrack.type = 9;
    matTrack.value = 1;
    matTrack.channel = 2;
    matTrack.kind = 1;
    matTrack.keys = {0, 0, 30, 1};
    VxmTrack texTrack;
    texTrack.type = 10;
    texTrack.target = "layer1";
    texTrack.kind = 3;
    texTrack.keys = {0, 5, 15, -1};
    VxmTrack attrTrack;
    attrTrack.type = 10;
    attrTrack.target_raw = 0xFFFF;
    attrTrack.value = 2;
    attrTrack.kind = 1;
    attrTrack.keys = {0, 0, 30, 1};
    VxmTrack other;
    other.type = 1;
    other.kind = 7; // no keys to read
    v.motions[0].tracks.insert(v.motions[0].tracks.end(),
                               {morph, cluster, weight, matTrack, texTrack, attrTrack, other});
    return v;
}

std::vector<VxmRule> vxm_rules() {
    std::vector<VxmRule> r;
    for (char c = 'A'; c <= 'S'; ++c)
        r.push_back(static_cast<VxmRule>(c));
    return r;
}

Vxm vxm_breaking(VxmRule rule) {
    bool full = rule == VxmRule::Palettes || rule == VxmRule::Parts || rule == VxmRule::Clusters ||
                rule == VxmRule::Shapes || rule == VxmRule::MapAttr ||
                rule == VxmRule::MatrixSize || rule == VxmRule::EnvelopeMatrix;
    Vxm v = full ? vxm_full() : vxm_min();
    v.breaks = rule;
    return v;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> vxm_seed_files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    out.push_back({"min.vxm", write_vxm(vxm_min())});
    out.push_back({"full.vxm", write_vxm(vxm_full())});
    out.push_back({"ws_shapes.vxm", write_vxm(ws_all_shapes())});
    for (VxmRule r : vxm_rules())
        out.push_back(
            {std::string("break_") + static_cast<char>(r) + ".vxm", write_vxm(vxm_breaking(r))});
    return out;
}

VxmObject vxm_small_node(const std::string& name, float x, float y, float z) {
    VxmObject o;
    o.name = name;
    o.parent = 0;
    o.type = 2;
    o.xform.pos = {x, y, z};
    o.xform.scale = {0.1f, 0.1f, 0.1f};
    o.mesh.bbox_min = {-50, -50, 0};
    o.mesh.bbox_max = {50, 50, 0};
    o.mesh.face = 0;
    o.mesh.vertex = 0;
    o.mesh.normal = 0;
    o.mesh.st = 0;
    return o;
}

void vxm_root_child_add(Vxm& v, const VxmObject& o) {
    v.objects[0].children.push_back(static_cast<uint32_t>(v.objects.size()));
    v.objects.push_back(o);
}

void vxm_flat_marker_add(Vxm& v, std::array<uint8_t, 3> color, float y, float edge) {
    const float h = edge / 2;
    VxmMaterial m;
    m.name = "jbx_marker";
    m.flags = 0x2; // unlit, both sides
    m.mat = color;
    const auto material = static_cast<uint16_t>(v.materials.size());
    v.materials.push_back(m);
    const auto vertex = static_cast<int32_t>(v.vertices.size());
    v.vertices.push_back(vxm_f32_array({-h, y, h, h, y, h, h, y, -h, -h, y, -h}, 3));
    const auto normal = static_cast<int32_t>(v.normals.size());
    v.normals.push_back(vxm_s8_normals({0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64, 0}));
    VxmFace f0, f1;
    f0.material = f1.material = material;
    f0.corners = {{{0, 0, -1, -1}, {1, 1, -1, -1}, {2, 2, -1, -1}, {}}};
    f1.corners = {{{0, 0, -1, -1}, {2, 2, -1, -1}, {3, 3, -1, -1}, {}}};
    f0.normal = f1.normal = {0, 1, 0};
    const auto face = static_cast<int32_t>(v.faces.size());
    v.faces.push_back({std::nullopt, {f0, f1}});
    VxmObject o;
    o.name = "jbx_marker";
    o.type = 2;
    o.mesh.bbox_min = {-h, y, -h};
    o.mesh.bbox_max = {h, y, h};
    o.mesh.face = face;
    o.mesh.vertex = vertex;
    o.mesh.normal = normal;
    o.parent = 0;
    vxm_root_child_add(v, o);
}

} // namespace jbx::contentpack
