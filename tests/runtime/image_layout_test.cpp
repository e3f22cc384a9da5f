// The program and test images: placed low, with no dynamic relocation inside the
// memory that save states copy back in place.
#include "runtime/host.h"
#include "tests/support/test_process.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <map>
#include <string>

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
#if defined(__SANITIZE_ADDRESS__)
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
    bool data_covered = false;
    for (int i = 0; i < n; ++i) {
        uint64_t lo = secs[i].start, hi = secs[i].start + secs[i].size;
        EXPECT_GT(secs[i].size, 0u);
        for (const Elf64_Shdr* s : {hdat, hbss, got}) {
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
