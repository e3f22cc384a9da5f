// PNG decoding over any bytes: nothing, or RGBA8 rows of exactly the header's size.
// Headers claiming more than 1024 texels a side are skipped: they only cost the
// fuzzer time allocating the image.
#include "graphics/gx_back/image_files.h"
#include "graphics/log.h"
#include "runtime/host/big_endian.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
void quiet(uint32_t, const char*, const char*, size_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::set_log_callback(quiet);
    if (size >= 24 && (jbx_be32(data + 16) > 1024 || jbx_be32(data + 20) > 1024))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    const auto image = prism::gfx::decode_png(bytes);
    if (image && (image->format != WGPUTextureFormat_RGBA8Unorm || image->mipCount != 1 ||
                  image->data.size() != uint64_t{image->width} * image->height * 4)) {
        fprintf(stderr, "png_decode: image of the wrong size\n");
        abort();
    }
    return 0;
}
