// RML is outside input: any text parses without a crash or a hang into a bounded tree,
// and what the tree writes back parses to the same tree.
#include "ui/rml/rml.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
Rml::ElementDocument* Document() {
    static Rml::HeadlessSystemInterface system;
    static Rml::Context* context = [] {
        Rml::SetSystemInterface(&system);
        Rml::Initialise();
        return Rml::CreateContext("fuzz", Rml::Vector2i(640, 480));
    }();
    static Rml::ElementDocument* document = context->LoadDocumentFromMemory("<rml><body><div id='d'/></body></rml>");
    system.messages.clear();
    return document;
}

int Depth(Rml::Element* e) {
    int deepest = 0;
    for (int i = 0; i < e->GetNumChildren(); ++i)
        deepest = std::max(deepest, Depth(e->GetChild(i)));
    return deepest + 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Rml::ElementDocument* document = Document();
    Rml::Element* d = document->GetElementById("d");
    d->SetInnerRML(text);
    if (Depth(d) > 257)
        abort();
    std::string once = d->GetInnerRML();
    d->SetInnerRML(once);
    if (d->GetInnerRML() != once)
        abort();
    // The same text as a whole document.
    if (Rml::ElementDocument* loaded = document->GetContext()->LoadDocumentFromMemory(text))
        loaded->Close();
    d->SetInnerRML("");
    return 0;
}
