// A document: the body of one loaded RML text, with its style sheets.
#pragma once

#include "ui/rml/draw_list.h"
#include "ui/rml/element.h"

namespace Rml {

enum class ModalFlag { None, Modal, Keep };
enum class FocusFlag { None, Document, Keep, Auto };
enum class ScrollFlag { None, Auto };

class ElementDocument : public Element {
public:
    explicit ElementDocument(Context* context);
    ~ElementDocument() override;

    void Show(ModalFlag modal_flag = ModalFlag::None, FocusFlag focus_flag = FocusFlag::Auto,
              ScrollFlag scroll_flag = ScrollFlag::Auto);
    void Hide();
    void Close();
    ElementPtr CreateElement(const String& name);
    ElementPtr CreateTextNode(const String& text);
    Context* GetContext() { return context_; }
    bool IsModal() const { return modal_; }
    void PullToFront();
    void PushToBack();
    const String& GetSourceURL() const { return source_url_; }
    Element* FindNextTabElement(Element* current_element, bool forward);
    void UpdateDocument();

    // Engine internals.
    void SetSourceURL(const String& url) { source_url_ = url; }
    const Vector<SharedPtr<StyleSheet>>& GetStyleSheets() const { return sheets_; }
    void AddStyleSheet(SharedPtr<StyleSheet> sheet);
    bool UsesSiblingSelectors() const;
    // Lays the document out when its style, text or size changed since the last time.
    bool LayoutIfDirty();
    // Counts the changes that may alter what the document draws; its draw list holds for one count.
    uint64_t GetPaintSerial() const { return paint_serial_; }
    Paint::DrawList& GetDrawList() { return draw_list_; }

private:
    friend class Context;
    friend class Element;
    Context* context_;
    String source_url_;
    Vector<SharedPtr<StyleSheet>> sheets_;
    Element* last_focus_ = nullptr;
    bool modal_ = false;
    bool layout_dirty_ = true;
    uint64_t paint_serial_ = 0;
    Paint::DrawList draw_list_;
};

// Document layouts run so far, for checking that idle frames lay nothing out.
size_t GetLayoutCount();

} // namespace Rml
