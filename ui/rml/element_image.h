// The element behind <img>: a texture from its "src", sized by the texture unless styled.
#pragma once

#include "ui/rml/element.h"

namespace Rml {

class ElementImage : public Element {
public:
    explicit ElementImage(const String& tag) : Element(tag) {}
    ~ElementImage() override;
    // Loads the texture on first use; a source that does not load gives 0 x 0 and no texture.
    Vector2f GetIntrinsicSize();
    TextureHandle GetTexture();

protected:
    void OnAttributeChange(const String& name) override;
    void OnDetachFromContext() override;

private:
    void Load();
    void Release();
    TextureHandle texture_ = 0;
    Vector2i dimensions_;
    RenderInterface* loaded_with_ = nullptr;
    bool loaded_ = false;
};

} // namespace Rml
