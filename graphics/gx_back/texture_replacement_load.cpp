// Loading the winning registration of a key into a GPU texture: from the host's bytes,
// a scanned file or a file the host reads, with separate mip files gathered, under the
// loaded cache's byte budget. Runs with the module mutex held.
#include "graphics/frame/frame_device.h"
#include "graphics/gx_back/image_files.h"
#include "graphics/gx_back/texture_replacement_state.h"

#include <system_error>

namespace prism::texture {
namespace {
const LogModule& Log = ReplacementLog;

bool is_bc(WGPUTextureFormat f) {
    return f >= WGPUTextureFormat_BC1RGBAUnorm && f <= WGPUTextureFormat_BC7RGBAUnormSrgb;
}
bool is_astc(WGPUTextureFormat f) {
    return f >= WGPUTextureFormat_ASTC4x4Unorm && f <= WGPUTextureFormat_ASTC12x12UnormSrgb;
}

uint32_t device_dimension_limit() {
    const gfx::TextureDevice& dev = gfx::texture_device();
    return dev.device && dev.caps.max_dimension ? dev.caps.max_dimension : gfx::kMaxImageDimension;
}

bool within_device_limit(const std::string& label, uint32_t width, uint32_t height) {
    const uint32_t limit = device_dimension_limit();
    if (width <= limit && height <= limit)
        return true;
    Log.warn("texture_replacement: failed to load texture {} because {}x{} exceeds the device "
             "limit {}",
             label, width, height, limit);
    return false;
}

bool block_aligned(const std::string& label, WGPUTextureFormat format, uint32_t width,
                   uint32_t height) {
    if (gfx::is_block_aligned(format, width, height))
        return true;
    const gfx::FormatBlockInfo b = gfx::format_block_info(format);
    Log.warn("texture_replacement: failed to load texture {} because {}x{} is not aligned to "
             "{}x{} texel blocks for format {}",
             label, width, height, b.blockWidth, b.blockHeight, static_cast<uint32_t>(format));
    return false;
}

gfx::TextureHandle load_in_memory(const Registration& r) {
    if (r.size == 0 || r.width == 0 || r.height == 0 || r.mip_count == 0)
        return nullptr;
    const std::string label = registration_label(r);
    // Indices would make an integer texture, which the texture bind group cannot sample.
    if (gfx::is_palette_format(r.format)) {
        Log.warn("texture_replacement: failed to load texture {} because indexed formats cannot "
                 "be sampled",
                 label);
        return nullptr;
    }
    if (!within_device_limit(label, r.width, r.height))
        return nullptr;
    const gfx::TextureDevice& dev = gfx::texture_device();
    if (gfx::gx_format_info(r.format).layout == gfx::TexelLayout::None ||
        gfx::gx_format_info(r.format).layout == gfx::TexelLayout::CopyOnly)
        return nullptr;
    if (!block_aligned(label, gfx::gpu_format(r.format, dev.caps), r.width, r.height))
        return nullptr;
    gfx::TextureHandle t = gfx::new_static_texture_2d(r.width, r.height, r.mip_count, r.format,
                                                      {r.data, r.size}, false, label.c_str());
    if (t)
        t->isReplacement = true;
    return t;
}

struct ImageSource {
    const Registration& r;
    std::string text; // what messages name the file by

