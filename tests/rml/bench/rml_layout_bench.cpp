// Prints the layout figures on a settings-shaped document at 1280 x 960 in the rectangle test font:
// a full layout, an idle Update+Render (goal: at most 2 % of a full layout), glyphs rasterised on
// first use against cached glyphs per 1,000, and the geometry bytes one frame draws (goal: under 1 MiB).
#include "ui/rml/rml.h"
#include "ui/rml/font_engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The test font, written by the project's tool beside the benchmarks' folder.
std::string Font() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
    dir = dir.substr(0, dir.rfind('/'));
    std::string out = dir + "/rml_layout_bench_font.ttf";
    if (system((dir + "/../bin/jbx_uifont " + out).c_str()) != 0)
        return "";
    return out;
}

const char* const kSheet =
    "body{font-family:'JBX Box';font-size:20px;line-height:normal;color:#fff;background-color:#202020}"
    "tabs{display:flex;overflow-x:auto;height:40px} tab{width:160px;flex-shrink:0;padding:8px;background-color:#303030}"
    "pane{display:block;height:800px;overflow-y:auto;padding:10px}"
    "row{display:flex;height:36px;margin-bottom:4px;background-color:#282828;border-width:1px;border-color:#555}"
    "label{flex-grow:1;padding-left:8px} value{width:200px;text-align:right}"
    "progress{display:block;width:160px;height:8px} fill{background-color:#4a8}";

std::string Document() {
    std::string rml = "<rml><head><link type='text/rcss' href='bench.rcss'/></head><body><tabs>";
    for (int i = 0; i < 8; ++i)
        rml += "<tab>Tab " + std::to_string(i) + "</tab>";
    rml += "</tabs><pane>";
    for (int i = 0; i < 120; ++i)
        rml += "<row><label>Option number " + std::to_string(i) + " of the settings</label><value>" +
               std::to_string(i * 7) + " units</value><progress value='0." + std::to_string(i % 10) + "'/></row>";
    return rml + "</pane></body></rml>";
}

class SheetFile : public Rml::StdioFileInterface {
public:
    Rml::FileHandle Open(const std::string& path) override {
        if (path != "bench.rcss")
            return StdioFileInterface::Open(path);
        at_ = 0;
        return kSheetHandle;
    }
    void Close(Rml::FileHandle f) override {
        if (f != kSheetHandle)
            StdioFileInterface::Close(f);
    }
    size_t Read(void* buffer, size_t size, Rml::FileHandle f) override {
        if (f != kSheetHandle)
            return StdioFileInterface::Read(buffer, size, f);
        std::string s = kSheet;
        size_t n = std::min(size, s.size() - at_);
        memcpy(buffer, s.data() + at_, n);
        at_ += n;
        return n;
    }
    bool Seek(Rml::FileHandle f, long offset, int origin) override {
        if (f != kSheetHandle)
            return StdioFileInterface::Seek(f, offset, origin);
        long size = long(strlen(kSheet));
        long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(at_) : size;
        at_ = size_t(std::clamp(base + offset, 0L, size));
        return true;
    }
    size_t Tell(Rml::FileHandle f) override { return f == kSheetHandle ? at_ : StdioFileInterface::Tell(f); }

private:
    static constexpr Rml::FileHandle kSheetHandle = ~Rml::FileHandle(0);
    size_t at_ = 0;
};

// Records like the null interface, but draws nothing while timed: the figure is the engine's.
class QuietRender : public Rml::NullRenderInterface {
public:
    bool recording = true;
    void RenderGeometry(Rml::CompiledGeometryHandle g, Rml::Vector2f t, Rml::TextureHandle tex) override {
        if (recording)
            NullRenderInterface::RenderGeometry(g, t, tex);
    }
};

} // namespace

int main() {
    Rml::HeadlessSystemInterface system_interface;
    SheetFile files;
    QuietRender render;
    Rml::SetSystemInterface(&system_interface);
    Rml::SetFileInterface(&files);
    Rml::SetRenderInterface(&render);
    Rml::Initialise();
    std::string font = Font();
    if (font.empty() || !Rml::LoadFontFace(font)) {
        fprintf(stderr, "rml_layout_bench: the test font could not be made\n");
        return 1;
    }
    Rml::Context* context = Rml::CreateContext("bench", Rml::Vector2i(1280, 960));
    Rml::ElementDocument* doc = context->LoadDocumentFromMemory(Document(), "bench.rml");
    doc->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    context->Update();
    context->Render();

    const int layouts = 200;
    double t0 = Now();
    for (int i = 0; i < layouts; ++i) {
        doc->DirtyLayout();
        context->Update();
    }
    double full = (Now() - t0) / layouts * 1e6;

    const int idle_frames = 2000;
    render.recording = false;
    t0 = Now();
    for (int i = 0; i < idle_frames; ++i) {
        context->Update();
        context->Render();
    }
    double idle = (Now() - t0) / idle_frames * 1e6;
    render.recording = true;
    render.draws.clear();
    context->Update();
    context->Render();

    size_t bytes = 0;
    for (const auto& d : render.draws) {
        const auto& g = render.geometry.at(d.geometry);
        bytes += g.vertices.size() * sizeof(Rml::Vertex) + g.indices.size() * sizeof(int);
    }

    // Glyphs: a fresh size rasterises them, a used one reads the cache.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += char(0x21 + i % 94);
    Rml::ComputedValues values;
    values.Mutable(Rml::PropertyId::FontFamily) = Rml::Property(Rml::String("JBX Box"), Rml::Unit::STRING);
    values.Mutable(Rml::PropertyId::FontWeight) = Rml::Property(400.f, Rml::Unit::NUMBER);
    values.Mutable(Rml::PropertyId::FontStyle) = Rml::Property(0, Rml::Unit::KEYWORD);
    const int sizes = 20;
    double first = 0, cached = 0;
    for (int s = 0; s < sizes; ++s) {
        values.set_font_size(float(30 + s));
        t0 = Now();
        Rml::FontInstance* f = Rml::FontEngine::Find(values);
        Rml::FontEngine::TextWidth(f, text);
        first += Now() - t0;
        t0 = Now();
        Rml::FontEngine::TextWidth(Rml::FontEngine::Find(values), text);
        cached += Now() - t0;
    }

    printf("rml_layout_bench: settings document, %d x %d\n", 1280, 960);
    printf("  full layout                 %10.1f us\n", full);
    printf("  idle Update+Render          %10.2f us  (%.2f %% of a full layout; goal <= 2 %%)\n", idle,
           100 * idle / full);
    printf("  glyphs, first use           %10.1f us per 1,000\n", first / sizes * 1e6);
    printf("  glyphs, cached              %10.1f us per 1,000\n", cached / sizes * 1e6);
    printf("  geometry drawn per frame    %10zu bytes (goal < 1 MiB) in %zu draws\n", bytes, render.draws.size());
    Rml::Shutdown();
    return 0;
}
