#include "ui/rml/element_image.h"

#include "ui/rml/context.h"
#include "ui/rml/render_interface.h"

namespace Rml {

ElementImage::~ElementImage() { Release(); }

void ElementImage::Load() {
    if (loaded_)
        return;
    Context* context = GetContext();
    RenderInterface* render = context ? context->GetRenderInterface() : nullptr;
    String source = GetAttribute<String>("src", "");
    if (!render || source.empty())
        return;
    loaded_ = true;
    Vector2i dimensions;
    texture_ = render->LoadTexture(dimensions, source);
    loaded_with_ = render;
    dimensions_ = texture_ ? dimensions : Vector2i();
}

void ElementImage::Release() {
    if (texture_ && loaded_with_)
        loaded_with_->ReleaseTexture(texture_);
    texture_ = 0;
    dimensions_ = Vector2i();
    loaded_ = false;
    loaded_with_ = nullptr;
}

Vector2f ElementImage::GetIntrinsicSize() {
    Load();
    return Vector2f(float(dimensions_.x), float(dimensions_.y));
}

TextureHandle ElementImage::GetTexture() {
    Load();
    return texture_;
}

void ElementImage::OnAttributeChange(const String& name) {
    if (name != "src")
        return;
    Release();
    DirtyLayout();
    DirtyGeometry();
}

void ElementImage::OnDetachFromContext() { Release(); }

} // namespace Rml
