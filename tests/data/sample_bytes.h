// Synthetic plain bytes and check helpers shared by the data tests and the benchmark.
#pragma once

#include "tools/archive/archive_encode.h"

#include <cstdint>
#include <string>

// Plain bytes of a given length: board-like words, runs and some noise.
jbx::archive::Bytes sample_bytes(size_t size, uint32_t seed);

// Counts the lines of text that contain needle.
int count_lines(const std::string& text, const std::string& needle);

// A data number.
inline uint32_t data_num(uint32_t dir, uint32_t file) {
    return dir << 16 | file;
}

// True when buf is a heap block whose body starts with want.
bool holds(void* buf, const jbx::archive::Bytes& want);

// Makes the game heaps once per process (decodes of zlib data allocate from them).
void data_heaps_init();
