#include "ui/rml/render_interface.h"

namespace Rml {

RenderInterface::RenderInterface() = default;
RenderInterface::~RenderInterface() = default;
void RenderInterface::EnableClipMask(bool) {}
void RenderInterface::RenderToClipMask(ClipMaskOperation, CompiledGeometryHandle, Vector2f) {}
void RenderInterface::SetTransform(const Matrix4f*) {}
LayerHandle RenderInterface::PushLayer() { return 0; }
void RenderInterface::CompositeLayers(LayerHandle, LayerHandle, BlendMode, Span<const CompiledFilterHandle>) {}
void RenderInterface::PopLayer() {}
TextureHandle RenderInterface::SaveLayerAsTexture() { return 0; }
CompiledFilterHandle RenderInterface::SaveLayerAsMaskImage() { return 0; }
CompiledFilterHandle RenderInterface::CompileFilter(const String&, const Dictionary&) { return 0; }
void RenderInterface::ReleaseFilter(CompiledFilterHandle) {}
CompiledShaderHandle RenderInterface::CompileShader(const String&, const Dictionary&) { return 0; }
void RenderInterface::RenderShader(CompiledShaderHandle, CompiledGeometryHandle, Vector2f, TextureHandle) {}
void RenderInterface::ReleaseShader(CompiledShaderHandle) {}

uintptr_t NullRenderInterface::Next(const char* call) {
    calls.emplace_back(call);
    return ++next_handle_;
}

CompiledGeometryHandle NullRenderInterface::CompileGeometry(Span<const Vertex> vertices, Span<const int> indices) {
    CompiledGeometryHandle h = Next("CompileGeometry");
    geometry[h] = {Vector<Vertex>(vertices.begin(), vertices.end()), Vector<int>(indices.begin(), indices.end())};
    return h;
}
void NullRenderInterface::RenderGeometry(CompiledGeometryHandle h, Vector2f translation, TextureHandle texture) {
    calls.emplace_back("RenderGeometry");
    draws.push_back({h, translation, texture});
}
void NullRenderInterface::ReleaseGeometry(CompiledGeometryHandle h) {
    calls.emplace_back("ReleaseGeometry");
    geometry.erase(h);
}
TextureHandle NullRenderInterface::LoadTexture(Vector2i& dimensions, const String& source) {
    static const String scheme = "jbxtex://";
    auto it = source.starts_with(scheme) ? providers.find(source.substr(scheme.size())) : providers.end();
    calls.emplace_back("LoadTexture");
    if (it == providers.end())
        return 0;
    dimensions = it->second;
    return ++next_handle_;
}
TextureHandle NullRenderInterface::GenerateTexture(Span<const byte> source, Vector2i dimensions) {
    TextureHandle h = Next("GenerateTexture");
    generated[h] = {Vector<byte>(source.begin(), source.end()), dimensions};
    return h;
}
void NullRenderInterface::ReleaseTexture(TextureHandle) { calls.emplace_back("ReleaseTexture"); }
void NullRenderInterface::EnableScissorRegion(bool) { calls.emplace_back("EnableScissorRegion"); }
void NullRenderInterface::SetScissorRegion(Rectanglei region) {
    calls.emplace_back("SetScissorRegion");
    scissors.push_back(region);
}
void NullRenderInterface::EnableClipMask(bool) { calls.emplace_back("EnableClipMask"); }
void NullRenderInterface::RenderToClipMask(ClipMaskOperation, CompiledGeometryHandle, Vector2f) {
    calls.emplace_back("RenderToClipMask");
}
void NullRenderInterface::SetTransform(const Matrix4f*) { calls.emplace_back("SetTransform"); }
LayerHandle NullRenderInterface::PushLayer() { return Next("PushLayer"); }
void NullRenderInterface::CompositeLayers(LayerHandle source, LayerHandle destination, BlendMode blend_mode,
                                          Span<const CompiledFilterHandle> filters) {
    calls.emplace_back("CompositeLayers");
    composites.push_back({source, destination, blend_mode, Vector<CompiledFilterHandle>(filters.begin(), filters.end())});
}
void NullRenderInterface::PopLayer() { calls.emplace_back("PopLayer"); }
TextureHandle NullRenderInterface::SaveLayerAsTexture() { return Next("SaveLayerAsTexture"); }
CompiledFilterHandle NullRenderInterface::SaveLayerAsMaskImage() { return Next("SaveLayerAsMaskImage"); }
CompiledFilterHandle NullRenderInterface::CompileFilter(const String& name, const Dictionary& parameters) {
    compiled_filters.emplace_back(name, parameters);
    return Next("CompileFilter");
}
void NullRenderInterface::ReleaseFilter(CompiledFilterHandle) { calls.emplace_back("ReleaseFilter"); }
CompiledShaderHandle NullRenderInterface::CompileShader(const String& name, const Dictionary& parameters) {
    compiled_shaders.emplace_back(name, parameters);
    return Next("CompileShader");
}
void NullRenderInterface::RenderShader(CompiledShaderHandle, CompiledGeometryHandle, Vector2f, TextureHandle) {
    calls.emplace_back("RenderShader");
}
void NullRenderInterface::ReleaseShader(CompiledShaderHandle) { calls.emplace_back("ReleaseShader"); }

} // namespace Rml
