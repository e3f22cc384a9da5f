// The build identifier: the program image's GNU build-id note as hex digits, so that two
// builds differing in a single literal never accept each other's states.
#include "features/savestate/savestate_format.h"

#include <cstring>
#include <elf.h>
#include <link.h>

namespace {
char s_build_id[JBX_SAVESTATE_BUILD_ID_BYTES];

int find_note(dl_phdr_info* info, size_t, void*) {
    // The first object reported is the program itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof *n;
            const char* desc = name + ((n->n_namesz + 3) & ~3u);
            const char* next = desc + ((n->n_descsz + 3) & ~3u);
            if (next > end)
                break;
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && memcmp(name, "GNU", 4) == 0) {
                static const char hex[] = "0123456789abcdef";
                size_t bytes = n->n_descsz;
                if (bytes > (JBX_SAVESTATE_BUILD_ID_BYTES - 1) / 2)
                    bytes = (JBX_SAVESTATE_BUILD_ID_BYTES - 1) / 2;
                for (size_t b = 0; b < bytes; ++b) {
                    auto v = static_cast<unsigned char>(desc[b]);
                    s_build_id[2 * b] = hex[v >> 4];
                    s_build_id[2 * b + 1] = hex[v & 15];
                }
                return 1;
            }
            p = next;
        }
    }
    return 1;
}
} // namespace

extern "C" const char* jbx_savestate_build_id(void) {
    if (!s_build_id[0]) {
        dl_iterate_phdr(find_note, nullptr);
        // A program linked without the note still needs an identifier no build shares
        // with one that has it.
        if (!s_build_id[0])
            strcpy(s_build_id, "no-build-id");
    }
    return s_build_id;
}
