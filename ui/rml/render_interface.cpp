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

CompiledGeometryHandle NullRenderInterface::CompileGeometry(Span<const Vertex>, Span<const int>) {
    return Next("CompileGeometry");
}
void NullRenderInterface::RenderGeometry(CompiledGeometryHandle, Vector2f, TextureHandle) {
    calls.emplace_back("RenderGeometry");
}
void NullRenderInterface::ReleaseGeometry(CompiledGeometryHandle) { calls.emplace_back("ReleaseGeometry"); }
TextureHandle NullRenderInterface::LoadTexture(Vector2i& dimensions, const String&) {
    dimensions = Vector2i(1, 1);
    return Next("LoadTexture");
}
TextureHandle NullRenderInterface::GenerateTexture(Span<const byte>, Vector2i) { return Next("GenerateTexture"); }
void NullRenderInterface::ReleaseTexture(TextureHandle) { calls.emplace_back("ReleaseTexture"); }
void NullRenderInterface::EnableScissorRegion(bool) { calls.emplace_back("EnableScissorRegion"); }
void NullRenderInterface::SetScissorRegion(Rectanglei) { calls.emplace_back("SetScissorRegion"); }
void NullRenderInterface::EnableClipMask(bool) { calls.emplace_back("EnableClipMask"); }
void NullRenderInterface::RenderToClipMask(ClipMaskOperation, CompiledGeometryHandle, Vector2f) {
    calls.emplace_back("RenderToClipMask");
}
void NullRenderInterface::SetTransform(const Matrix4f*) { calls.emplace_back("SetTransform"); }
LayerHandle NullRenderInterface::PushLayer() { return Next("PushLayer"); }
void NullRenderInterface::CompositeLayers(LayerHandle, LayerHandle, BlendMode, Span<const CompiledFilterHandle>) {
    calls.emplace_back("CompositeLayers");
}
void NullRenderInterface::PopLayer() { calls.emplace_back("PopLayer"); }
TextureHandle NullRenderInterface::SaveLayerAsTexture() { return Next("SaveLayerAsTexture"); }
CompiledFilterHandle NullRenderInterface::SaveLayerAsMaskImage() { return Next("SaveLayerAsMaskImage"); }
CompiledFilterHandle NullRenderInterface::CompileFilter(const String&, const Dictionary&) {
    return Next("CompileFilter");
}
void NullRenderInterface::ReleaseFilter(CompiledFilterHandle) { calls.emplace_back("ReleaseFilter"); }
CompiledShaderHandle NullRenderInterface::CompileShader(const String&, const Dictionary&) {
    return Next("CompileShader");
}
void NullRenderInterface::RenderShader(CompiledShaderHandle, CompiledGeometryHandle, Vector2f, TextureHandle) {
    calls.emplace_back("RenderShader");
}
void NullRenderInterface::ReleaseShader(CompiledShaderHandle) { calls.emplace_back("ReleaseShader"); }

} // namespace Rml
