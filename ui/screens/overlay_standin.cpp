// Stand-in for the in-game overlay until it is built. It shows the front toast as plain text, its
// title above its text, in the top-left corner, and drops it once its time is up.
#include "ui/screens/overlay.h"

#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "ui/rml/element_document.h"
#include "ui/toolkit/toasts.h"
#include "ui/toolkit/ui_services.h"

namespace jbx::ui {
namespace {

const char kOverlayRml[] =
    "<rml><head></head><body id=\"overlay\" style=\"z-index:100;\">"
    "<div id=\"toast\" style=\"display:none;position:absolute;left:16px;top:16px;padding:8px;"
    "background-color:#20242c;color:#f0f0f0;font-family:Inter;font-size:20px;\">"
    "<div id=\"toast-title\"></div><div id=\"toast-text\"></div></div></body></rml>";

uint64_t g_shown_at;
bool g_showing;

} // namespace

Overlay::Overlay() : Document(kOverlayRml) {
    g_showing = false;
}

void Overlay::update() {
    Rml::Element* toast = document_ ? document_->GetElementById("toast") : nullptr;
    if (!toast)
        return;
    auto& queue = jbx_ui_toast_queue();
    const uint64_t now = SDL_GetTicksNS();
    if (g_showing && now - g_shown_at >= queue.front().duration_ns) {
        queue.pop_front();
        g_showing = false;
        toast->SetProperty("display", "none");
    }
    if (!g_showing && !queue.empty()) {
        document_->GetElementById("toast-title")->SetInnerRML(queue.front().title);
        document_->GetElementById("toast-text")->SetInnerRML(queue.front().text);
        toast->SetProperty("display", "block");
        g_shown_at = now;
        g_showing = true;
    }
}

} // namespace jbx::ui
