#include "ui/toolkit/ui_stack.h"

#include "graphics/rmlui/rmlui.h"
#include "ui/rml/context.h"
#include "ui/toolkit/document.h"
#include "ui/toolkit/input_bridge.h"

namespace jbx::ui {
namespace {

DocumentStack g_main;
DocumentStack g_overlay;

void update_stack(DocumentStack& stack) {
    // Documents pushed by an update wait for the next frame.
    const size_t count = stack.size();
    for (size_t i = 0; i < count && i < stack.size(); ++i)
        if (Document* d = stack[i].get(); d && !d->closing())
            d->update();
}

void erase_closing(DocumentStack& stack) {
    for (size_t i = 0; i < stack.size();) {
        if (stack[i] && stack[i]->closing())
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void destroy_top_down(DocumentStack& stack) {
    while (!stack.empty())
        stack.pop_back();
}

bool focus_candidate(const Document* d) {
    return d && !d->closing() && !d->close_requested();
}

} // namespace

Document* jbx_ui_push_document(std::unique_ptr<Document> document, bool show, bool overlay) {
    Document* d = document.get();
    (overlay ? g_overlay : g_main).push_back(std::move(document));
    if (show && d)
        d->show();
    jbx_ui_sync_input_capture();
    return d;
}

Document* jbx_ui_top_document() {
    for (auto it = g_main.rbegin(); it != g_main.rend(); ++it)
        if (focus_candidate(it->get()))
            return it->get();
    return nullptr;
}

void jbx_ui_clear_stacks() {
    destroy_top_down(g_main);
    destroy_top_down(g_overlay);
}

const DocumentStack& jbx_ui_main_stack() {
    return g_main;
}
const DocumentStack& jbx_ui_overlay_stack() {
    return g_overlay;
}

} // namespace jbx::ui

using namespace jbx::ui;

extern "C" bool jbx_ui_stack_any_visible(void) {
    for (auto& d : g_main)
        if (d && d->is_visible())
            return true;
    return false;
}

extern "C" void jbx_ui_refocus_top(void) {
    if (Document* d = jbx_ui_top_document())
        d->show();
    jbx_ui_sync_input_capture();
}

extern "C" void jbx_ui_frame(void) {
    if (!prism::rmlui::is_initialized())
        return;
    jbx_ui_tick_key_repeat();
    update_stack(g_main);
    update_stack(g_overlay);
    erase_closing(g_main);
    erase_closing(g_overlay);
    Rml::Context* context = prism::rmlui::get_context();
    Rml::Element* focused = context ? context->GetFocusElement() : nullptr;
    if (!context || !focused || focused == context->GetRootElement()) {
        for (auto it = g_main.rbegin(); it != g_main.rend(); ++it)
            if (focus_candidate(it->get()) && (*it)->focus())
                break;
    }
    jbx_ui_sync_input_capture();
}
