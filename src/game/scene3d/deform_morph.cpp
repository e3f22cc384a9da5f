// Shape and cluster morphs: a mesh's vertex buffer blended between its shape buffers, and
// a subset of a mesh's vertices blended between a cluster's buffers.
#include "src/game/scene3d/deform.h"
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"

#include "src/null/sdk_stubs.h"

#include <cstring>

namespace {
float effective(float w, float sum) {
    if (w < 0.0f)
        return 0.0f;
    return sum > 1.0f ? w / sum : w;
}

int32_t min_count(int32_t a, int32_t b) {
    return a < b ? a : b;
}

float* vec_at(VXMBuffer* b, int32_t v) {
    return static_cast<float*>(b->data) + 3 * v;
}

bool usable(const VXMBuffer* b) {
    return b && b->data && b->num > 0;
}

void flush(VXMBuffer* b) {
    DCStoreRange(b->data, uint32_t(b->num) * 12u);
}

// Sequential blend position: the pair of buffers and the fraction between them.
void position(float p, int32_t n, int32_t& i, int32_t& j, float& f) {
    float top = float(n - 1);
    if (!(p > 0.0f))
        p = 0.0f;
    if (p > top)
        p = top;
    i = int32_t(p);
    f = p - float(i);
    j = i + 1 < n ? i + 1 : i;
}

void shape_mesh(VXMObject& o) {
    VXMMesh& mesh = o.node.mesh;
    int32_t n = mesh.shapeNum;
    VXMBuffer* dst = mesh.vertex;
    if (n <= 0 || !mesh.shapes || !usable(dst))
        return;
    for (int32_t k = 0; k < n; ++k)
        if (!usable(mesh.shapes[k]))
            return;
    if (mesh.shapeMode == 2) {
        float sum = 0.0f;
        for (int32_t k = 0; k < n && k < 33; ++k)
            sum += mesh.shapeWeight[k];
        VXMBuffer* s0 = mesh.shapes[0];
        int32_t c0 = min_count(s0->num, dst->num);
        memcpy(dst->data, s0->data, size_t(c0) * 12);
        for (int32_t k = 0; k < n && k < 33; ++k) {
            float w = effective(mesh.shapeWeight[k], sum);
            VXMBuffer* s = mesh.shapes[k];
            int32_t c = min_count(s->num, dst->num);
            for (int32_t v = 0; v < c; ++v) {
                float* d = vec_at(dst, v);
                const float* q = vec_at(s, v);
                for (int a = 0; a < 3; ++a)
                    d[a] = d[a] + (q[a] - d[a]) * w;
            }
        }
    } else {
        int32_t i, j;
        float f;
        position(mesh.shapePos, n, i, j, f);
        VXMBuffer* a = mesh.shapes[i];
        VXMBuffer* b = mesh.shapes[j];
        int32_t c = min_count(min_count(a->num, b->num), dst->num);
        for (int32_t v = 0; v < c; ++v) {
            float* d = vec_at(dst, v);
            const float* p = vec_at(a, v);
            const float* q = vec_at(b, v);
            for (int x = 0; x < 3; ++x)
                d[x] = p[x] + (q[x] - p[x]) * f;
        }
    }
    flush(dst);
    ++mesh.deformCount;
}

// The cluster's target mesh in this model, or null when it cannot be morphed safely.
VXMObject* cluster_target(VXMData* d, const VXMCluster& c) {
    int32_t k = c.targetIndex;
    if (k < 0 || k >= d->objectNum || !d->object || !c.part || !c.part->data)
        return nullptr;
    VXMObject& o = d->object[k];
    if (o.type != VXM_OBJ_MESH || !usable(o.node.mesh.vertex))
        return nullptr;
    int32_t nv = o.node.mesh.vertex->num, np = c.part->num;
    const uint16_t* part = static_cast<const uint16_t*>(c.part->data);
    for (int32_t p = 0; p < np; ++p)
        if (part[p] >= nv)
            return nullptr;
    if (c.vtxArrayNum > 32 || (c.vtxArrayNum > 0 && !c.vtxArray))
        return nullptr;
    for (uint32_t q = 0; q < c.vtxArrayNum; ++q)
        if (!usable(c.vtxArray[q]) || c.vtxArray[q]->num < np)
            return nullptr;
    return &o;
}
} // namespace

