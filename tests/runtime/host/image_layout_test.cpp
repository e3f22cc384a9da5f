// The program and test images: placed low, with no dynamic relocation inside the
// memory that save states copy back in place.
#include "runtime/boot/boot.h"
#include "runtime/host/address_sanitizer.h"
#include "runtime/host/host.h"
#include "src/null/shims_manual.h"
#include "tests/support/isolated.h"
#include "tests/support/test_process.h"

#include <cstdio>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct elf_view {
    std::string bytes;
    const Elf64_Ehdr* eh() const { return reinterpret_cast<const Elf64_Ehdr*>(bytes.data()); }
    const Elf64_Shdr* sh(int i) const {
        return reinterpret_cast<const Elf64_Shdr*>(bytes.data() + eh()->e_shoff) + i;
    }
    std::string name(const Elf64_Shdr* s) const {
        return bytes.data() + sh(eh()->e_shstrndx)->sh_offset + s->sh_name;
    }
    const Elf64_Shdr* find(const std::string& n) const {
        for (int i = 0; i < eh()->e_shnum; ++i)
            if (name(sh(i)) == n)
                return sh(i);
        return nullptr;
    }
};

void check_image(const std::string& path) {
    SCOPED_TRACE(path);
    elf_view elf{read_file(path)};
    ASSERT_GE(elf.bytes.size(), sizeof(Elf64_Ehdr));
    EXPECT_EQ(elf.eh()->e_type, ET_EXEC) << "must be linked non-PIE";

    const Elf64_Shdr* text = elf.find(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->sh_addr, 0x10000000u);
    EXPECT_LT(text->sh_addr, 0x20000000u);

    const Elf64_Shdr* hbss = elf.find(".jbxhbss");
    ASSERT_NE(hbss, nullptr) << "host zero-fill section missing";
    EXPECT_EQ(hbss->sh_type, static_cast<Elf64_Word>(SHT_NOBITS));
    ASSERT_NE(elf.find(".jbxhdat"), nullptr);

    // Captured or host-owned sections must carry no dynamic relocation.
    // Sanitizer builds put their own descriptors (pointing at library typeinfo) into
    // .data; only the release build's .data/.bss must be clean.
#ifdef JBX_ADDRESS_SANITIZER
    const char* const guarded_names[] = {".jbxhdat", ".jbxhbss"};
#else
    const char* const guarded_names[] = {".data", ".bss", ".jbxhdat", ".jbxhbss"};
#endif
    std::map<std::string, const Elf64_Shdr*> guarded;
    for (const char* n : guarded_names)
        if (const Elf64_Shdr* s = elf.find(n))
            guarded[n] = s;
    for (int i = 0; i < elf.eh()->e_shnum; ++i) {
        const Elf64_Shdr* s = elf.sh(i);
        if (s->sh_type != SHT_RELA)
            continue;
        const auto* rela = reinterpret_cast<const Elf64_Rela*>(elf.bytes.data() + s->sh_offset);
        for (size_t k = 0; k < s->sh_size / sizeof(Elf64_Rela); ++k) {
            EXPECT_NE(ELF64_R_TYPE(rela[k].r_info), static_cast<uint32_t>(R_X86_64_COPY))
                << "copy relocation at 0x" << std::hex << rela[k].r_offset;
            for (auto& [n, g] : guarded) {
                EXPECT_FALSE(rela[k].r_offset >= g->sh_addr &&
                             rela[k].r_offset < g->sh_addr + g->sh_size)
                    << "dynamic relocation in " << n << " at 0x" << std::hex << rela[k].r_offset;
            }
        }
    }
}

} // namespace

TEST(ImageLayout, TestBinaryIsLowWithCleanData) {
    EXPECT_TRUE(host_image_below_4gb());
    check_image("/proc/self/exe");
}

#ifdef JBX_PROGRAM_PATH
TEST(ImageLayout, ProgramIsLowWithCleanData) {
    check_image(JBX_PROGRAM_PATH);
}
#endif

