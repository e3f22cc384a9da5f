#include "runtime/host/symbol_table.h"
#include "runtime/host/host_section.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct sym_entry {
    uintptr_t start;
    uintptr_t size;
    uint32_t name; // offset into the name pool
};

struct table_state {
    bool tried;
    bool ready;
    sym_entry* syms;
    size_t count;
    char* names;
    uintptr_t base;
    size_t image_size;
};
JBX_HOST_BSS table_state s_table;

void* map_anon(size_t n) {
    void* p = mmap(nullptr, n ? n : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

int image_range(dl_phdr_info* info, size_t, void*) {
    uintptr_t lo = UINTPTR_MAX, hi = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            uintptr_t s = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            lo = std::min(lo, s);
            hi = std::max(hi, s + info->dlpi_phdr[i].p_memsz);
        }
    if (lo < hi) {
        s_table.base = lo;
        s_table.image_size = hi - lo;
    }
    return 1;
}

bool load_from_file() {
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Elf64_Ehdr))) {
        close(fd);
        return false;
    }
    size_t file_size = static_cast<size_t>(st.st_size);
    void* map = mmap(nullptr, file_size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(map);
    const auto* eh = static_cast<const Elf64_Ehdr*>(map);
    bool ok = false;
    if (memcmp(eh->e_ident, ELFMAG, SELFMAG) == 0 && eh->e_ident[EI_CLASS] == ELFCLASS64 &&
        eh->e_shoff && eh->e_shentsize == sizeof(Elf64_Shdr) &&
        eh->e_shoff + static_cast<uint64_t>(eh->e_shnum) * sizeof(Elf64_Shdr) <= file_size) {
        const auto* sh = reinterpret_cast<const Elf64_Shdr*>(bytes + eh->e_shoff);
        const Elf64_Shdr* symtab = nullptr;
        for (int pass = 0; pass < 2 && !symtab; ++pass)
            for (int i = 0; i < eh->e_shnum; ++i)
                if (sh[i].sh_type == (pass == 0 ? SHT_SYMTAB : SHT_DYNSYM)) {
                    symtab = &sh[i];
                    break;
                }
        if (symtab && symtab->sh_link < eh->e_shnum &&
            symtab->sh_offset + symtab->sh_size <= file_size) {
            const Elf64_Shdr& strsec = sh[symtab->sh_link];
            if (strsec.sh_offset + strsec.sh_size <= file_size) {
                const auto* syms = reinterpret_cast<const Elf64_Sym*>(bytes + symtab->sh_offset);
                size_t n = symtab->sh_size / sizeof(Elf64_Sym);
                const char* strs = reinterpret_cast<const char*>(bytes + strsec.sh_offset);
                size_t funcs = 0, pool = 0;
                for (size_t i = 0; i < n; ++i)
                    if (ELF64_ST_TYPE(syms[i].st_info) == STT_FUNC && syms[i].st_value &&
                        syms[i].st_name < strsec.sh_size)
                        ++funcs;
                auto* table = static_cast<sym_entry*>(map_anon(funcs * sizeof(sym_entry)));
                // Names are demangled once here, so lookups never allocate.
                size_t pool_cap = 1 << 20;
                char* names = static_cast<char*>(map_anon(pool_cap));
                size_t k = 0;
                for (size_t i = 0; table && names && i < n; ++i) {
                    const Elf64_Sym& s = syms[i];
                    if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || !s.st_value ||
                        s.st_name >= strsec.sh_size)
                        continue;
                    const char* raw = strs + s.st_name;
                    int status = 0;
                    char* dem = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
                    const char* name = status == 0 && dem ? dem : raw;
                    size_t len = strnlen(name, 511);
                    if (pool + len + 1 > pool_cap) {
                        size_t grown = pool_cap * 2;
                        char* bigger = static_cast<char*>(map_anon(grown));
                        if (!bigger) {
                            free(dem);
                            break;
                        }
                        memcpy(bigger, names, pool);
                        munmap(names, pool_cap);
                        names = bigger;
                        pool_cap = grown;
                    }
                    memcpy(names + pool, name, len);
                    names[pool + len] = 0;
                    table[k++] = {static_cast<uintptr_t>(s.st_value),
                                  static_cast<uintptr_t>(s.st_size), static_cast<uint32_t>(pool)};
                    pool += len + 1;
                    free(dem);
                }
                if (table && names) {
                    std::sort(table, table + k,
                              [](const sym_entry& a, const sym_entry& b) { return a.start < b.start; });
                    s_table.syms = table;
                    s_table.count = k;
                    s_table.names = names;
                    ok = k > 0;
                }
            }
        }
    }
    munmap(map, file_size);
    return ok;
}

} // namespace

bool symbol_table_load(void) {
    if (!s_table.tried) {
        s_table.tried = true;
        dl_iterate_phdr(image_range, nullptr);
        s_table.ready = load_from_file();
    }
    return s_table.ready;
}

bool symbol_table_ready(void) { return s_table.ready; }

bool symbol_table_find(uintptr_t addr, symbol_hit* hit) {
    if (!s_table.ready || !hit)
        return false;
    size_t lo = 0, hi = s_table.count;
    while (lo < hi) { // first entry starting above addr
        size_t mid = lo + (hi - lo) / 2;
        if (s_table.syms[mid].start <= addr)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return false;
    const sym_entry& e = s_table.syms[lo - 1];
    // Symbols without a size cover up to the next symbol.
    uintptr_t end = e.size ? e.start + e.size
                           : (lo < s_table.count ? s_table.syms[lo].start : e.start + 1);
    if (addr >= end)
        return false;
    hit->name = s_table.names + e.name;
    hit->offset = addr - e.start;
    return true;
}

void symbol_table_image(uintptr_t* base, size_t* size) {
    if (base)
        *base = s_table.base;
    if (size)
        *size = s_table.image_size;
}