extern "C" {
void Ky3DDeformCountReset(VXMData* d) {
    for (int32_t i = 0; d && d->object && i < d->objectNum; ++i)
        if (d->object[i].type == VXM_OBJ_MESH)
            d->object[i].node.mesh.deformCount = 0;
}

void Ky3DShapeExec(VXMData* d) {
    for (int32_t i = 0; d && d->object && i < d->objectNum; ++i)
        if (d->object[i].type == VXM_OBJ_MESH)
            shape_mesh(d->object[i]);
}

void Ky3DModelClusterExec(int16_t model) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DModelClusterExec", model);
    if (!m)
        return;
    for (int k = 0; k < KY3D_CLUSTER_CHANNELS; ++k) {
        int16_t id = m->clusterMotId[k];
        VXMMotion* mot = Ky3DMotionRecord(id);
        VXMData* own = Ky3DMotionDataGet(id);
        for (int32_t t = 0; mot && mot->track && t < mot->trackNum; ++t) {
            VXMTrack* tr = &mot->track[t];
            if ((tr->type != 5 && tr->type != 6) || tr->target < 0 ||
                tr->target >= own->clusterNum || !own->cluster)
                continue;
            VXMCluster& c = own->cluster[tr->target];
            if (tr->type == 5)
                c.pos = Ky3DTrackValueGet(tr, m->clusterTime[k]);
            else if (tr->weightIndex >= 0 && tr->weightIndex < 32)
                c.weight[tr->weightIndex] = Ky3DTrackValueGet(tr, m->clusterTime[k]);
        }
    }
}

void Ky3DClusterBlend(VXMCluster* c, float* dst) {
    uint32_t n = c->vtxArrayNum;
    if (n == 0 || !c->part)
        return;
    int32_t np = c->part->num;
    const uint16_t* part = static_cast<const uint16_t*>(c->part->data);
    if (c->blendMode == 2) {
        float sum = 0.0f;
        for (uint32_t q = 0; q < n; ++q)
            sum += c->weight[q];
        for (int32_t k = 0; k < np; ++k) {
            float* d = dst + 3 * part[k];
            memcpy(d, vec_at(c->vtxArray[0], k), 12);
            for (uint32_t q = 1; q < n; ++q) {
                float w = effective(c->weight[q], sum);
                const float* s = vec_at(c->vtxArray[q], k);
                for (int a = 0; a < 3; ++a)
                    d[a] += (s[a] - d[a]) * w;
            }
        }
        return;
    }
    int32_t i, j;
    float f;
    position(c->pos, int32_t(n), i, j, f);
    for (int32_t k = 0; k < np; ++k) {
        float* d = dst + 3 * part[k];
        const float* p = vec_at(c->vtxArray[i], k);
        const float* q = vec_at(c->vtxArray[j], k);
        for (int a = 0; a < 3; ++a)
            d[a] = p[a] + (q[a] - p[a]) * f;
    }
}

void Ky3DModelClusterApply(int16_t model) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DModelClusterApply", model);
    VXMData* d = Ky3DModelVxm(m);
    if (!d)
        return;
    for (int k = 0; k < KY3D_CLUSTER_CHANNELS; ++k) {
        VXMData* own = Ky3DMotionDataGet(m->clusterMotId[k]);
        // Targets are object indices only once the clusters were bound.
        if (!own || !own->cluster || own->clusterNum <= 0 || !own->cluster[0].state)
            continue;
        for (int32_t c = 0; c < own->clusterNum; ++c) {
            VXMCluster& cl = own->cluster[c];
            VXMObject* o = cluster_target(d, cl);
            if (!o)
                continue;
            VXMMesh& mesh = o->node.mesh;
            if (mesh.envNum != 0 && mesh.baseVtx)
                memcpy(mesh.vertex->data, mesh.baseVtx, size_t(mesh.vertex->num) * 12);
            Ky3DClusterBlend(&cl, static_cast<float*>(mesh.vertex->data));
            flush(mesh.vertex);
            ++mesh.deformCount;
        }
    }
}
}
