// The VXM model writer: every section and pool of the format from one description,
// and one knob per rule the validator checks, so tests, fuzz seeds and the pack make
// good and broken files alike. Drawable files: magic "VXMVSYN1", the string table last,
// absent names 0xFFFFFFFF, one root, child lists exactly the nodes naming that parent,
// s8 normals with 64 = 1.0 without envelopes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jbx::contentpack {

// A name of the string table; nullopt writes 0xFFFFFFFF.
using VxmName = std::optional<std::string>;

struct VxmTransform {
    std::array<float, 3> pos{0, 0, 0};
    std::array<float, 3> rot{0, 0, 0};
    std::array<float, 3> scale{1, 1, 1};
};

struct VxmScene {
    uint32_t value = 0;
    float fog_start = 0, fog_end = 0;
    std::array<uint8_t, 4> fog_color{};
};

// A vertex, normal, st or color array: count elements of data (already big-endian).
struct VxmArray {
    VxmName name;
    int32_t count = 0;
    std::vector<uint8_t> data;
    std::optional<uint32_t> offset; // knob: the data's pool offset
};
VxmArray vxm_f32_array(const std::vector<float>& values, int per); // vertex 3, st 2, normal 3
VxmArray vxm_s8_normals(const std::vector<int8_t>& xyz);
VxmArray vxm_colors(const std::vector<std::array<uint8_t, 4>>& rgba);

struct VxmMaterial {
    std::string name;
    uint16_t word0 = 0; // pass, hiliteTexNo
    uint8_t vtx_mode = 0;
    std::array<uint8_t, 3> amb{255, 255, 255}, mat{255, 255, 255}, carried{};
    float shininess = 0, transparency = 0, reflection = 0;
    uint32_t flags = 0;
    std::array<uint32_t, 4> values{}; // values 1, 3, 4, 6
    std::vector<uint32_t> attrs;      // attribute indices
};

struct VxmAttribute {
    VxmName name;
    uint8_t layer_mode = 0;
    float layer_alpha = 1, bump_scale = 0, blend_weight = 1;
    float scale_s = 1, scale_t = 1, offset_s = 0, offset_t = 0;
    std::array<uint8_t, 44> bytes56{}; // kept in file order
    uint32_t wrap_s = 1, wrap_t = 1;
    uint32_t max_lod = 0, tex_flags = 0;
    int32_t bitmap = -1;
};

struct VxmCorner {
    int16_t vtx = 0, nrm = 0, col = -1, st = -1;
};

struct VxmFace {
    uint16_t type = 2; // kind in bits 0-2
    uint16_t material = 0;
    std::array<VxmCorner, 4> corners{};
    std::vector<VxmCorner> strip; // further strip corners (kind 4)
    std::array<float, 3> normal{0, 0, 1};
};

struct VxmFaceGroup {
    VxmName name;
    std::vector<VxmFace> faces;
};

struct VxmMesh {
    std::array<float, 3> bbox_min{}, bbox_max{};
    float shape_pos = 0;
    std::array<float, 33> shape_weight{};
    int32_t face = -1, vertex = -1, normal = -1, color = -1, st = -1;
    int32_t attr_selector = 0;
    std::array<uint8_t, 4> bytes{}; // deformCount, carried, shapeMode, carried
    std::vector<uint32_t> shapes;   // vertex array indices
    uint32_t env_count = 0;
    int32_t env_first = -1;
};

struct VxmObject {
    std::string name;
    uint32_t type = 3;
    uint32_t flags = 0;
    int32_t parent = -1;
    std::vector<uint32_t> children;
    VxmTransform xform;
    int32_t replica = 0;
    VxmMesh mesh;
    // Cameras and lights: position, target, then four values (camera: roll, fov, near,
    // far; light: the type byte and colour as one word, a carried word, two distances
    // and the cut-off in the last three of the next four).
    std::array<float, 3> eye{}, target{};
    std::array<uint32_t, 5> values{};
};

struct VxmBitmap {
    std::string name;
    uint32_t lods = 0;
    uint8_t format = 5, bpp = 16;
    uint16_t width = 1, height = 1;
    uint16_t palette_entries = 0;
    std::array<uint8_t, 4> tint{};
    int32_t palette = -1;
    uint32_t value = 0;
    std::vector<uint8_t> pixels; // tiled, as written
};

struct VxmPalette {
    VxmName name;
    std::vector<uint16_t> entries;
};

struct VxmTrack {
    uint8_t type = 2;
    uint8_t byte1 = 0;
    // The target's name (types 2, 3, 5, 6, 10) or, when none, target_raw.
    VxmName target;
    uint16_t target_raw = 0;
    uint32_t value = 0; // bytes 4-7: the cluster weight index, or the s16 index
    int16_t channel = 0;
    uint16_t kind = 1;
    std::vector<float> keys; // flat: 2 per key (0, 1), 4 (2); kind 3 pairs time, index
    float constant = 0;      // kind 4
};

struct VxmMotion {
    std::string name;
    float length = 0;
    std::vector<VxmTrack> tracks;
};

struct VxmCenvSingle {
    uint32_t mtx = 0;
    uint16_t pos_first = 0, pos_count = 0, nrm_first = 0, nrm_count = 0;
};
struct VxmDualWeight {
    float weight = 0;
    uint16_t pos_first = 0, pos_count = 0, nrm_first = 0, nrm_count = 0;
};
struct VxmCenvDual {
    uint32_t mtx_a = 0, mtx_b = 0;
    std::vector<VxmDualWeight> weights;
};
struct VxmMultiWeight {
    uint32_t mtx = 0;
    float weight = 0;
};
struct VxmCenvMulti {
    uint16_t pos = 0, value2 = 0, nrm = 0, value4 = 0;
    std::vector<VxmMultiWeight> weights;
};
struct VxmCenv {
    VxmName name;
    std::vector<VxmCenvSingle> singles;
    std::vector<VxmCenvDual> duals;
    std::vector<VxmCenvMulti> multis;
    uint32_t copy_first = 0, copy_count = 0;
};

