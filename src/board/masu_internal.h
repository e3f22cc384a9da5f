// What the space files share among themselves.
#pragma once

#include <cstdint>

// True when the space file bytes hold a header and every entry with its links, at most
// 255 spaces, at most five links each, every link inside the file; else logs why.
bool tq_masu_file_check(const uint8_t* file, uint32_t size, uint32_t dataNum);
void tq_masu_hooks_clear(void);
