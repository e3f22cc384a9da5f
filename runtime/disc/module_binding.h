// Module binding: the synthetic module images of the disc-file layer bound to the
// modules compiled into the program, and the placeholder for absent modules.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// The module image header as the game's module loader reads it (host byte order).
struct OSModuleHeader {
    uint32_t id; // 0x00
    uint32_t reserved_04;
    uint64_t link_next;           // 0x08
    uint64_t link_prev;           // 0x10
    uint32_t section_count;       // 0x18
    uint32_t section_info_offset; // 0x1C
    uint32_t name_offset;         // 0x20
    uint32_t name_size;           // 0x24
    uint32_t version;             // 0x28
    uint32_t reserved_2c;
    uint32_t bss_size;   // 0x30
    uint32_t rel_offset; // 0x34
    uint32_t imp_offset; // 0x38
    uint32_t reserved_3c;
    uint8_t prolog_section;     // 0x40
    uint8_t epilog_section;     // 0x41
    uint8_t unresolved_section; // 0x42
    uint8_t reserved_43;
    uint32_t prolog;     // 0x44: routine address (the image lies below 4 GB)
    uint32_t epilog;     // 0x48
    uint32_t unresolved; // 0x4C
    uint8_t reserved_50[16];
};

enum : uint32_t {
    MODULE_ID_BASE = 0xD11C0000u,
    MODULE_ID_MINIGAME = 0xD11C0007u,
};

enum { MGSTUB_MODULE_NAME_BYTES = 64 };
extern char mgstub_module_name[MGSTUB_MODULE_NAME_BYTES];
extern int32_t mgstub_placeholder_active;
extern int32_t mgstub_skipped;
extern int32_t dllstub_test_overlay;

int32_t OSLink(OSModuleHeader* module, void* bss);
int32_t OSUnlink(OSModuleHeader* module);

int32_t mgstub_prolog(void);
int32_t mgstub_epilog(void);
void mgstub_process(void);
void mgstub_skip_to_supported(void);
int32_t mgstub_skipped_take(void);
bool mgstub_overlay_supported(int32_t overlay);

// What the placeholder and the module test lever ask of the game's overlay system,
// which installs these when the program starts. Without them the placeholder has no
// screen to go back to and the lever finds no overlay.
struct module_overlay_hooks {
    int32_t count;            // rows of the overlay table
    int32_t (*current)(void); // -1 before the first overlay
    int32_t (*pending)(void); // -1 when no switch is pending
    int32_t (*history_depth)(void);
    void (*history_set_depth)(int32_t depth);
    int32_t (*history_overlay)(int32_t levels); // -1 when no entry lies there
    void (*history_change)(int32_t levels, int32_t overlay, int32_t event, uint32_t status);
    void (*call)(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
    void (*jump)(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
    void (*return_levels)(int16_t levels, int16_t unload);
};
void module_set_overlay_hooks(const module_overlay_hooks* hooks);

void dllstub_test_start(void);
// The overlay a JBX_TEST_LOAD_DLL name calls; -1 for an unknown name, -2 for one that
// is too long (ignored).
int32_t dllstub_test_overlay_for(const char* wanted);
bool dllstub_test_name(const char* wanted, char* name);
void dllstub_test_process(void);
}

static_assert(sizeof(OSModuleHeader) == 96);
static_assert(offsetof(OSModuleHeader, link_next) == 0x08);
static_assert(offsetof(OSModuleHeader, section_count) == 0x18);
static_assert(offsetof(OSModuleHeader, bss_size) == 0x30);
static_assert(offsetof(OSModuleHeader, prolog_section) == 0x40);
static_assert(offsetof(OSModuleHeader, prolog) == 0x44);
static_assert(offsetof(OSModuleHeader, epilog) == 0x48);
static_assert(offsetof(OSModuleHeader, unresolved) == 0x4C);