    std::optional<gfx::DecodedImage> read(const std::string& file) const {
        if (r.kind == kScannedFile)
            return gfx::load_image_file(file);
        std::vector<uint8_t> bytes;
        if (!r.reader.read(r.reader.user, file.c_str(), bytes))
            return std::nullopt;
        return gfx::decode_image(file, bytes);
    }
    // Whether a mip file is there to be read; a reader that cannot read it says no.
    std::optional<gfx::DecodedImage> read_mip(const std::string& file, bool& present) const {
        if (r.kind == kScannedFile) {
            std::error_code ec;
            present = std::filesystem::is_regular_file(file, ec);
            return present ? gfx::load_image_file(file) : std::nullopt;
        }
        std::vector<uint8_t> bytes;
        present = r.reader.read(r.reader.user, file.c_str(), bytes);
        return present ? gfx::decode_image(file, bytes) : std::nullopt;
    }
    std::string mip_name(uint32_t level) const {
        if (r.kind == kScannedFile) {
            const std::filesystem::path p = r.path;
            std::filesystem::path mip = p;
            mip.replace_filename(
                fmt::format("{}_mip{}{}", p.stem().string(), level, p.extension().string()));
            return mip.string();
        }
        const std::string& f = r.file;
        const size_t slash = f.rfind('/');
        const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
        const size_t dot = f.rfind('.');
        const size_t stem_end = dot == std::string::npos || dot < name_start ? f.size() : dot;
        return fmt::format("{}_mip{}{}", f.substr(0, stem_end), level, f.substr(stem_end));
    }
};

// Levels from separate files next to a one-level base image, until one is missing or
// does not fit.
std::vector<std::vector<uint8_t>> gather_mips(const ImageSource& src,
                                              const gfx::DecodedImage& base) {
    std::vector<std::vector<uint8_t>> levels;
    // Past the 1x1 level a file would make more levels than the texture can have.
    const uint32_t chain = gfx::max_mip_count(base.width, base.height);
    for (uint32_t level = 1; level < chain; ++level) {
        const std::string name = src.mip_name(level);
        bool present = false;
        std::optional<gfx::DecodedImage> mip = src.read_mip(name, present);
        if (!present)
            break;
        if (!mip) {
            Log.warn("texture_replacement: could not load mip {}", name);
            break;
        }
        const uint32_t w = gfx::level_size(base.width, level),
                       h = gfx::level_size(base.height, level);
        if (mip->format != base.format || mip->width != w || mip->height != h) {
            Log.warn("texture_replacement: expected {}x{} for mip {}, got {}x{}", w, h, name,
                     mip->width, mip->height);
            break;
        }
        if (mip->mipCount > 1) {
            const uint64_t first = gfx::texture_upload_size(mip->format, w, h, 1);
            if (mip->data.size() < first) {
                Log.warn("texture_replacement: could not slice first mip {}", name);
                break;
            }
            mip->data.resize(first);
        }
        levels.push_back(std::move(mip->data));
    }
    return levels;
}

gfx::TextureHandle create_file_texture(const Registration& r, const gfx::DecodedImage& image,
                                       uint32_t mips, std::span<const uint8_t> bytes) {
    const gfx::TextureDevice& dev = gfx::texture_device();
    const std::string label = r.name.empty() ? fmt::format("TextureReplacement {}", r.id) : r.name;
    auto t = std::make_shared<gfx::TextureRef>();
    if (dev.device) {
        gfx::DeviceContextScope context;
        const std::string view_label = fmt::format("{} view", label);
        WGPUTextureDescriptor d = WGPU_TEXTURE_DESCRIPTOR_INIT;
        d.label = {label.data(), label.size()};
        d.usage =
            WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding | dev.static_usage_extra;
        d.dimension = WGPUTextureDimension_2D;
        d.size = {image.width, image.height, 1};
        d.format = image.format;
        d.mipLevelCount = mips;
        d.sampleCount = 1;
        t->texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(dev.device, &d));
        if (!t->texture)
            return nullptr;
        WGPUTextureViewDescriptor v = WGPU_TEXTURE_VIEW_DESCRIPTOR_INIT;
        v.label = {view_label.data(), view_label.size()};
        v.format = image.format;
        v.dimension = WGPUTextureViewDimension_2D;
        v.baseMipLevel = 0;
        v.mipLevelCount = mips;
        v.baseArrayLayer = 0;
        v.arrayLayerCount = 1;
        v.aspect = WGPUTextureAspect_All;
        t->sampleView = wgpu::TextureView::Acquire(wgpuTextureCreateView(t->texture.Get(), &v));
    }
    t->width = image.width;
    t->height = image.height;
    t->depthOrArrayLayers = 1;
    t->format = image.format;
    t->mipCount = mips;
    t->gxFormat = gfx::GX_TF_NONE;
    t->isReplacement = true;
    gfx::write_texture(*t, {bytes.data(), bytes.size()});
    return t;
}

gfx::TextureHandle load_file(const Registration& r) {
    const ImageSource src{r, source_text(r)};
    const std::optional<gfx::DecodedImage> base =
        src.read(r.kind == kScannedFile ? r.path.string() : r.file);
    if (!base) {
        Log.warn("texture_replacement: failed to load texture {}", src.text);
        return nullptr;
    }
    const gfx::TextureDevice& dev = gfx::texture_device();
    if ((is_bc(base->format) && !dev.caps.bc) || (is_astc(base->format) && !dev.caps.astc)) {
        Log.warn("texture_replacement: failed to load texture {} due to unsupported format: {}",
                 src.text, static_cast<uint32_t>(base->format));
        return nullptr;
    }
    if (!block_aligned(src.text, base->format, base->width, base->height) ||
        !within_device_limit(src.text, base->width, base->height))
        return nullptr;

    if (base->mipCount >= 2)
        return create_file_texture(r, *base, base->mipCount, base->data);
    const std::vector<std::vector<uint8_t>> levels = gather_mips(src, *base);
    if (levels.empty())
        return create_file_texture(r, *base, 1, base->data);
    const uint32_t mips = static_cast<uint32_t>(levels.size()) + 1;
    const uint64_t need = gfx::texture_upload_size(base->format, base->width, base->height, mips);
    std::vector<uint8_t> chain;
    chain.reserve(need);
    const auto append = [&](const std::vector<uint8_t>& bytes) {
        if (bytes.size() > need - chain.size())
            return false;
        chain.insert(chain.end(), bytes.begin(), bytes.end());
        return true;
    };
    if (!append(base->data))
        return nullptr;
    for (const std::vector<uint8_t>& level : levels)
        if (!append(level))
            return nullptr;
    if (chain.size() != need)
        return nullptr;
    return create_file_texture(r, *base, mips, chain);
}

} // namespace

std::optional<gfx::TextureHandle> load_replacement(const ReplacementKey& key) {
    ModuleState& s = module_state();
    const auto entry = s.registry.find(key);
    if (entry == s.registry.end())
        return std::nullopt;
    const Registration* winner = winning_registration(entry->second);
    if (!winner)
        return std::nullopt;
    if (const auto hit = s.loaded.find(key);
        hit != s.loaded.end() && hit->second.registration_id == winner->id) {
        s.recency.splice(s.recency.begin(), s.recency, hit->second.recency);
        return hit->second.texture;
    }
    evict_loaded_locked(key);
    if (s.failed.contains(winner->id))
        return std::nullopt;

    const uint64_t id = winner->id;
    const gfx::TextureHandle t =
        winner->kind == kInMemory ? load_in_memory(*winner) : load_file(*winner);
    if (!t) {
        s.failed.insert(id);
        return std::nullopt;
    }
    const uint64_t bytes = gfx::texture_upload_size(static_cast<WGPUTextureFormat>(t->format),
                                                    t->width, t->height, t->mipCount);
    s.recency.push_front(key);
    s.loaded[key] = LoadedReplacement{t, id, bytes, s.recency.begin()};
    s.loaded_bytes += bytes;
    while (s.loaded_bytes > s.budget && !s.recency.empty())
        evict_loaded_locked(s.recency.back());
    return t;
}

} // namespace prism::texture
