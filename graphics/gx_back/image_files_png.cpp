// PNG through libpng: any PNG read as 8-bit RGBA, 8-bit grey written. libpng reports
// errors by longjmp, so every function that calls it holds only plain data (nothing
// with a destructor lives across a setjmp); the C++ side allocates and logs around them.
#include "graphics/gx_back/image_files.h"

#include "graphics/log.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace prism::gfx {
namespace {

constexpr LogModule Log("prism::gfx::png");

// Ancillary chunks (text, profiles) larger than this are an error, not an allocation.
constexpr png_alloc_size_t kChunkMallocMax = 8u << 20;

enum PngStatus { kPngOk, kPngNoReadStruct, kPngNoInfoStruct, kPngError, kPngNoHeader };

struct PngReader {
    const uint8_t* data;
    size_t size;
    size_t position;
    png_structp png;
    png_infop info;
    uint32_t width, height;
    size_t row_bytes;
};

void png_error_jump(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void png_warning_ignored(png_structp, png_const_charp) {}

void png_read_bytes(png_structp png, png_bytep out, png_size_t count) {
    PngReader* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > r->size - r->position)
        png_error(png, "unexpected end of data");
    std::memcpy(out, r->data + r->position, count);
    r->position += count;
}

// Creates the structures, reads the header and sets the RGBA8 transforms.
PngStatus png_begin_read(PngReader* r, uint32_t limit) {
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r, png_error_jump, png_warning_ignored);
    if (!r->png)
        return kPngNoReadStruct;
    r->info = png_create_info_struct(r->png);
    if (!r->info)
        return kPngNoInfoStruct;
    if (setjmp(png_jmpbuf(r->png)))
        return kPngError;
    png_set_user_limits(r->png, limit, limit);
    png_set_chunk_malloc_max(r->png, kChunkMallocMax);
    png_set_read_fn(r->png, r, png_read_bytes);
    png_read_info(r->png, r->info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    if (!png_get_IHDR(r->png, r->info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr))
        return kPngNoHeader;
    png_set_gray_to_rgb(r->png);
    png_set_expand(r->png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(r->png, r->info, PNG_INFO_tRNS))
        png_set_filler(r->png, 0xFF, PNG_FILLER_AFTER);
    png_set_strip_16(r->png);
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    r->width = width;
    r->height = height;
    r->row_bytes = png_get_rowbytes(r->png, r->info);
    if (r->row_bytes != size_t{width} * 4)
        return kPngError;
    return kPngOk;
}

// Reads every row into pixels; rows is room for one pointer a row.
PngStatus png_finish_read(PngReader* r, uint8_t* pixels, png_bytep* rows) {
    if (setjmp(png_jmpbuf(r->png)))
        return kPngError;
    for (uint32_t y = 0; y < r->height; ++y)
        rows[y] = pixels + size_t{y} * r->row_bytes;
    png_read_image(r->png, rows);
    png_read_end(r->png, nullptr);
    return kPngOk;
}

void png_end_read(PngReader* r) {
    if (r->png)
        png_destroy_read_struct(&r->png, r->info ? &r->info : nullptr, nullptr);
}

struct PngWriter {
    FILE* file;
    png_structp png;
    png_infop info;
};

void png_write_bytes(png_structp png, png_bytep data, png_size_t count) {
    PngWriter* w = static_cast<PngWriter*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, count, w->file) != count)
        png_error(png, "write failed");
}

void png_flush_file(png_structp png) {
    std::fflush(static_cast<PngWriter*>(png_get_io_ptr(png))->file);
}

PngStatus png_write_gray(PngWriter* w, const uint8_t* pixels, uint32_t width, uint32_t height,
                         png_bytep* rows) {
    w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w, png_error_jump, png_warning_ignored);
    if (!w->png)
        return kPngNoReadStruct;
    w->info = png_create_info_struct(w->png);
    if (!w->info)
        return kPngNoInfoStruct;
    if (setjmp(png_jmpbuf(w->png)))
        return kPngError;
    png_set_write_fn(w->png, w, png_write_bytes, png_flush_file);
    png_set_IHDR(w->png, w->info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(pixels) + size_t{y} * width;
    png_write_info(w->png, w->info);
    png_write_image(w->png, rows);
    png_write_end(w->png, nullptr);
    return kPngOk;
}

} // namespace

std::optional<DecodedImage> decode_png(std::span<const uint8_t> bytes) {
    PngReader r{bytes.data(), bytes.size(), 0, nullptr, nullptr, 0, 0, 0};
    PngStatus status = png_begin_read(&r, png_dimension_limit());
    std::optional<DecodedImage> image;
    if (status == kPngOk) {
        try {
            DecodedImage decoded;
            decoded.data.resize(r.row_bytes * r.height);
            std::vector<png_bytep> rows(r.height);
            status = png_finish_read(&r, decoded.data.data(), rows.data());
            if (status == kPngOk) {
                decoded.format = WGPUTextureFormat_RGBA8Unorm;
                decoded.width = r.width;
                decoded.height = r.height;
                decoded.mipCount = 1;
                image = std::move(decoded);
            }
        } catch (const std::bad_alloc&) {
            status = kPngError;
        }
    }
    png_end_read(&r);
    switch (status) {
    case kPngNoReadStruct:
        Log.error("png_create_read_struct failed");
        break;
    case kPngNoInfoStruct:
        Log.error("png_create_info_struct failed");
        break;
    case kPngNoHeader:
        Log.error("libpng unable to read IHDR");
        break;
    case kPngError:
        Log.error("libpng encountered an error");
        break;
    case kPngOk:
        break;
    }
    return image;
}

std::optional<DecodedImage> load_png_file(const std::filesystem::path& path) {
    const std::optional<std::vector<uint8_t>> bytes = read_file_bytes(path);
    if (!bytes) {
        Log.error("failed to open file: {}", path.string());
        return std::nullopt;
    }
    return decode_png(*bytes);
}

bool write_png_gray8(const std::filesystem::path& path, const uint8_t* pixels, uint32_t width,
                     uint32_t height) {
    if (!pixels || width == 0 || height == 0)
        return false;
    bool opened = false;
    PngStatus status = kPngError;
    const bool written = replace_file_with(path, [&](FILE* file) {
        opened = true;
        PngWriter w{file, nullptr, nullptr};
        try {
            std::vector<png_bytep> rows(height);
            status = png_write_gray(&w, pixels, width, height, rows.data());
        } catch (const std::bad_alloc&) {
        }
        if (w.png)
            png_destroy_write_struct(&w.png, w.info ? &w.info : nullptr);
        return status == kPngOk && std::ferror(file) == 0;
    }, false);
    if (!opened) {
        Log.error("write_png_gray8: failed to open {}", path.string());
        return false;
    }
    switch (status) {
    case kPngNoReadStruct:
        Log.error("png_create_write_struct failed");
        return false;
    case kPngNoInfoStruct:
        Log.error("png_create_info_struct failed");
        return false;
    case kPngOk:
        return written;
    default:
        Log.error("libpng encountered an error while writing {}", path.string());
        return false;
    }
}

} // namespace prism::gfx