struct VxmSkeleton {
    std::string name;
    VxmTransform xform;
};

struct VxmPart {
    VxmName name;
    std::vector<uint16_t> indices;
};

struct VxmCluster {
    std::string name0, name1, target;
    int32_t part = -1;
    float pos = 0;
    std::array<float, 32> weights{};
    uint8_t byte149 = 0;
    uint16_t blend_mode = 0;
    std::vector<uint32_t> arrays; // vertex array indices
};

struct VxmShape {
    VxmName name;
    uint16_t value = 0;
    std::vector<uint32_t> arrays;
};

struct VxmMapAttr {
    std::array<float, 4> bounds{};
    std::vector<uint16_t> words;
};

struct VxmMatrix {
    int32_t base = 0, count = 0;
};

// The validator's rules, each a knob that breaks exactly that rule of a model holding
// the structure it needs (see vxm_break_needs_full).
enum class VxmRule : char {
    None = 0,
    Header = 'A',
    Names = 'B',
    Palettes = 'C',
    Bitmaps = 'D',
    Materials = 'E',
    Arrays = 'F',
    Faces = 'G',
    Objects = 'H',
    Root = 'I',
    Reach = 'J',
    Parts = 'K',
    Clusters = 'L',
    Shapes = 'M',
    Envelopes = 'N',
    MapAttr = 'O',
    MatrixSize = 'P',
    EnvelopeMatrix = 'Q',
    Meshes = 'R',
    Motion = 'S',
};

// A raw change after layout: width bytes (1, 2 or 4) at a byte offset of element
// `element` of a section, of its header entry (element -1: 0 the offset, 4 the count)
// or of its pool (element -2).
struct VxmPatch {
    int section;
    int64_t element;
    uint32_t at;
    int width;
    uint32_t value;
};

struct Vxm {
    std::array<char, 8> magic{'V', 'X', 'M', 'V', 'S', 'Y', 'N', '1'};
    std::vector<VxmScene> scenes;
    std::vector<VxmArray> colors;
    std::vector<VxmMaterial> materials;
    std::vector<VxmAttribute> attributes;
    std::vector<VxmArray> vertices, normals, sts;
    std::vector<VxmFaceGroup> faces;
    std::vector<VxmObject> objects;
    std::vector<VxmBitmap> bitmaps;
    std::vector<VxmPalette> palettes;
    std::vector<VxmMotion> motions; // the tracks of the first follow all motion elements
    std::vector<VxmCenv> cenvs;
    std::vector<VxmSkeleton> skeletons;
    std::vector<VxmPart> parts;
    std::vector<VxmCluster> clusters;
    std::vector<VxmShape> shapes;
    std::vector<VxmMapAttr> map_attrs;
    std::optional<VxmMatrix> matrix;
    std::vector<std::string> extra_strings; // more names in the table
    VxmRule breaks = VxmRule::None;
    std::vector<VxmPatch> patches;
};

// Where the writer put things, for tests that change bytes.
struct VxmLayout {
    std::array<uint32_t, 21> offset{}, count{};
    std::array<uint32_t, 21> pool{}; // pool start of each section
    uint32_t strip_pool = 0;         // face section: the strip corners
    uint32_t key_data = 0;           // motion section: the first motion's keys
    uint32_t weight_pool = 0;        // cenv section: the weights
    std::vector<uint32_t> name_offsets;
};

std::vector<uint8_t> write_vxm(const Vxm& vxm, VxmLayout* layout = nullptr);

// 8 x 8 RGB5A3 quadrants: red top left, green top right, blue bottom left, white.
std::vector<uint8_t> vxm_quadrant_pixels();
// A solid w x h bitmap of a VXM pixel format in its tiled layout (palette formats index 0).
VxmBitmap vxm_bitmap(const std::string& name, uint8_t format, uint8_t bpp, uint16_t w, uint16_t h);

// The base model: a 100 x 100 quad facing +z, one material on one 8 x 8 texture, a root
// and a mesh, and a 30-frame motion turning the mesh about y. 1493 bytes.
Vxm vxm_min();
// vxm_min with its mesh named `name` and its own motion one turn over `frames`.
Vxm vxm_min_turning(const std::string& name, float frames);
// A tenth of vxm_min's quad, named, under the root at (x, y, z), drawing the first mesh's
// arrays: the engine hooks models onto meshes by name.
VxmObject vxm_small_node(const std::string& name, float x, float y, float z = 0);
// Appends `o` to the objects as a child of the root.
void vxm_root_child_add(Vxm& v, const VxmObject& o);
// Adds under the root a square of edge `edge` lying flat at height `y` over the origin, in
// one unlit colour: seen from above it covers the point over the origin however the model
// turns about y, so a picture can find the model there.
void vxm_flat_marker_add(Vxm& v, std::array<uint8_t, 3> color, float y, float edge);
// Every section, pool, pixel format, envelope kind, track type and key kind.
Vxm vxm_full();
// A model holding what the rule's knob changes: min.vxm where that is enough.
Vxm vxm_breaking(VxmRule rule);
// The rules in order.
std::vector<VxmRule> vxm_rules();

// Seed inputs of the loader's fuzz target: min.vxm, the full model and one file per
// rule, as {name, bytes}.
std::vector<std::pair<std::string, std::vector<uint8_t>>> vxm_seed_files();

} // namespace jbx::contentpack
