// The star host's choice of a distant space: the spaces near a space are marked by walks
// forward and backward, others by type, flags and the players on them, and one of the
// spaces farthest from a centre among those left is drawn.
#include "src/board/stars/star_host.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/players/turns.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

#include <cmath>

namespace {
constexpr int32_t kStack = 256;

enum : uint8_t { kClosed = 0xFF, kOpen = 0, kCounted = 1 };

int32_t count() {
    const int32_t n = tqMasuNumGet();
    return n > TQ_STAR_HOST_MARKS ? TQ_STAR_HOST_MARKS : n;
}

bool in_layer(int32_t s) {
    return s >= 1 && s < count();
}

uint8_t class_of(int32_t s) {
    if (!in_layer(s) || !tqJunctionSpaceCheck(s))
        return kClosed;
    return tqMasuTypeFlagsGet(s) ? kCounted : kOpen;
}

int32_t cost(uint8_t c) {
    return c == kOpen ? 0 : 1;
}

bool listed(int32_t type, const int32_t* types) {
    for (const int32_t* t = types; t && *t >= 0; ++t)
        if (*t == type)
            return true;
    return false;
}

struct Entry {
    int16_t space;
    int16_t next; // index of the next link (or reverse link) to try
    int32_t r;
};

void forward(uint8_t* marks, const uint8_t* cls, int32_t from, int32_t f) {
    marks[from] = static_cast<uint8_t>(f);
    Entry stack[kStack];
    int32_t top = 0;
    stack[top++] = {static_cast<int16_t>(from), 0, f - cost(cls[from])};
    while (top > 0) {
        Entry& e = stack[top - 1];
        if (e.next >= tqMasuLinkNumGet(e.space)) {
            --top;
            continue;
        }
        const int32_t d = tqMasuLinkGet(e.space, e.next++);
        if (!in_layer(d) || cls[d] == kClosed || e.r <= marks[d])
            continue;
        marks[d] = static_cast<uint8_t>(e.r);
        if (e.r > 1 && top < kStack)
            stack[top++] = {static_cast<int16_t>(d), 0, e.r - cost(cls[d])};
    }
}

void backward(uint8_t* marks, const uint8_t* cls, int32_t from, int32_t b) {
    // Reverse links in ascending id order of the linking space.
    const int32_t n = count();
    static int16_t rev[TQ_STAR_HOST_MARKS][TQ_STAR_HOST_MARKS];
    static int16_t revNum[TQ_STAR_HOST_MARKS];
    for (int32_t s = 0; s < n; ++s)
        revNum[s] = 0;
    for (int32_t g = 1; g < n; ++g)
        for (int32_t k = 0; k < tqMasuLinkNumGet(g); ++k) {
            const int32_t x = tqMasuLinkGet(g, k);
            if (!in_layer(x))
                continue;
            bool seen = false;
            for (int32_t j = 0; j < revNum[x]; ++j)
                seen |= rev[x][j] == g;
            if (!seen)
                rev[x][revNum[x]++] = static_cast<int16_t>(g);
        }
    marks[from] = static_cast<uint8_t>(b);
    Entry stack[kStack];
    int32_t top = 0;
    stack[top++] = {static_cast<int16_t>(from), 0, b - cost(cls[from])};
    while (top > 0) {
        Entry& e = stack[top - 1];
        if (cls[e.space] == kClosed || e.next >= revNum[e.space]) {
            --top;
            continue;
        }
        const int32_t g = rev[e.space][e.next++];
        if (e.r <= marks[g])
            continue;
        marks[g] = static_cast<uint8_t>(e.r);
        if ((e.r > 1 || cost(cls[e.space])) && top < kStack)
            stack[top++] = {static_cast<int16_t>(g), 0, e.r - cost(cls[g])};
    }
}

float spread(const Vec3& c, int32_t s) {
    Vec3 p;
    tqMasuPosGet(s, &p);
    const float dx = p.x - c.x;
    const float dz = (p.z - c.z) * 0.8f;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

extern "C" {
uint8_t* tqStarHostNearMark(int32_t from, int32_t f, int32_t b) {
    uint8_t* marks = static_cast<uint8_t*>(tqMemAllocZero(TQ_STAR_HOST_MARKS));
    if (!in_layer(from))
        return marks;
    uint8_t cls[TQ_STAR_HOST_MARKS] = {};
    for (int32_t s = 1; s < count(); ++s)
        cls[s] = class_of(s);
    if (f > 255)
        f = 255;
    if (b > 255)
        b = 255;
    if (f > 0)
        forward(marks, cls, from, f);
    if (b > 0)
        backward(marks, cls, from, b);
    return marks;
}

void tqStarHostMarkByType(uint8_t* marks, uint8_t value, const int32_t* types, int32_t keep) {
    for (int32_t s = 1; s < count(); ++s)
        if (!marks[s] && listed(tqMasuTypeGet(s), types) == !keep)
            marks[s] = value;
}

void tqStarHostMarkByFlags(uint8_t* marks, uint8_t value, uint32_t flagMask, uint32_t attrMask,
                           int32_t keep) {
    for (int32_t s = 1; s < count(); ++s) {
        const bool meets = (static_cast<uint32_t>(tqMasuFlagGet(s)) & flagMask) ||
                           (tqMasuAttrGet(s) & attrMask);
        if (!marks[s] && meets == !keep)
            marks[s] = value;
    }
}

void tqStarHostMarkPlayers(uint8_t* marks, uint8_t value) {
    for (int32_t p = 0; p < 4; ++p) {
        const int32_t s = GwPlayer[p].space;
        if (s >= 0 && s < TQ_STAR_HOST_MARKS)
            marks[s] = value;
    }
}

void tqStarHostMarkFree(uint8_t* marks) {
    if (marks)
        KyMemDirectFree(marks);
}

uint8_t tqStarHostSpaceChoose(uint8_t* marks, int32_t from) {
    Vec3 centre = {0.0f, 0.0f, 0.0f};
    if (in_layer(from))
        tqMasuPosGet(from, &centre);
    centre.y = 0.0f;
    int32_t keep = 28;
    if (in_layer(from) && (tqMasuFlagGet(from) & 0x8000)) {
        keep = 50;
        if (tqRand(100) <= 49) {
            centre = {1300.0f, 0.0f, -3000.0f};
            keep = 20;
        }
    }
    int16_t kept[50];
    float dist[50];
    int32_t num = 0;
    for (int32_t s = 1; s < count(); ++s) {
        if (marks[s])
            continue;
        const float d = spread(centre, s);
        if (num < keep) {
            kept[num] = static_cast<int16_t>(s);
            dist[num++] = d;
            continue;
        }
        int32_t nearest = 0;
        for (int32_t i = 1; i < num; ++i)
            if (dist[i] < dist[nearest])
                nearest = i;
        if (d > dist[nearest]) {
            kept[nearest] = static_cast<int16_t>(s);
            dist[nearest] = d;
        }
    }
    // Nowhere to go: the host stays.
    if (!num)
        return static_cast<uint8_t>(from);
    int32_t pick = 0;
    for (int32_t t = 0; t < 20; ++t) {
        pick = kept[tqRand(static_cast<uint32_t>(num))];
        if (!tqSpaceCapsuleClassGet(pick))
            break;
    }
    return static_cast<uint8_t>(pick);
}

uint8_t tqStarHostSpacePick(int32_t from, int32_t steps, const int32_t* types, uint32_t mask) {
    uint8_t* marks = tqStarHostNearMark(from, steps + 1, steps / 4 + 1);
    tqStarHostMarkByType(marks, 1, types, 1);
    tqStarHostMarkByFlags(marks, 1, 0, mask, 0);
    tqStarHostMarkPlayers(marks, 1);
    const uint8_t space = tqStarHostSpaceChoose(marks, from);
    tqStarHostMarkFree(marks);
    return space;
}
}
