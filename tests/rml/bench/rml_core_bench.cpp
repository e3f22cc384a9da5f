// Prints the UI engine's figures on a settings-shaped document of about 500 elements:
// the cost of a keydown dispatched to a row against its listeners called directly, the
// allocations a dispatch makes once warm, how far one class change restyles, and parse
// speeds of a 4 KB template and a 20 KB sheet.
#include "ui/rml/rml.h"
#include "ui/rml/event_dispatcher.h"
#include "ui/rml/style_sheet.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

size_t allocations = 0;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Counting : public Rml::EventListener {
public:
    void ProcessEvent(Rml::Event& event) override { sum += event.GetParameter("key_identifier", 0); }
    long sum = 0;
};

std::string Rows(int count) {
    std::string rml;
    for (int i = 0; i < count; ++i)
        rml += "<row id='r" + std::to_string(i) + "' tabindex='0'><label>Option " + std::to_string(i) +
               "</label><icon class='arrow'/><value>" + std::to_string(i * 7) + "</value></row>";
    return rml;
}

std::string Sheet(size_t bytes) {
    std::string sheet;
    for (int i = 0; sheet.size() < bytes; ++i)
        sheet += "pane row.k" + std::to_string(i) + ":focus > value, tab-bar tab[mode=m" + std::to_string(i) +
                 "] { color: rgba(255,255,255,200); padding: 2dp 4px; margin-top: 1em; "
                 "transition: opacity color 0.2s cubic-in-out; background-color: #12345678; }\n";
    return sheet;
}

int Count(Rml::Element* e) {
    int n = 1;
    for (int i = 0; i < e->GetNumChildren(); ++i)
        n += Count(e->GetChild(i));
    return n;
}

} // namespace

void* operator new(size_t size) {
    ++allocations;
    if (void* p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }

int main() {
    Rml::HeadlessSystemInterface system;
    Rml::SetSystemInterface(&system);
    Rml::Initialise();
    Rml::Context* context = Rml::CreateContext("bench", Rml::Vector2i(1280, 720));
    std::string body = "<window id='window' open=''><tab-bar><tab>Video</tab><tab>Audio</tab><tab>Game</tab></tab-bar>"
                       "<content id='content'><pane id='pane'>" +
                       Rows(82) + "</pane></content></window>";
    Rml::ElementDocument* doc = context->LoadDocumentFromMemory("<rml><body>" + body + "</body></rml>");
    doc->AddStyleSheet(Rml::StyleSheet::Parse("row.modified value { color: #ff0; }", "modified.rcss"));
    doc->Show();
    context->Update();
    int elements = Count(doc);

    Rml::Element* row = doc->GetElementById("r30");
    Counting listeners[5];
    doc->AddEventListener(Rml::EventId::Keydown, &listeners[0], true);
    Rml::Element* ancestors[] = {doc->GetElementById("pane"), doc->GetElementById("content"),
                                 doc->GetElementById("window"), doc};
    for (int i = 0; i < 4; ++i)
        ancestors[i]->AddEventListener(Rml::EventId::Keydown, &listeners[i + 1], false);
    row->Focus();

    const int rounds = 200000;
    context->ProcessKeyDown(Rml::Input::KI_DOWN, 0);
    size_t before = allocations;
    double start = Now();
    for (int i = 0; i < rounds; ++i)
        context->ProcessKeyDown(Rml::Input::KI_DOWN, 0);
    double dispatched = (Now() - start) / rounds;
    double allocs = double(allocations - before) / rounds;

    Rml::Dictionary parameters;
    parameters["key_identifier"] = int(Rml::Input::KI_DOWN);
    Rml::Event event(row, Rml::GetEventSpecification(Rml::EventId::Keydown), parameters, true);
    start = Now();
    for (int i = 0; i < rounds; ++i)
        for (Counting& l : listeners)
            l.ProcessEvent(event);
    double direct = (Now() - start) / rounds;

    size_t restyled_before = Rml::GetRestyledElementCount();
    doc->GetElementById("r31")->SetClass("modified", true);
    context->Update();
    size_t restyled = Rml::GetRestyledElementCount() - restyled_before;
    int subtree = Count(doc->GetElementById("r31"));

    std::string sheet_text = Sheet(20 * 1024);
    doc->AddStyleSheet(Rml::StyleSheet::Parse(sheet_text, "bench.rcss"));
    double full_start = Now();
    context->Update();
    double full_restyle = Now() - full_start;
    restyled_before = Rml::GetRestyledElementCount();
    doc->GetElementById("r32")->SetClass("k3", true);
    context->Update();
    size_t restyled_styled = Rml::GetRestyledElementCount() - restyled_before;

    std::string template_text = "<pane>";
    for (int i = 0; template_text.size() < 4096 - 120; ++i)
        template_text += Rows(1);
    template_text += "</pane>";
    Rml::Element* holder = doc->GetElementById("content");
    const int parses = 400;
    start = Now();
    for (int i = 0; i < parses; ++i)
        holder->SetInnerRML(template_text);
    double rml_mbs = template_text.size() * parses / (Now() - start) / 1e6;
    start = Now();
    for (int i = 0; i < parses / 4; ++i)
        Rml::StyleSheet::Parse(sheet_text, "bench.rcss");
    double rcss_mbs = sheet_text.size() * (parses / 4) / (Now() - start) / 1e6;

    printf("rml_core: %d elements; keydown to a row through 5 listeners: %.3f us, listeners called directly: "
           "%.3f us (%.1fx, goal <= 5x)\n",
           elements, dispatched * 1e6, direct * 1e6, dispatched / direct);
    printf("rml_core: allocations per dispatch after the first: %.2f (goal 0)\n", allocs);
    printf("rml_core: one class change on a row restyles %zu elements (its subtree: %d); with a 20 KB sheet "
           "also: %zu\n",
           restyled, subtree, restyled_styled);
    printf("rml_core: the whole document restyled under the 20 KB sheet: %.2f ms\n", full_restyle * 1e3);
    printf("rml_core: parse %.1f MB/s RML (%zu-byte template), %.1f MB/s RCSS (%zu-byte sheet)\n", rml_mbs,
           template_text.size(), rcss_mbs, sheet_text.size());
    long sum = 0;
    for (Counting& l : listeners)
        sum += l.sum;
    Rml::Shutdown();
    Rml::SetSystemInterface(nullptr);
    return sum > 0 ? 0 : 1;
}
