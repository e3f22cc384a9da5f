// A sheet and a document are outside input: any pair lays out and paints without a crash or a
// hang, every box finite and within the clamped range. Input: the sheet, a NUL byte, the body.
#include "ui/rml/rml.h"
#include "tests/rml/fuzz/fuzz_sheet_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using rmlfuzz::SheetFile;

bool Sane(Rml::Element* e) {
    const Rml::LayoutBox& b = e->GetLayoutBox();
    for (float v : {b.position.x, b.position.y, b.size.x, b.size.y, b.scroll_size.x, b.scroll_size.y})
        if (!std::isfinite(v) || std::abs(v) > 1e9f)
            return false;
    for (int i = 0; i < e->GetNumChildren(); ++i)
        if (!Sane(e->GetChild(i)))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rml::HeadlessSystemInterface system;
    static SheetFile files;
    static Rml::NullRenderInterface render;
    static Rml::Context* context = [] {
        Rml::SetSystemInterface(&system);
        Rml::SetFileInterface(&files);
        Rml::SetRenderInterface(&render);
        Rml::Initialise();
        return Rml::CreateContext("fuzz", Rml::Vector2i(1280, 960));
    }();
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    files.sheet = split == std::string::npos ? std::string() : input.substr(0, split);
    std::string body = split == std::string::npos ? input : input.substr(split + 1);
    std::string rml = "<rml><head><link type='text/rcss' href='fuzz.rcss'/></head><body>" + body + "</body></rml>";
    if (Rml::ElementDocument* doc = context->LoadDocumentFromMemory(rml, "fuzz.rml")) {
        doc->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
        context->Update();
        context->Render();
        context->ProcessMouseMove(100, 100, 0);
        context->ProcessMouseWheel(Rml::Vector2f(1, 1), 0);
        context->Update();
        context->Render();
        if (!Sane(doc))
            abort();
        doc->Close();
        context->Update();
    }
    system.messages.clear();
    render.calls.clear();
    render.draws.clear();
    return 0;
}
