#include "ui/rml/element_document.h"

#include "ui/rml/context.h"
#include "ui/rml/core_state.h"
#include "ui/rml/element_factory.h"
#include "ui/rml/element_text.h"
#include "ui/rml/layout_engine.h"

#include <algorithm>

namespace Rml {

ElementDocument::ElementDocument(Context* context) : Element("body"), context_(context) {
    owner_document_ = this;
}

ElementDocument::~ElementDocument() = default;

void ElementDocument::Show(ModalFlag modal_flag, FocusFlag focus_flag, ScrollFlag scroll_flag) {
    SetProperty(PropertyId::Visibility, Property(Style::Visibility::Visible));
    if (modal_flag != ModalFlag::Keep)
        modal_ = modal_flag == ModalFlag::Modal;
    if (context_)
        context_->RaiseDocument(this);
    DispatchEvent(EventId::Show, Dictionary());
    Element* focused = nullptr;
    switch (focus_flag) {
    case FocusFlag::None:
        break;
    case FocusFlag::Keep:
        if (last_focus_ && Contains(last_focus_) && last_focus_->Focus())
            focused = last_focus_;
        break;
    case FocusFlag::Auto:
        if (Element* autofocus = QuerySelector("[autofocus]"); autofocus && autofocus->Focus())
            focused = autofocus;
        break;
    case FocusFlag::Document:
        break;
    }
    if (focus_flag != FocusFlag::None && !focused && Focus())
        focused = this;
    if (focused && focused != this && scroll_flag == ScrollFlag::Auto)
        focused->ScrollIntoView(ScrollIntoViewOptions(ScrollAlignment::Nearest, ScrollAlignment::Nearest));
}

void ElementDocument::Hide() {
    SetProperty(PropertyId::Visibility, Property(Style::Visibility::Hidden));
    DispatchEvent(EventId::Hide, Dictionary());
}

void ElementDocument::Close() {
    if (context_)
        context_->CloseDocument(this);
}

ElementPtr ElementDocument::CreateElement(const String& name) { return InstanceElement(name); }

ElementPtr ElementDocument::CreateTextNode(const String& text) {
    auto node = std::make_unique<ElementText>();
    node->SetText(text);
    return ElementPtr(node.release());
}

void ElementDocument::PullToFront() {
    if (context_)
        context_->PullDocumentToFront(this);
}

void ElementDocument::PushToBack() {
    if (context_)
        context_->PushDocumentToBack(this);
}

Element* ElementDocument::FindNextTabElement(Element* current, bool forward) {
    ElementList all;
    QuerySelectorAll(all, "*");
    std::erase_if(all, [](Element* e) { return !e->IsFocusable(); });
    if (all.empty())
        return nullptr;
    auto it = std::find(all.begin(), all.end(), current);
    if (it == all.end())
        return forward ? all.front() : all.back();
    if (forward)
        return ++it == all.end() ? all.front() : *it;
    return it == all.begin() ? all.back() : *(--it);
}

void ElementDocument::UpdateDocument() {
    UpdateStyle(CoreTime());
    LayoutIfDirty();
}

namespace {
size_t layout_count = 0;
}

size_t GetLayoutCount() { return layout_count; }

bool ElementDocument::LayoutIfDirty() {
    if (!layout_dirty_)
        return false;
    UpdateStyle(CoreTime());
    ++layout_count;
    Layout::LayoutDocument(this);
    layout_dirty_ = false;
    DirtyDrawList();
    return true;
}

void ElementDocument::AddStyleSheet(SharedPtr<StyleSheet> sheet) {
    sheets_.push_back(std::move(sheet));
    MarkStyleDirty();
}

bool ElementDocument::UsesSiblingSelectors() const {
    if (BuiltInStyleSheet().UsesSiblings())
        return true;
    for (auto& s : sheets_)
        if (s->UsesSiblings())
            return true;
    return false;
}

} // namespace Rml
