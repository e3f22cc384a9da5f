// The program image: its address range and the writable sections save states capture.
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <link.h>

// Bounds of the host sections, defined by the image's linker-script fragment. Weak,
// so a binary linked without the fragment simply has no host sections.
extern "C" char __jbx_hdat_start[] __attribute__((weak));
extern "C" char __jbx_hdat_end[] __attribute__((weak));
extern "C" char __jbx_hbss_start[] __attribute__((weak));
extern "C" char __jbx_hbss_end[] __attribute__((weak));
// The coverage instrumentation's counters and table (a build for the fuzz targets): the
// instrumentation's state, not the game's, so save states leave them out. The linker
// defines the bounds of each such section; other builds have none.
extern "C" char __start___sancov_cntrs[] __attribute__((weak));
extern "C" char __stop___sancov_cntrs[] __attribute__((weak));
extern "C" char __start___sancov_pcs[] __attribute__((weak));
extern "C" char __stop___sancov_pcs[] __attribute__((weak));

// Anchors: every image that can walk its sections has both host sections, with
// their proper types, even when nothing else in it uses them.
JBX_HOST_DATA __attribute__((used)) static unsigned char s_host_data_anchor = 1;
JBX_HOST_BSS __attribute__((used)) static unsigned char s_host_bss_anchor;

namespace {

struct image_info {
    uintptr_t lo = UINTPTR_MAX, hi = 0;
    uintptr_t relro_lo = 0, relro_hi = 0;
    struct seg {
        uintptr_t start, file_end, mem_end;
    } writable[4];
    int nwritable = 0;
    bool found = false;
};

int collect_main_image(dl_phdr_info* info, size_t, void* data) {
    auto* img = static_cast<image_info*>(data);
    // The first object reported is the program itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD) {
            img->lo = std::min(img->lo, start);
            img->hi = std::max(img->hi, start + ph.p_memsz);
            if ((ph.p_flags & PF_W) && img->nwritable < 4)
                img->writable[img->nwritable++] = {start, start + ph.p_filesz, start + ph.p_memsz};
        } else if (ph.p_type == PT_GNU_RELRO) {
            img->relro_lo = start;
            img->relro_hi = start + ph.p_memsz;
        }
    }
    img->found = true;
    return 1;
}

image_info read_image() {
    image_info img;
    dl_iterate_phdr(collect_main_image, &img);
    return img;
}

struct range {
    uintptr_t lo, hi;
};

// Removes [cut.lo, cut.hi) from the ranges in place.
int subtract(range* r, int n, int cap, range cut) {
    if (cut.lo >= cut.hi)
        return n;
    for (int i = 0; i < n; ++i) {
        if (cut.hi <= r[i].lo || cut.lo >= r[i].hi)
            continue;
        range left{r[i].lo, std::min(cut.lo, r[i].hi)};
        range right{std::max(cut.hi, r[i].lo), r[i].hi};
        if (left.lo < left.hi && right.lo < right.hi && n < cap) {
            r[i] = left;
            r[n++] = right;
        } else if (left.lo < left.hi) {
            r[i] = left;
        } else if (right.lo < right.hi) {
            r[i] = right;
        } else {
            r[i] = r[--n];
            --i;
        }
    }
    return n;
}

} // namespace

extern "C" bool host_image_below_4gb(void) {
    image_info img = read_image();
    if (!img.found || img.lo >= img.hi)
        return false;
    const uint64_t four_gb = 1ULL << 32;
    return img.lo < four_gb && four_gb - img.lo >= img.hi - img.lo;
}

extern "C" int host_pe_sections(host_section_t* out, int capacity) {
    if (!out || capacity <= 0)
        return 0;
    image_info img = read_image();
    if (!img.found)
        return 0;
    enum { kCap = 32 };
    range pieces[kCap];
    bool is_bss[kCap];
    int count = 0;
    for (int s = 0; s < img.nwritable; ++s) {
        const auto& seg = img.writable[s];
        range parts[kCap] = {{seg.start, seg.file_end}, {seg.file_end, seg.mem_end}};
        for (int kind = 0; kind < 2; ++kind) {
            range r[kCap] = {parts[kind]};
            int n = r[0].lo < r[0].hi ? 1 : 0;
            n = subtract(r, n, kCap, {img.relro_lo, img.relro_hi});
            const char* const skipped[][2] = {{__jbx_hdat_start, __jbx_hdat_end},
                                              {__jbx_hbss_start, __jbx_hbss_end},
                                              {__start___sancov_cntrs, __stop___sancov_cntrs},
                                              {__start___sancov_pcs, __stop___sancov_pcs}};
            for (const auto& [lo, hi] : skipped)
                n = subtract(r, n, kCap,
                             {reinterpret_cast<uintptr_t>(lo), reinterpret_cast<uintptr_t>(hi)});
            for (int i = 0; i < n && count < kCap; ++i) {
                pieces[count] = r[i];
                is_bss[count] = kind == 1;
                ++count;
            }
        }
    }
    // Address order.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && pieces[j].lo < pieces[j - 1].lo; --j) {
            std::swap(pieces[j], pieces[j - 1]);
            std::swap(is_bss[j], is_bss[j - 1]);
        }
    int written = 0;
    for (int i = 0; i < count && written < capacity; ++i) {
        host_section_t& sec = out[written++];
        memset(sec.name, 0, sizeof sec.name);
        strcpy(sec.name, is_bss[i] ? ".bss" : ".data");
        sec.start = pieces[i].lo;
        sec.size = pieces[i].hi - pieces[i].lo;
    }
    return written;
}
