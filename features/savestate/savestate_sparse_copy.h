// The inflated bytes of a state on their way into the process, without their zero pages.
// Most of a state is zero (free heap space, empty audio RAM), and most of the memory it
// lands in is fresh anonymous pages, which read as zero without being in memory: writing
// zeros over them would fault each one in and clear it only to clear it again. The
// staging buffer keeps only the pages that hold more than zeros, and a destination page is
// written only where it or the source holds more than zeros; the bytes afterwards are a
// plain copy's.
#pragma once

#include <cstddef>
#include <cstdint>

struct savestate_sparse {
    unsigned char* bytes = nullptr; // fresh anonymous pages: zero where nothing was put
    size_t size = 0;
    uint8_t* held = nullptr; // a bit a page: the page was put (it holds more than zeros)
    uint32_t check = 1;      // the Adler-32 sum of the bytes put, in order (a zlib stream's)
};

// A buffer of size zero bytes; false (nothing held) when the system gives no memory.
bool savestate_sparse_open(savestate_sparse* s, size_t size);
void savestate_sparse_close(savestate_sparse* s);
// Puts n bytes at offset at (a multiple of the page size), leaving out their zero pages,
// which the sum adds without reading them again.
void savestate_sparse_put(savestate_sparse* s, size_t at, const void* from, size_t n);
// Copies n bytes from offset at into to, a page of the destination at a time, skipping each
// page (or partial page at either end) that is zero in both.
void savestate_sparse_copy_out(const savestate_sparse* s, size_t at, void* to, size_t n);
