#include "tests/data/sample_bytes.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/block_allocator.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <sstream>

jbx::archive::Bytes sample_bytes(size_t size, uint32_t seed) {
    static const char* words[] = {"board ", "star ", "coin ", "capsule ", "dice ", "space "};
    jbx::archive::Bytes out;
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        uint32_t pick = (x >> 16) % 10;
        if (pick < 6) {
            for (const char* w = words[pick]; *w && out.size() < size; ++w)
                out.push_back(static_cast<uint8_t>(*w));
        } else if (pick < 8) {
            for (int k = 0; k < 20 && out.size() < size; ++k)
                out.push_back(static_cast<uint8_t>(pick));
        } else {
            out.push_back(static_cast<uint8_t>(x >> 8));
        }
    }
    return out;
}

int count_lines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        n += line.find(needle) != std::string::npos;
    return n;
}

bool holds(void* buf, const jbx::archive::Bytes& want) {
    return buf && static_cast<size_t>(KyMemBodySizeGet(buf)) >= want.size() &&
           jbx::archive::Bytes(static_cast<uint8_t*>(buf),
                               static_cast<uint8_t*>(buf) + want.size()) == want;
}

void data_heaps_init() {
    static bool done = false;
    if (!done)
        game_heaps_setup();
    done = true;
}
