// DDS decoding over any bytes: the input is copied to a buffer of exactly its size, so a
// read past it is caught, and every image holds exactly the bytes its levels take.
#include "graphics/gx_back/image_files.h"
#include "graphics/gx_back/texture_formats.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const auto image = prism::gfx::decode_dds(bytes);
    if (image &&
        (image->width == 0 || image->height == 0 || image->width > prism::gfx::kMaxImageDimension ||
         image->height > prism::gfx::kMaxImageDimension ||
         image->data.size() != prism::gfx::texture_upload_size(image->format, image->width,
                                                               image->height, image->mipCount))) {
        fprintf(stderr, "dds_decode: image of the wrong size\n");
        abort();
    }
    return 0;
}
