// The program's own function symbols, loaded once from its ELF file into memory
// outside the game's reach, so that lookups need no allocation (the crash handler
// uses them from a signal handler).
#pragma once

#include <cstddef>
#include <cstdint>

struct symbol_hit {
    const char* name; // demangled where possible; static storage of the table
    uintptr_t offset; // address - symbol start
};

// Loads the table unless already loaded; false when the file or its symbols cannot be read.
bool symbol_table_load(void);
bool symbol_table_ready(void);
// Looks up an address of the program image; false when no symbol covers it.
bool symbol_table_find(uintptr_t addr, symbol_hit* hit);
// The program image's base and size (0 when unknown).
void symbol_table_image(uintptr_t* base, size_t* size);
