// A uniform grid over each set's triangles, in the set's local space: the passes and the
// segment test ask it for the triangles that can pass their distance pre-rejection instead
// of testing every triangle of a large map part. It only narrows the walk: candidates come
// back in table order and meet the same exact tests, so results do not depend on it.
#include "characters/col_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Fewer triangles than this are walked whole.
constexpr int32_t kGridMin = 32;
constexpr int32_t kDimMax = 1024;
// Squared reaches and radii beyond this would let the walks' float sums overflow (and then
// pass everything): such triangles are always walked, such queries walk the whole set.
constexpr float kReachMax = 1e36f;

// Zeroed room for n entries of a size, null past what one block can hold.
void* GridAlloc(size_t n, size_t size) {
    return n > 0 && n <= 0x7FFFFFFFu / size ? ColAlloc(static_cast<uint32_t>(n * size)) : nullptr;
}

// Plain comparisons: the bounds below see finite values only.
float MaxAbs(const Vec3& v) {
    return std::max(fabsf(v.x), std::max(fabsf(v.y), fabsf(v.z)));
}

// A radius grown past the rounding of the float distance tests it stands for.
float Pad(float r, float magnitude) {
    return r * 1.001f + 0.01f + magnitude * 1e-5f;
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

int32_t CellOf(const ColSetGrid* g, int axis, float x) {
    float v = (x - (&g->origin.x)[axis]) * g->inv;
    if (!(v >= 0.0f))
        return 0;
    if (v >= static_cast<float>(g->dim[axis]))
        return g->dim[axis] - 1;
    return static_cast<int32_t>(v);
}

// A triangle's box on the grid, false when it belongs on the always-walked list.
bool TriBox(const ColTri* t, Vec3* lo, Vec3* hi) {
    if (!Finite(t->centroid) || !(t->r2 <= kReachMax))
        return false;
    float r = sqrtf(t->r2);
    float p = Pad(r, MaxAbs(t->centroid));
    *lo = {t->centroid.x - p, t->centroid.y - p, t->centroid.z - p};
    *hi = {t->centroid.x + p, t->centroid.y + p, t->centroid.z + p};
    return Finite(*lo) && Finite(*hi);
}

void FillGrid(ColSetGrid* g, const ColMapSet* set, const VXMFace* faces, int32_t faceNum,
              Vec3* box) {
    int32_t triNum = g->triNum;
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    double sumR = 0.0;
    int32_t boxed = 0;
    int32_t k = 0;
    for (int32_t f = 0; f < faceNum; ++f) {
        int32_t n = ColFaceTriangleCount(&faces[f]);
        for (int32_t j = 0; j < n; ++j, ++k) {
            ColTriRef& r = g->ref[k];
            r.group = f;
            const ColTri* t = &set->tri[k];
            r.live = !(t->normal.x == 0.0f && t->normal.y == 0.0f && t->normal.z == 0.0f);
            if (!r.live)
                continue;
            ColFaceTriangleAt(&faces[f], j, r.idx);
            Vec3& a = box[2 * k];
            Vec3& b = box[2 * k + 1];
            if (!TriBox(t, &a, &b)) {
                r.live = 2;
                g->always[g->alwaysNum++] = k;
                continue;
            }
            if (boxed == 0)
                lo = a, hi = b;
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
            sumR += (b.x - a.x) * 0.5;
            ++boxed;
        }
    }
    if (boxed == 0)
        return;
    // Cells of one and a half triangles across, no more than four per triangle.
    double ext[3] = {static_cast<double>(hi.x) - lo.x, static_cast<double>(hi.y) - lo.y,
                     static_cast<double>(hi.z) - lo.z};
    double cell = std::max(3.0 * sumR / boxed, 1e-3);
    int64_t dims[3];
    for (;;) {
        int64_t cells = 1;
        bool fits = true;
        for (int a = 0; a < 3; ++a) {
            double d = std::ceil(ext[a] / cell);
            if (!(d <= kDimMax)) {
                fits = false;
                break;
            }
            dims[a] = std::max<int64_t>(1, static_cast<int64_t>(d));
            cells *= dims[a];
        }
        if (fits && cells <= 4 * static_cast<int64_t>(boxed) + 64)
            break;
        cell *= 1.5;
    }
    g->origin = lo;
    g->inv = static_cast<float>(1.0 / cell);
    for (int a = 0; a < 3; ++a)
        g->dim[a] = static_cast<int32_t>(dims[a]);
    int32_t cellNum = g->dim[0] * g->dim[1] * g->dim[2];
    g->cellStart = static_cast<int32_t*>(GridAlloc(cellNum + 1, sizeof(int32_t)));
    if (!g->cellStart)
        return;
    // Two passes: count per cell, then fill (triangles in ascending order in every cell).
    for (int pass = 0; pass < 2; ++pass) {
        for (k = 0; k < triNum; ++k) {
            if (g->ref[k].live != 1)
                continue;
            const Vec3& a = box[2 * k];
            const Vec3& b = box[2 * k + 1];
            int32_t c0[3] = {CellOf(g, 0, a.x), CellOf(g, 1, a.y), CellOf(g, 2, a.z)};
            int32_t c1[3] = {CellOf(g, 0, b.x), CellOf(g, 1, b.y), CellOf(g, 2, b.z)};
            for (int32_t z = c0[2]; z <= c1[2]; ++z)
                for (int32_t y = c0[1]; y <= c1[1]; ++y)
                    for (int32_t x = c0[0]; x <= c1[0]; ++x) {
                        int32_t c = (z * g->dim[1] + y) * g->dim[0] + x;
                        if (pass == 0)
                            ++g->cellStart[c + 1];
                        else
                            g->cellTri[g->cellStart[c]++] = k;
                    }
        }
        if (pass == 0) {
            for (int32_t c = 0; c < cellNum; ++c)
                g->cellStart[c + 1] += g->cellStart[c];
            g->cellTri = static_cast<int32_t*>(
                GridAlloc(std::max<int32_t>(1, g->cellStart[cellNum]), sizeof(int32_t)));
            if (!g->cellTri) {
                ColFree(g->cellStart);
                g->cellStart = nullptr;
                return;
            }
        } else {
            // The fill moved every start to the next cell's: shift them back.
            for (int32_t c = cellNum; c > 0; --c)
                g->cellStart[c] = g->cellStart[c - 1];
            g->cellStart[0] = 0;
        }
    }
}

void BuildGrid(ColSetGrid* g, const ColMapSet* set) {
    int32_t faceNum = 0;
    const VXMFace* faces = ColMeshFaces(set->obj, &faceNum);
    int32_t triNum = 0;
    for (int32_t f = 0; f < faceNum; ++f)
        triNum += ColFaceTriangleCount(&faces[f]);
    if (triNum < kGridMin || !set->tri)
        return;
    g->ref = static_cast<ColTriRef*>(GridAlloc(triNum, sizeof(ColTriRef)));
    g->stamp = static_cast<uint32_t*>(GridAlloc(triNum, sizeof(uint32_t)));
    g->always = static_cast<int32_t*>(GridAlloc(triNum, sizeof(int32_t)));
    // Each live triangle's box (lo, hi), kept for the two filling passes.
    auto* box = static_cast<Vec3*>(GridAlloc(2 * triNum, sizeof(Vec3)));
    if (g->ref && g->stamp && g->always && box) {
        g->triNum = triNum;
        FillGrid(g, set, faces, faceNum, box);
    }
    ColFree(box);
}
} // namespace

