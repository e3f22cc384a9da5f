#include "src/game/scene3d/display_list_dump.h"

#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/vxm_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool s_read;
std::string s_value;
bool s_set;

const char* text(const char* name) {
    return name ? name : "(null)";
}

int32_t count_of(const VXMBuffer* b) {
    return b && b->data ? b->num : 0;
}

// The corners a face uses, in stored order.
template <typename F> void each_corner(const VXMFace& f, F fn) {
    uint32_t kind = f.type & 7;
    int n = kind == 2 || kind == 4 ? 3 : 4;
    for (int k = 0; k < n; ++k)
        fn(f.corner[k]);
    if (kind == 4 && f.strip)
        for (int32_t k = 0; k < f.stripNum; ++k)
            fn(f.strip[k]);
}

// Every character but letters, digits, '-', '_' and '.' becomes '_'.
std::string file_safe(const char* name) {
    std::string s = text(name);
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
              c == '-' || c == '_' || c == '.'))
            c = '_';
    }
    return s;
}

struct Stats {
    float vmin = 1e30f, vmax = -1e30f;
    int32_t badV = 0, badS = 0;
};

Stats stats(const VXMObject* mesh) {
    Stats st;
    const VXMMesh& m = mesh->node.mesh;
    int32_t vn = count_of(m.vertex), sn = count_of(m.st);
    const float* v = vn ? static_cast<const float*>(m.vertex->data) : nullptr;
    for (int32_t i = 0; i < vn; ++i) {
        float g = std::max({fabsf(v[3 * i]), fabsf(v[3 * i + 1]), fabsf(v[3 * i + 2])});
        st.vmin = std::min(st.vmin, g);
        st.vmax = std::max(st.vmax, g);
    }
    int32_t fn = count_of(m.face);
    const auto* faces = fn ? static_cast<const VXMFace*>(m.face->data) : nullptr;
    for (int32_t i = 0; i < fn; ++i)
        each_corner(faces[i], [&](const VXMCorner& c) {
            if (c.vtx < 0 || c.vtx >= vn)
                ++st.badV;
            if (sn > 0 && (c.st < -1 || c.st >= sn))
                ++st.badS;
        });
    return st;
}

void corner(FILE* f, const VXMCorner& c) {
    fprintf(f, " (v=%d n=%d c=%d st=%d)", c.vtx, c.nrm, c.col, c.st);
}

void write_file(const VXMObject* mesh, const VXMData* data, const VXMConstData* cd,
                uint32_t batches, uint32_t written, uint32_t estimate, const Stats& st) {
    const VXMMesh& m = mesh->node.mesh;
    mkdir("build", 0777);
    std::string path = "build/dldump_" + file_safe(mesh->name) + ".txt";
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        return;
    int32_t fn = count_of(m.face), vn = count_of(m.vertex), sn = count_of(m.st);
    fprintf(f, "obj=%s faces=%d vtxN=%d stN=%d nrmN=%d colN=%d dlSize=%d dlCap=%d batches=%d\n",
            text(mesh->name), fn, vn, sn, count_of(m.normal), count_of(m.color), int32_t(written),
            int32_t(estimate), int32_t(batches));
    fprintf(f, "vtx magnitude min=%g max=%g\n", st.vmin, st.vmax);
    const float* v = vn ? static_cast<const float*>(m.vertex->data) : nullptr;
    for (int32_t i = 0; i < std::min(vn, 8); ++i)
        fprintf(f, "  vtx[%d]=(%g, %g, %g)\n", i, v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    const float* s = sn ? static_cast<const float*>(m.st->data) : nullptr;
    for (int32_t i = 0; i < std::min(sn, 8); ++i)
        fprintf(f, "  st[%d]=(%g, %g)\n", i, s[2 * i], s[2 * i + 1]);
    const auto* faces = fn ? static_cast<const VXMFace*>(m.face->data) : nullptr;
    for (int32_t i = 0; i < std::min(fn, 24); ++i) {
        const VXMFace& face = faces[i];
        uint32_t mat = face.material & 0xFFF;
        fprintf(f, "face[%d] type=%04x mat=%d", i, face.type, int32_t(mat));
        if ((face.type & 7) == 4) {
            for (int k = 0; k < 3; ++k)
                corner(f, face.stripHead[k]);
            fprintf(f, " STRIP count=%u:", uint32_t(face.stripNum));
            for (int32_t k = 0; face.strip && k < std::min(face.stripNum, 8); ++k)
                corner(f, face.strip[k]);
        } else {
            for (int k = 0; k < ((face.type & 7) == 2 ? 3 : 4); ++k)
                corner(f, face.corner[k]);
        }
        const VXMMaterial* mt =
            m.materials && data && mat < uint32_t(std::max<int16_t>(0, data->materialNum))
                ? &m.materials[mat]
                : nullptr;
        fprintf(f, " | mat vtxMode=%d attrNum=%d flags=%08x pass=%d\n", mt ? mt->vtxMode : 0,
                mt ? mt->attrNum : 0, mt ? mt->flags : 0, mt ? mt->word0 & 0xF : 0);
    }
    fprintf(f, "out-of-range indices: vertex=%d st=%d (over %d faces)\n", st.badV, st.badS, fn);
    for (uint32_t b = 0; b < std::min<uint32_t>(batches, 8); ++b)
        fprintf(f, "batch[%u] dlOfs=%u flags=%x\n", b, uint32_t(cd->batch[b].dlOfs),
                cd->batch[b].flags);
    uint32_t n = std::min<uint32_t>(written, 1024);
    for (uint32_t i = 0; i < n; ++i)
        fprintf(f, "%02x%s", cd->dl[i], (i % 16 == 15 || i + 1 == n) ? "\n" : " ");
    fprintf(f, "\n");
    fclose(f);
    printf("[DL-DUMP] wrote %s (faces=%d dlSize=%d)\n", path.c_str(), fn, int32_t(written));
    fflush(stdout);
}
} // namespace

void Ky3DDLDump(const VXMObject* mesh, const VXMData* data, const VXMConstData* cd,
                uint32_t batches, uint32_t written, uint32_t estimate) {
    if (!s_read) {
        s_read = true;
        const char* v = getenv("JBX_DL_DUMP");
        s_set = v != nullptr;
        s_value = v ? v : "";
    }
    if (!s_set)
        return;
    if (s_value[0] == '*') {
        Stats st = stats(mesh);
        const VXMMesh& m = mesh->node.mesh;
        bool anomaly = st.badV || st.badS || written > estimate;
        printf("[DL-SWEEP] obj=%s faces=%d vtxN=%d dl=%d/%d badV=%d badS=%d vmag=[%g..%g]%s\n",
               text(mesh->name), count_of(m.face), count_of(m.vertex), int32_t(written),
               int32_t(estimate), st.badV, st.badS, st.vmin, st.vmax,
               anomaly ? "  <-- ANOMALY" : "");
        fflush(stdout);
        return;
    }
    if (mesh->name && s_value == mesh->name)
        write_file(mesh, data, cd, batches, written, estimate, stats(mesh));
}

void Ky3DDLDumpReset(void) {
    s_read = false;
}
