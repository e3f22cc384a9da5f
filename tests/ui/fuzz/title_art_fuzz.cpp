// The title archive as the user's disc gives it: entries 20, 19 and 21, then the two
// bitmap lookups in each.
#include "ui/screens/title_art.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::FILE* archive = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!archive)
        return 0;
    jbx::ui::title_art_images images;
    jbx::ui::title_art_scan(archive, "title.bin", images);
    std::fclose(archive);
    return 0;
}