void ColGridBuild(void) {
    ColWork.grids = static_cast<ColSetGrid*>(GridAlloc(ColWork.setNum, sizeof(ColSetGrid)));
    if (!ColWork.grids)
        return;
    int32_t most = 0;
    for (uint32_t s = 0; s < ColWork.setNum; ++s) {
        BuildGrid(&ColWork.grids[s], &ColWork.sets[s]);
        most = std::max(most, ColWork.grids[s].triNum);
    }
    // Room for a walk and one nested in it (a callback's segment test).
    if (most > 0) {
        ColWork.cand = static_cast<int32_t*>(GridAlloc(2 * most, sizeof(int32_t)));
        ColWork.candMax = ColWork.cand ? 2 * most : 0;
    }
}

void ColGridFree(void) {
    for (uint32_t s = 0; ColWork.grids && s < ColWork.setNum; ++s) {
        ColSetGrid* g = &ColWork.grids[s];
        ColFree(g->ref);
        ColFree(g->stamp);
        ColFree(g->always);
        ColFree(g->cellStart);
        ColFree(g->cellTri);
    }
    ColFree(ColWork.grids);
    ColFree(ColWork.cand);
    ColWork.grids = nullptr;
    ColWork.cand = nullptr;
    ColWork.candMax = ColWork.candTop = 0;
}

int32_t ColGridQuery(const ColMapSet* set, const Vec3& p, float reach2, int32_t* base) {
    if (!ColWork.grids || ColWork.gridOff || set < ColWork.sets ||
        set >= ColWork.sets + ColWork.setNum)
        return -1;
    ColSetGrid* g = &ColWork.grids[set - ColWork.sets];
    if (!g->cellTri)
        return -1;
    if (!Finite(p) || !(reach2 <= kReachMax))
        return -1;
    float q = sqrtf(fmaxf(reach2, 0.0f));
    q = Pad(q, MaxAbs(p));
    int32_t c0[3], c1[3];
    int64_t cells = 1;
    for (int a = 0; a < 3; ++a) {
        c0[a] = CellOf(g, a, (&p.x)[a] - q);
        c1[a] = CellOf(g, a, (&p.x)[a] + q);
        cells *= c1[a] - c0[a] + 1;
    }
    // Most of the grid: walking the set is cheaper. No room left: a walk nested too deep.
    int64_t all = static_cast<int64_t>(g->dim[0]) * g->dim[1] * g->dim[2];
    if (cells > g->triNum / 4 || 2 * cells > all || ColWork.candTop + g->triNum > ColWork.candMax)
        return -1;
    if (++g->stampNow == 0) {
        memset(g->stamp, 0, sizeof(uint32_t) * g->triNum);
        g->stampNow = 1;
    }
    int32_t* out = ColWork.cand + ColWork.candTop;
    int32_t n = 0;
    for (int32_t z = c0[2]; z <= c1[2]; ++z)
        for (int32_t y = c0[1]; y <= c1[1]; ++y)
            for (int32_t x = c0[0]; x <= c1[0]; ++x) {
                int32_t c = (z * g->dim[1] + y) * g->dim[0] + x;
                for (int32_t i = g->cellStart[c]; i < g->cellStart[c + 1]; ++i) {
                    int32_t k = g->cellTri[i];
                    if (g->stamp[k] != g->stampNow) {
                        g->stamp[k] = g->stampNow;
                        out[n++] = k;
                    }
                }
            }
    for (int32_t i = 0; i < g->alwaysNum; ++i)
        out[n++] = g->always[i];
    std::sort(out, out + n);
    *base = ColWork.candTop;
    ColWork.candTop += n;
    return n;
}

void ColGridRelease(int32_t base) {
    ColWork.candTop = base;
}
