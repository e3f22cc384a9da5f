// A treap of free blocks by address. Node words sit at the start of each indexed free
// block's body (24 bytes are always there): left, right, the largest size below each
// of them, the priority and the block's own size. Links are 32-bit game addresses, 0 for none.
// Keeping the children's largest sizes in the parent lets a search or an update touch one node per
// level.
#include "src/game/block_index.h"

#include "runtime/memory/game_memory.h"
#include "src/game/block_chunks.h"

namespace block_index {
namespace {

using blk = KYMEMBLOCK;

struct node {
    uint32_t left, right, lmax, rmax, prio;
    uint32_t size; // the block's size, beside the links so a step reads one cache line
};
static_assert(sizeof(node) <= kMinIndexed - KYMEM_HEADER);

blk* block(uint32_t a) {
    return reinterpret_cast<blk*>(static_cast<uintptr_t>(a));
}
node* N(uint32_t a) {
    return reinterpret_cast<node*>(static_cast<uintptr_t>(a) + KYMEM_HEADER);
}
uint32_t size_of(uint32_t a) {
    return N(a)->size;
}
uint32_t larger(uint32_t a, uint32_t b) {
    return a > b ? a : b;
}
// The largest block size in the subtree at a.
uint32_t max_of(uint32_t a) {
    if (!a)
        return 0;
    const node* n = N(a);
    return larger(size_of(a), larger(n->lmax, n->rmax));
}

// Takes the children's largest sizes in again after either child changed.
void pull(uint32_t t) {
    node* n = N(t);
    n->lmax = max_of(n->left);
    n->rmax = max_of(n->right);
}
void pull_left(uint32_t t) {
    N(t)->lmax = max_of(N(t)->left);
}
void pull_right(uint32_t t) {
    N(t)->rmax = max_of(N(t)->right);
}

uint32_t priority_for(uint32_t a) {
    uint32_t x = a * 0x9E3779B1u;
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    return x ^ (x >> 13);
}

// Keys below key go to *l, the rest to *r.
void split(uint32_t t, uint32_t key, uint32_t* l, uint32_t* r) {
    if (!t) {
        *l = *r = 0;
        return;
    }
    node* n = N(t);
    if (t < key) {
        uint32_t right = n->right;
        split(right, key, &n->right, r);
        *l = t;
        pull_right(t);
    } else {
        uint32_t left = n->left;
        split(left, key, l, &n->left);
        *r = t;
        pull_left(t);
    }
}

// Every key of l lies below every key of r.
uint32_t merge(uint32_t l, uint32_t r) {
    if (!l)
        return r;
    if (!r)
        return l;
    if (N(l)->prio > N(r)->prio) {
        N(l)->right = merge(N(l)->right, r);
        pull_right(l);
        return l;
    }
    N(r)->left = merge(l, N(r)->left);
    pull_left(r);
    return r;
}

uint32_t insert_at(uint32_t t, uint32_t n) {
    if (!t)
        return n;
    if (N(n)->prio > N(t)->prio) {
        split(t, n, &N(n)->left, &N(n)->right);
        pull(n);
        return n;
    }
    if (n < t) {
        N(t)->left = insert_at(N(t)->left, n);
        pull_left(t);
    } else {
        N(t)->right = insert_at(N(t)->right, n);
        pull_right(t);
    }
    return t;
}

uint32_t erase_at(uint32_t t, uint32_t key) {
    if (!t)
        return 0;
    if (t == key)
        return merge(N(t)->left, N(t)->right);
    if (key < t) {
        N(t)->left = erase_at(N(t)->left, key);
        pull_left(t);
    } else {
        N(t)->right = erase_at(N(t)->right, key);
        pull_right(t);
    }
    return t;
}

// The node at key changed its size: the largest sizes above it follow.
void refresh_at(uint32_t t, uint32_t key) {
    if (!t || t == key)
        return;
    if (key < t) {
        refresh_at(N(t)->left, key);
        pull_left(t);
    } else {
        refresh_at(N(t)->right, key);
        pull_right(t);
    }
}

uint32_t replace_at(uint32_t t, uint32_t key, uint32_t n) {
    if (!t)
        return 0;
    if (t == key) {
        *N(n) = *N(t);
        N(n)->size = static_cast<uint32_t>(block(n)->size);
        return n;
    }
    if (key < t) {
        N(t)->left = replace_at(N(t)->left, key, n);
        pull_left(t);
    } else {
        N(t)->right = replace_at(N(t)->right, key, n);
        pull_right(t);
    }
    return t;
}

// Head allocation in one descent: finds the lowest block of at least want bytes and
// puts its remainder (when the split leaves one to index) in its place. *found gets
// the block; the remainder's size is written here so the sizes above it are right.
uint32_t take_lowest_at(uint32_t t, uint32_t want, uint32_t* found) {
    node* n = N(t);
    if (n->lmax >= want) {
        n->left = take_lowest_at(n->left, want, found);
        pull_left(t);
        return t;
    }
    if (size_of(t) < want) {
        n->right = take_lowest_at(n->right, want, found);
        pull_right(t);
        return t;
    }
    *found = t;
    uint32_t rest = size_of(t) - want;
    if (rest > KYMEM_HEADER && rest >= static_cast<uint32_t>(kMinIndexed)) {
        uint32_t r = t + want;
        block(r)->size = static_cast<int32_t>(rest);
        *N(r) = *n;
        N(r)->size = rest;
        return r;
    }
    return merge(n->left, n->right);
}

// Tail allocation in one descent: the highest block of at least want bytes keeps its
// lower part (when the split leaves one) at its own address.
uint32_t take_highest_at(uint32_t t, uint32_t want, uint32_t* found) {
    node* n = N(t);
    if (n->rmax >= want) {
        n->right = take_highest_at(n->right, want, found);
        pull_right(t);
        return t;
    }
    if (size_of(t) < want) {
        n->left = take_highest_at(n->left, want, found);
        pull_left(t);
        return t;
    }
    *found = t;
    uint32_t rest = size_of(t) - want;
    if (rest > KYMEM_HEADER && rest >= static_cast<uint32_t>(kMinIndexed)) {
        block(t)->size = static_cast<int32_t>(rest);
        n->size = rest;
        return t;
    }
    return merge(n->left, n->right);
}

uint32_t& root(blk* first) {
    return first->reserved;
}

bool kept(const blk* b) {
    return b->size >= kMinIndexed;
}

} // namespace

bool indexed(const KYMEMBLOCK* first) {
    return addr32(first) >= kymem_main_floor() && !block_chunks::chunked(first);
}

void reset(KYMEMBLOCK* first) {
    root(first) = 0;
    insert(first, first);
}

void insert(KYMEMBLOCK* first, KYMEMBLOCK* b) {
    if (!indexed(first) || !kept(b))
        return;
    uint32_t a = addr32(b);
    *N(a) = node{0, 0, 0, 0, priority_for(a), static_cast<uint32_t>(b->size)};
    root(first) = insert_at(root(first), a);
}

void erase(KYMEMBLOCK* first, KYMEMBLOCK* b) {
    if (indexed(first) && kept(b))
        root(first) = erase_at(root(first), addr32(b));
}

void resized(KYMEMBLOCK* first, KYMEMBLOCK* b, int32_t old_size) {
    if (!indexed(first))
        return;
    bool was = old_size >= kMinIndexed;
    if (was && kept(b)) {
        N(addr32(b))->size = static_cast<uint32_t>(b->size);
        refresh_at(root(first), addr32(b));
    } else if (was)
        root(first) = erase_at(root(first), addr32(b));
    else
        insert(first, b);
}

KYMEMBLOCK* take_lowest(KYMEMBLOCK* first, int32_t need) {
    uint32_t want = static_cast<uint32_t>(need), found = 0;
    if (max_of(root(first)) < want)
        return nullptr;
    root(first) = take_lowest_at(root(first), want, &found);
    return block(found);
}

KYMEMBLOCK* take_highest(KYMEMBLOCK* first, int32_t need, int32_t* size_before) {
    uint32_t want = static_cast<uint32_t>(need), found = 0;
    // The walk examines the first block only when it is the only one.
    KYMEMBLOCK* b = highest_fit(first, need);
    if (!b || (b == first && first->next != first))
        return nullptr;
    *size_before = b->size;
    root(first) = take_highest_at(root(first), want, &found);
    return block(found);
}

void grow_into(KYMEMBLOCK* first, KYMEMBLOCK* b, KYMEMBLOCK* next) {
    if (!indexed(first))
        return;
    if (kept(next))
        root(first) = replace_at(root(first), addr32(next), addr32(b));
    else
        insert(first, b);
}

KYMEMBLOCK* highest_fit(KYMEMBLOCK* first, int32_t need) {
    uint32_t t = root(first), want = static_cast<uint32_t>(need);
    if (max_of(t) < want)
        return nullptr;
    for (;;) {
        const node* n = N(t);
        if (n->rmax >= want)
            t = n->right;
        else if (size_of(t) >= want)
            return block(t);
        else
            t = n->left;
    }
}

} // namespace block_index