TEST(ImageLayout, WritableSectionsSkipRelroAndHostSections) {
    host_section_t secs[16];
    int n = host_pe_sections(secs, 16);
    ASSERT_GT(n, 0);
    elf_view elf{read_file("/proc/self/exe")};
    const Elf64_Shdr* hdat = elf.find(".jbxhdat");
    const Elf64_Shdr* hbss = elf.find(".jbxhbss");
    const Elf64_Shdr* got = elf.find(".got");
    const Elf64_Shdr* data = elf.find(".data");
    // Builds for the fuzz targets: the coverage counters and their table.
    const Elf64_Shdr* counters = elf.find("__sancov_cntrs");
    const Elf64_Shdr* pcs = elf.find("__sancov_pcs");
    bool data_covered = false;
    for (int i = 0; i < n; ++i) {
        uint64_t lo = secs[i].start, hi = secs[i].start + secs[i].size;
        EXPECT_GT(secs[i].size, 0u);
        for (const Elf64_Shdr* s : {hdat, hbss, got, counters, pcs}) {
            if (!s || !s->sh_size)
                continue;
            EXPECT_FALSE(lo < s->sh_addr + s->sh_size && s->sh_addr < hi)
                << secs[i].name << " overlaps " << elf.name(s);
        }
        if (data && lo <= data->sh_addr && data->sh_addr + data->sh_size <= hi)
            data_covered = true;
        if (i > 0) {
            EXPECT_LT(secs[i - 1].start, secs[i].start);
        }
    }
    EXPECT_TRUE(data_covered);
    EXPECT_EQ(host_pe_sections(secs, 0), 0);
}

namespace {

// What the debug information says about the variables and types of an image, read
// through readelf: enough to find every pointer a variable holds.
struct debug_info {
    struct die {
        std::string tag, name;
        uint64_t type = 0, spec = 0, addr = 0;
        int64_t member_offset = -1;
        uint64_t count = 0; // subrange: elements
        uint64_t size = 0;
        bool has_addr = false;
        std::vector<uint64_t> children;
        std::string unit; // the compile unit's source, for variables
    };
    std::unordered_map<uint64_t, die> dies;
    std::vector<uint64_t> variables;

    static uint64_t ref(const std::string& v) {
        size_t at = v.find("<0x");
        return at == std::string::npos ? 0 : strtoull(v.c_str() + at + 3, nullptr, 16);
    }

    bool read(const std::string& path) {
        std::string cmd = "readelf --wide --debug-dump=info '" + path + "' 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return false;
        std::vector<uint64_t> parents; // by depth
        std::string unit;
        die* cur = nullptr;
        char line[4096];
        while (fgets(line, sizeof line, p)) {
            unsigned depth;
            char off[32];
            int used = 0;
            if (sscanf(line, " <%u><%31[0-9a-f]>: Abbrev Number: %*u%n", &depth, off, &used) == 2 &&
                used > 0) {
                const char* open = strchr(line + used, '(');
                if (!open) { // a null entry ends the children of the level above
                    cur = nullptr;
                    continue;
                }
                uint64_t o = strtoull(off, nullptr, 16);
                cur = &dies[o];
                cur->tag.assign(open + 1, strcspn(open + 1, ")"));
                parents.resize(depth + 1);
                parents[depth] = o;
                if (depth > 0)
                    dies[parents[depth - 1]].children.push_back(o);
                if (cur->tag == "DW_TAG_variable")
                    variables.push_back(o);
                cur->unit = unit;
                continue;
            }
            if (!cur)
                continue;
            const char* at = strstr(line, "DW_AT_");
            const char* colon = at ? strstr(at, ": ") : nullptr;
            if (!colon)
                continue;
            std::string key(at, strcspn(at, " :"));
            std::string value(colon + 2);
            while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
                value.pop_back();
            if (key == "DW_AT_name") {
                size_t cut = value.rfind("): ");
                cur->name = cut == std::string::npos ? value : value.substr(cut + 3);
                if (cur->tag == "DW_TAG_compile_unit")
                    unit = cur->name;
            } else if (key == "DW_AT_type") {
                cur->type = ref(value);
            } else if (key == "DW_AT_specification" || key == "DW_AT_abstract_origin") {
                cur->spec = ref(value);
            } else if (key == "DW_AT_location") {
                size_t op = value.find("DW_OP_addr: ");
                if (op != std::string::npos && value.find(';') == std::string::npos) {
                    cur->addr = strtoull(value.c_str() + op + 12, nullptr, 16);
                    cur->has_addr = true;
                }
            } else if (key == "DW_AT_data_member_location") {
                cur->member_offset = strtoll(value.c_str(), nullptr, 0);
            } else if (key == "DW_AT_upper_bound") {
                cur->count = strtoull(value.c_str(), nullptr, 0) + 1;
            } else if (key == "DW_AT_count") {
                cur->count = strtoull(value.c_str(), nullptr, 0);
            } else if (key == "DW_AT_byte_size") {
                cur->size = strtoull(value.c_str(), nullptr, 0);
            }
        }
        return pclose(p) == 0 && !dies.empty();
    }

