// The UI engine's renderer over the frame pipeline: every call records passes, pushes and
// UI draws into the frame being built; the render worker replays them later. The result
// is the UI target, over transparent black or, in backdrop mode, over the game picture.
#pragma once

#include "graphics/gpu/gpu.h"
#include "graphics/rmlui/draw_command.h"
#include "graphics/webgpu/wgpu.h"
#include "ui/rml/render_interface.h"

#include <array>
#include <cstdint>
#include <vector>

namespace prism::rmlui {

class WebGPURenderInterface : public Rml::RenderInterface {
  public:
    WebGPURenderInterface();
    ~WebGPURenderInterface() override;

    Rml::CompiledGeometryHandle CompileGeometry(Rml::Span<const Rml::Vertex> vertices,
                                                Rml::Span<const int> indices) override;
    void RenderGeometry(Rml::CompiledGeometryHandle geometry, Rml::Vector2f translation,
                        Rml::TextureHandle texture) override;
    void ReleaseGeometry(Rml::CompiledGeometryHandle geometry) override;
    Rml::TextureHandle LoadTexture(Rml::Vector2i& dimensions, const Rml::String& source) override;
    Rml::TextureHandle GenerateTexture(Rml::Span<const Rml::byte> source,
                                       Rml::Vector2i dimensions) override;
    void ReleaseTexture(Rml::TextureHandle texture) override;
    void EnableScissorRegion(bool enable) override;
    void SetScissorRegion(Rml::Rectanglei region) override;
    void EnableClipMask(bool enable) override;
    void RenderToClipMask(Rml::ClipMaskOperation operation, Rml::CompiledGeometryHandle geometry,
                          Rml::Vector2f translation) override;
    void SetTransform(const Rml::Matrix4f* transform) override;
    Rml::LayerHandle PushLayer() override;
    void CompositeLayers(Rml::LayerHandle source, Rml::LayerHandle destination,
                         Rml::BlendMode blend_mode,
                         Rml::Span<const Rml::CompiledFilterHandle> filters) override;
    void PopLayer() override;
    Rml::TextureHandle SaveLayerAsTexture() override;
    Rml::CompiledFilterHandle SaveLayerAsMaskImage() override;
    Rml::CompiledFilterHandle CompileFilter(const Rml::String& name,
                                            const Rml::Dictionary& parameters) override;
    void ReleaseFilter(Rml::CompiledFilterHandle filter) override;
    Rml::CompiledShaderHandle CompileShader(const Rml::String& name,
                                            const Rml::Dictionary& parameters) override;
    void RenderShader(Rml::CompiledShaderHandle shader, Rml::CompiledGeometryHandle geometry,
                      Rml::Vector2f translation, Rml::TextureHandle texture) override;
    void ReleaseShader(Rml::CompiledShaderHandle shader) override;

    // The back-end core's calls.
    void set_context_size(int32_t width, int32_t height);
    // Once, at start-up: the surface's colour format, the gamma it implies and the white
    // texture.
    void set_color_format(WGPUTextureFormat format);
    // Layer 0 becomes the UI target; in backdrop mode the first draw copies the present
    // source into it. Nothing is recorded until something draws.
    void begin_frame(const gpu::RenderTexture& ui_target, const gpu::RenderTexture& present_source,
                     bool backdrop);
    // True when anything was drawn this frame.
    bool end_frame();
    float gamma() const { return gamma_; }
    // Whether the window-sized targets of filters and mask images have been made.
    bool holds_postprocess_layers() const {
        return postprocess_a_.view || postprocess_b_.view || scratch_.view || blend_mask_.view;
    }
    // The texture behind a layer handle (null for none): layers keep theirs across frames.
    wgpu::Texture layer_texture(uint64_t handle) const {
        return handle < layers_.size() ? layers_[handle].texture : wgpu::Texture();
    }

    enum FilterType : uint32_t {
        FILTER_OPACITY = 0,
        FILTER_BLUR = 1,
        FILTER_DROP_SHADOW = 2,
        FILTER_COLOR_MATRIX = 3,
        FILTER_MASK = 4,
    };
    // The records behind the engine's handles.
    struct Filter {
        uint32_t type = FILTER_OPACITY;
        float value = 1;
        float sigma = 0;
        float offset[2] = {};
        uint8_t color[4] = {0, 0, 0, 255};
        float matrix[16] = {};
    };
    struct Texture {
        wgpu::TextureView view;
        wgpu::Texture texture;
        std::vector<uint8_t> pending;
        uint32_t width = 0, height = 0, layers = 1;
        uint32_t bytes_per_row = 0;
        bool uploaded = false;
        // The bind group id, good while the cache's generation has not moved.
        uint64_t group = 0;
        uint64_t group_generation = UINT64_MAX;
    };

