// What the engine asks of a renderer; the null one records each call by name.
#pragma once

#include "ui/rml/dictionary.h"

#include <map>

namespace Rml {

enum class ClipMaskOperation { Set, SetInverse, Intersect };
enum class BlendMode { Blend, Replace };

class RenderInterface {
public:
    RenderInterface();
    RenderInterface(const RenderInterface&) = delete;
    RenderInterface& operator=(const RenderInterface&) = delete;
    virtual ~RenderInterface();
    virtual CompiledGeometryHandle CompileGeometry(Span<const Vertex> vertices, Span<const int> indices) = 0;
    virtual void RenderGeometry(CompiledGeometryHandle geometry, Vector2f translation, TextureHandle texture) = 0;
    virtual void ReleaseGeometry(CompiledGeometryHandle geometry) = 0;
    virtual TextureHandle LoadTexture(Vector2i& texture_dimensions, const String& source) = 0;
    virtual TextureHandle GenerateTexture(Span<const byte> source, Vector2i source_dimensions) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;
    virtual void EnableScissorRegion(bool enable) = 0;
    virtual void SetScissorRegion(Rectanglei region) = 0;
    virtual void EnableClipMask(bool enable);
    virtual void RenderToClipMask(ClipMaskOperation operation, CompiledGeometryHandle geometry, Vector2f translation);
    virtual void SetTransform(const Matrix4f* transform);
    virtual LayerHandle PushLayer();
    virtual void CompositeLayers(LayerHandle source, LayerHandle destination, BlendMode blend_mode,
                                 Span<const CompiledFilterHandle> filters);
    virtual void PopLayer();
    virtual TextureHandle SaveLayerAsTexture();
    virtual CompiledFilterHandle SaveLayerAsMaskImage();
    virtual CompiledFilterHandle CompileFilter(const String& name, const Dictionary& parameters);
    virtual void ReleaseFilter(CompiledFilterHandle filter);
    virtual CompiledShaderHandle CompileShader(const String& name, const Dictionary& parameters);
    virtual void RenderShader(CompiledShaderHandle shader, CompiledGeometryHandle geometry, Vector2f translation,
                              TextureHandle texture);
    virtual void ReleaseShader(CompiledShaderHandle shader);
};

class NullRenderInterface : public RenderInterface {
public:
    CompiledGeometryHandle CompileGeometry(Span<const Vertex> vertices, Span<const int> indices) override;
    void RenderGeometry(CompiledGeometryHandle geometry, Vector2f translation, TextureHandle texture) override;
    void ReleaseGeometry(CompiledGeometryHandle geometry) override;
    TextureHandle LoadTexture(Vector2i& texture_dimensions, const String& source) override;
    TextureHandle GenerateTexture(Span<const byte> source, Vector2i source_dimensions) override;
    void ReleaseTexture(TextureHandle texture) override;
    void EnableScissorRegion(bool enable) override;
    void SetScissorRegion(Rectanglei region) override;
    void EnableClipMask(bool enable) override;
    void RenderToClipMask(ClipMaskOperation operation, CompiledGeometryHandle geometry, Vector2f translation) override;
    void SetTransform(const Matrix4f* transform) override;
    LayerHandle PushLayer() override;
    void CompositeLayers(LayerHandle source, LayerHandle destination, BlendMode blend_mode,
                         Span<const CompiledFilterHandle> filters) override;
    void PopLayer() override;
    TextureHandle SaveLayerAsTexture() override;
    CompiledFilterHandle SaveLayerAsMaskImage() override;
    CompiledFilterHandle CompileFilter(const String& name, const Dictionary& parameters) override;
    void ReleaseFilter(CompiledFilterHandle filter) override;
    CompiledShaderHandle CompileShader(const String& name, const Dictionary& parameters) override;
    void RenderShader(CompiledShaderHandle shader, CompiledGeometryHandle geometry, Vector2f translation,
                      TextureHandle texture) override;
    void ReleaseShader(CompiledShaderHandle shader) override;

    StringList calls; // one entry a call: the function's name
    struct Geometry {
        Vector<Vertex> vertices;
        Vector<int> indices;
    };
    struct Texture {
        Vector<byte> data;
        Vector2i dimensions;
    };
    struct Draw {
        CompiledGeometryHandle geometry;
        Vector2f translation;
        TextureHandle texture;
    };
    struct Composite {
        LayerHandle source, destination;
        BlendMode blend_mode;
        Vector<CompiledFilterHandle> filters;
    };
    std::map<CompiledGeometryHandle, Geometry> geometry;   // compiled and not yet released
    std::map<TextureHandle, Texture> generated;            // from GenerateTexture
    Vector<Draw> draws;                                    // every RenderGeometry, in order
    Vector<Composite> composites;                          // every CompositeLayers, in order
    Vector<Rectanglei> scissors;                           // every SetScissorRegion, in order
    // Sources "jbxtex://NAME" answered with a texture of these dimensions; others do not load.
    std::map<String, Vector2i> providers;
    Vector<std::pair<String, Dictionary>> compiled_shaders, compiled_filters; // name and parameters

private:
    uintptr_t Next(const char* call);
    uintptr_t next_handle_ = 0;
};

} // namespace Rml
