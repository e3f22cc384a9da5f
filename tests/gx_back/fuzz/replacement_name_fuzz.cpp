// Replacement file names over any text: a parsed key is described without fault, and
// its dump file name parses back to it.
#include "graphics/gx_back/texture_replacement_state.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const auto key = prism::texture::parse_replacement_name(name);
    if (!key)
        return 0;
    (void)prism::texture::describe_key(*key);
    if (prism::texture::parse_replacement_name(prism::texture::dump_file_name(*key)) != key) {
        fprintf(stderr, "replacement_name: the dump name of %.*s does not parse back\n",
                static_cast<int>(size), reinterpret_cast<const char*>(data));
        abort();
    }
    return 0;
}
