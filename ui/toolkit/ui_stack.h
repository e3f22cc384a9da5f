// The two stacks of open documents and the UI frame. The main stack holds the screens
// that take input (top = last); the overlay stack holds documents drawn above the game
// that never take focus. Main thread only.
#pragma once

extern "C" {
// True while any document of the main stack is visible.
bool jbx_ui_stack_any_visible(void);
// Shows the topmost main-stack document that is neither closing nor about to close.
void jbx_ui_refocus_top(void);
// One UI frame: input timers, updates, removal of closed documents, focus repair.
void jbx_ui_frame(void);
}

#ifdef __cplusplus
#include <memory>
#include <vector>

namespace jbx::ui {

class Document;
using DocumentStack = std::vector<std::unique_ptr<Document>>;

// Takes the document, shows it when asked; returns it (still owned by the stack).
Document* jbx_ui_push_document(std::unique_ptr<Document> document, bool show, bool overlay);
template <typename T> T* jbx_ui_push(std::unique_ptr<T> document, bool show, bool overlay = false) {
    return static_cast<T*>(jbx_ui_push_document(std::move(document), show, overlay));
}
// The document jbx_ui_refocus_top would show, or null.
Document* jbx_ui_top_document();
// Destroys every document, main stack first, each from the top down.
void jbx_ui_clear_stacks();
const DocumentStack& jbx_ui_main_stack();
const DocumentStack& jbx_ui_overlay_stack();

} // namespace jbx::ui
#endif
