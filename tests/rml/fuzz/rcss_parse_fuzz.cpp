// RCSS is outside input: any sheet parses without a crash or a hang, and styles a fixed
// tree (through class, attribute and pseudo-class changes and transitions) into values
// that all read back.
#include "ui/rml/rml.h"
#include "ui/rml/property_definition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Serves the one sheet from memory.
class SheetFile : public Rml::FileInterface {
public:
    std::string sheet;
    Rml::FileHandle Open(const std::string& path) override { return path == "fuzz.rcss" ? (at_ = 0, 1) : 0; }
    void Close(Rml::FileHandle) override {}
    size_t Read(void* buffer, size_t size, Rml::FileHandle) override {
        size_t n = std::min(size, sheet.size() - at_);
        memcpy(buffer, sheet.data() + at_, n);
        at_ += n;
        return n;
    }
    bool Seek(Rml::FileHandle, long offset, int origin) override {
        long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(at_) : long(sheet.size());
        at_ = size_t(std::clamp(base + offset, 0L, long(sheet.size())));
        return true;
    }
    size_t Tell(Rml::FileHandle) override { return at_; }

private:
    size_t at_ = 0;
};

const char* const kDocument =
    "<rml><head><link type='text/rcss' href='fuzz.rcss'/></head><body>"
    "<window id='w' open=''><tab-bar><tab class='a'>One</tab><tab class='b'>Two</tab></tab-bar>"
    "<content><pane><row id='r' mode='x'><label>L</label><input id='f' value='v'/></row>"
    "<row><progress value='0.5'/><img src='x.png'/><br/></row></pane></content></window></body></rml>";

void ReadAll(Rml::Element* e) {
    for (int id = 1; id < Rml::kPropertyCount; ++id)
        if (e->GetProperty(Rml::PropertyId(id))->ToString().size() > (1u << 20))
            abort();
    e->IsVisible(true);
    for (int i = 0; i < e->GetNumChildren(); ++i)
        ReadAll(e->GetChild(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rml::HeadlessSystemInterface system;
    static SheetFile file;
    static Rml::Context* context = [] {
        Rml::SetSystemInterface(&system);
        Rml::SetFileInterface(&file);
        Rml::Initialise();
        return Rml::CreateContext("fuzz", Rml::Vector2i(640, 480));
    }();
    system.messages.clear();
    system.SetElapsedTime(0);
    file.sheet.assign(reinterpret_cast<const char*>(data), size);
    Rml::ElementDocument* doc = context->LoadDocumentFromMemory(kDocument, "fuzz.rml");
    if (!doc)
        abort();
    doc->Show();
    context->Update();
    ReadAll(doc);
    Rml::Element* w = doc->GetElementById("w");
    w->RemoveAttribute("open");
    doc->GetElementById("r")->SetClass("a", true);
    doc->GetElementById("f")->Focus(true);
    for (double t : {0.0, 0.05, 0.5, 5.0}) {
        system.SetElapsedTime(t);
        context->Update();
    }
    ReadAll(doc);
    doc->Close();
    context->Update();
    return 0;
}