  private:
    struct Geometry {
        std::vector<Rml::Vertex> vertices;
        std::vector<int> indices;
    };
    struct Layer {
        wgpu::Texture texture;
        wgpu::TextureView view;
        uint32_t width = 0, height = 0, layers = 1;
        uint64_t group = 0;
        uint64_t group_generation = UINT64_MAX;
    };
    struct Region {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const Region&) const = default;
    };
    struct TexCoordLimits {
        float min[2], max[2];
    };
    enum class Target { A, B };

    // Passes and state (render_interface.cpp).
    void prepare_base_layer();
    void begin_layer_pass(uint64_t layer, WGPULoadOp color_load, const char* label,
                          bool clear_stencil);
    void begin_target_pass(const wgpu::TextureView& view, WGPULoadOp color_load,
                           const char* label);
    // Either kind: the clip stencil attached (cleared or loaded) or none.
    void begin_pass(const wgpu::TextureView& view, WGPULoadOp color_load, const char* label,
                    bool stencil, bool clear_stencil);
    void end_pass();
    void apply_scissor();
    // A region of the target as the scissor, clamped to the target.
    void set_region_scissor(const Region& region);
    bool resume(const char* label);
    static void create_texture(wgpu::Texture& texture, wgpu::TextureView& view, uint32_t width,
                               uint32_t height, uint32_t layers, WGPUTextureFormat format,
                               WGPUTextureUsage usage, const char* label);
    void ensure_layer(Layer& layer, const char* label);
    void ensure_postprocess_layers();
    void ensure_stencil();
    uint64_t pipeline(FragmentShader shader, uint32_t stencil_mode, uint32_t blend,
                      uint32_t write_mask);
    uint32_t draw_stencil_mode() const;
    // The scissor rectangle clamped to the context (all of it when off or inverted).
    Region clamped_scissor() const;
    void update_mvp();
    // Room in the frame for one draw's pushes; warns once a frame when there is none.
    bool has_room(uint64_t uniform_bytes, uint64_t vertex_bytes, uint64_t index_bytes);
    void draw_geometry(const Geometry& geometry, Rml::Vector2f translation, Texture* texture,
                       uint64_t pipeline_id);
    // Pushes the Uniforms block, `block` (whose group then is group 1) and the geometry,
    // and appends an indexed draw; `texture` is uploaded first when it needs to be.
    void draw_indexed(const Geometry& geometry, Rml::Vector2f translation, uint64_t pipeline_id,
                      uint64_t group1, const GradientUniforms* block, Texture* texture);
    // A full-screen triangle sampling `source`; group 2 is a block at `block_offset`
    // (when `block` is set) or a second texture group (when non-zero).
    void draw_fullscreen(uint64_t pipeline_id, uint64_t source_group, bool block,
                         uint32_t block_offset, uint64_t texture_group2 = 0);
    uint64_t layer_group(Layer& layer);
    void upload(Texture& texture);

    // Layers and compositing (render_interface_layers.cpp).
    void ensure_clip_quad();

    // Filters and shaders (render_interface_filters.cpp).
    Target apply_filters(const std::vector<const Filter*>& filters);
    void blur(float sigma, Layer& buffer, Layer& scratch);
    TexCoordLimits tex_coord_limits(const Region& region) const;
    uint32_t push_block(const void* data, uint32_t size);

    Texture* make_texture(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height);

    WGPUTextureFormat color_format_ = WGPUTextureFormat_Undefined;
    wgpu::TextureView game_picture_;
    wgpu::Texture stencil_texture_;
    wgpu::TextureView stencil_view_;
    uint32_t stencil_width_ = 0, stencil_height_ = 1, stencil_layers_ = 1;
    uint32_t target_width_ = 0, target_height_ = 1, target_layers_ = 1;
    gfx::Viewport target_viewport_;
    Texture* white_ = nullptr;
    Geometry* clip_quad_ = nullptr;
    int32_t clip_quad_width_ = 0, clip_quad_height_ = 0;
    std::vector<Layer> layers_;
    Layer postprocess_a_, postprocess_b_, scratch_, blend_mask_;
    std::vector<uint64_t> layer_stack_;
    uint64_t current_layer_ = 0;
    uint64_t layers_in_use_ = 1;
    bool backdrop_ = false;
    int32_t context_width_ = 0, context_height_ = 0;
    float transform_[16];
    float mvp_[16];
    Region scissor_;
    float gamma_ = 1.0f;
    bool scissor_enabled_ = false;
    bool clip_mask_enabled_ = false;
    bool frame_active_ = false;
    bool pass_open_ = false;
    bool base_prepared_ = false;
    uint32_t stencil_reference_ = 0;
    bool room_warned_ = false;
    // Pipeline ids by [variant][stencil mode][blend][write mask != 0]; 0 = not looked up.
    std::array<uint64_t, 10 * 5 * 2 * 2> pipelines_{};
};

} // namespace prism::rmlui
