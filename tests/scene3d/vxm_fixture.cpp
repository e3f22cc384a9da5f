#include "tests/scene3d/vxm_fixture.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/vxm_validate.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstring>

using namespace jbx::contentpack;

std::string vxm_reason(const Bytes& b, int64_t capacity) {
    char reason[VXM_REASON_SIZE];
    VXMValidateResult r;
    uint32_t cap = static_cast<uint32_t>(capacity < 0 ? b.size() : capacity);
    if (VXMValidate(b.empty() ? nullptr : b.data(), cap, &r, reason))
        return "";
    return reason;
}

void vxm_heaps() {
    static bool done = (game_heaps_setup(), true);
    (void)done;
}

void* vxm_in_heap(const Bytes& b) {
    vxm_heaps();
    void* p = KyMemDirectMallocNum(HEAP_MODEL, static_cast<uint32_t>(b.size()), 0);
    if (p)
        memcpy(p, b.data(), b.size());
    return p;
}

namespace {
// Grows the string table so the file is exactly size bytes.
Bytes padded(Vxm& v, uint32_t size) {
    size_t now = write_vxm(v).size();
    if (now + 2 <= size)
        v.extra_strings.push_back(std::string(size - now - 1, 'p'));
    return write_vxm(v);
}
} // namespace

Bytes vxm_hostile_children(uint32_t size) {
    // 256 cameras listed by every node: each node's list costs 256 * 255 / 2 units.
    constexpr uint32_t kCams = 256;
    uint32_t nodes = (size / 2) / 324;
    Vxm v;
    VxmObject root;
    root.name = "n";
    for (uint32_t i = 0; i < kCams; ++i)
        root.children.push_back(1 + i);
    v.objects.push_back(root);
    VxmObject cam;
    cam.name = "n";
    cam.type = 7;
    v.objects.insert(v.objects.end(), kCams, cam);
    VxmObject node;
    node.name = "n";
    node.parent = 0;
    v.objects.insert(v.objects.end(), nodes, node);
    // Every node takes the root's list (the first symbols).
    for (uint32_t i = 0; i < nodes; ++i) {
        v.patches.push_back({8, 1 + kCams + i, 20, 4, kCams});
        v.patches.push_back({8, 1 + kCams + i, 24, 4, 0});
    }
    return padded(v, size);
}

Bytes vxm_hostile_strips(uint32_t size) {
    constexpr uint32_t kStrip = 4096;
    Vxm v = vxm_min();
    v.motions.clear();
    // The checks of the group are paid twice (extent, then corners): the extent check
    // takes three quarters of the budget, the corners run out of the rest.
    uint64_t budget = 8ull * size + 65536;
    uint32_t faces = static_cast<uint32_t>(budget * 3 / 4 / (kStrip + 1));
    VxmFace strip;
    strip.type = 4;
    strip.corners = {{{0, 0, -1, 0}, {1, 1, -1, 1}, {2, 2, -1, 2}, {}}};
    v.faces[0].faces.assign(faces, strip);
    v.faces[0].faces[0].strip.assign(kStrip, VxmCorner{3, 3, -1, 3});
    for (uint32_t f = 1; f < faces; ++f) {
        v.patches.push_back({7, -2, 48 * f + 28, 4, kStrip});
        v.patches.push_back({7, -2, 48 * f + 32, 4, 0});
    }
    return padded(v, size);
}
