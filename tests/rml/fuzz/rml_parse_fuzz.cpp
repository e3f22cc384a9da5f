// RML is outside input: any text parses without a crash or a hang into a bounded tree,
// and what the tree writes back parses to the same tree.
#include "ui/rml/rml.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
// Style-sheet links name no file: the run depends on the input alone.
class NoFiles : public Rml::FileInterface {
public:
    Rml::FileHandle Open(const std::string&) override { return 0; }
    void Close(Rml::FileHandle) override {}
    size_t Read(void*, size_t, Rml::FileHandle) override { return 0; }
    bool Seek(Rml::FileHandle, long, int) override { return false; }
    size_t Tell(Rml::FileHandle) override { return 0; }
};

Rml::ElementDocument* Document() {
    static Rml::HeadlessSystemInterface system;
    static NoFiles files;
    static Rml::Context* context = [] {
        Rml::SetSystemInterface(&system);
        Rml::SetFileInterface(&files);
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