    // Appends the byte offsets of every pointer inside a value of the type.
    void pointers_in(uint64_t type, uint64_t base, std::vector<uint64_t>* out, int depth = 0) {
        auto it = dies.find(type);
        if (it == dies.end() || depth > 32 || out->size() > 100000)
            return;
        const die& d = it->second;
        if (d.tag == "DW_TAG_pointer_type") {
            out->push_back(base);
        } else if (d.tag == "DW_TAG_typedef" || d.tag == "DW_TAG_const_type" ||
                   d.tag == "DW_TAG_volatile_type") {
            pointers_in(d.type, base, out, depth + 1);
        } else if (d.tag == "DW_TAG_array_type") {
            uint64_t n = 1;
            for (uint64_t c : d.children)
                n *= dies[c].count;
            std::vector<uint64_t> one;
            pointers_in(d.type, 0, &one, depth + 1);
            uint64_t stride = element_size(d.type);
            for (uint64_t i = 0; !one.empty() && stride && i < n && out->size() < 100000; ++i)
                for (uint64_t o : one)
                    out->push_back(base + i * stride + o);
        } else if (d.tag == "DW_TAG_structure_type" || d.tag == "DW_TAG_class_type") {
            for (uint64_t c : d.children) {
                const die& m = dies[c];
                if (m.tag == "DW_TAG_member" && m.member_offset >= 0)
                    pointers_in(m.type, base + static_cast<uint64_t>(m.member_offset), out,
                                depth + 1);
            }
        }
    }

    uint64_t element_size(uint64_t type) {
        for (int i = 0; i < 32; ++i) {
            auto it = dies.find(type);
            if (it == dies.end())
                return 0;
            if (it->second.size)
                return it->second.size;
            if (it->second.tag == "DW_TAG_array_type") {
                uint64_t n = 1;
                for (uint64_t c : it->second.children)
                    n *= dies[c].count;
                return n * element_size(it->second.type);
            }
            type = it->second.type;
        }
        return 0;
    }
};

// Every variable of the port and the game that sits in memory a restore copies back
// (.data and .bss) and now holds a host pointer: an address above 4 GB, which no game
// memory ever has.
std::vector<std::string> captured_host_pointers() {
    std::vector<std::string> found;
    elf_view elf{read_file("/proc/self/exe")};
    debug_info info;
    char self[4096] = {};
    EXPECT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_TRUE(info.read(self)) << "readelf found no debug information in " << self;
    std::vector<std::pair<uint64_t, uint64_t>> captured;
    for (const char* n : {".data", ".bss"})
        if (const Elf64_Shdr* s = elf.find(n))
            captured.emplace_back(s->sh_addr, s->sh_addr + s->sh_size);
    for (uint64_t v : info.variables) {
        const debug_info::die& d = info.dies[v];
        if (!d.has_addr || d.unit.find("/tests/") != std::string::npos ||
            d.unit.rfind("tests/", 0) == 0)
            continue;
        bool inside = false;
        for (auto& [lo, hi] : captured)
            inside = inside || (d.addr >= lo && d.addr < hi);
        if (!inside)
            continue;
        const debug_info::die& decl = d.spec ? info.dies[d.spec] : d;
        std::vector<uint64_t> slots;
        info.pointers_in(d.type ? d.type : decl.type, 0, &slots);
        for (uint64_t o : slots) {
            uint64_t value;
            memcpy(&value, reinterpret_cast<const void*>(d.addr + o), sizeof value);
            if (value >> 32) {
                found.push_back((decl.name.empty() ? d.name : decl.name) + " (" + d.unit + ")");
                break;
            }
        }
    }
    return found;
}

bool captured_by_restore(const void* p) {
    host_section_t secs[16];
    int n = host_pe_sections(secs, 16);
    auto a = reinterpret_cast<uint64_t>(p);
    for (int i = 0; i < n; ++i)
        if (a >= secs[i].start && a < secs[i].start + secs[i].size)
            return true;
    return false;
}

} // namespace

// State the host holds must not be copied back by a restore: neither a pointer to host
// memory kept in .data/.bss nor a buffer of ours that the C library writes through.
TEST(ImageLayout, NoHostPointerLivesInTheSectionsARestoreCopiesBack) {
    JBX_ISOLATED({
        ASSERT_NE(aram_fake_buffer(nullptr), nullptr); // the ARAM stand-in maps its memory
        boot_stdout_line_buffered();
        printf("stdout buffered\n");
        EXPECT_FALSE(captured_by_restore(stdout->_IO_buf_base))
            << "standard output's buffer lies in memory a restore copies back";
        std::vector<std::string> found = captured_host_pointers();
        std::string list;
        for (const std::string& f : found)
            list += "  " + f + "\n";
        EXPECT_TRUE(found.empty()) << "host pointers in .data/.bss:\n" << list;
    });
}
