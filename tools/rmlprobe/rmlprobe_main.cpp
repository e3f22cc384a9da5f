// jbx_rmlprobe [--size WxH] [--dp R] [--font FILE]... [--provider NAME,W,H,R,G,B,A]... [--script FILE] DOC.rml
// Loads the document, shows it without moving focus, runs the script (updating after each
// command) and prints the transcript. Exit 0; 1 when the document does not load; 2 usage.
#include "tools/rmlprobe/probe_commands.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {
int Usage() {
    fprintf(stderr, "usage: jbx_rmlprobe [--size WxH] [--dp R] [--font FILE]... [--provider NAME,W,H,R,G,B,A]... "
                    "[--script FILE] DOC.rml\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    int width = 640, height = 480;
    float dp = 1;
    std::vector<std::string> fonts;
    // Runtime textures of one colour, answered for "jbxtex://NAME".
    std::vector<std::pair<std::string, Rml::Vector2i>> providers;
    std::string script, document_path;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "--size" && has_value) {
            if (sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
                return Usage();
        } else if (a == "--dp" && has_value) {
            char* end;
            dp = strtof(argv[++i], &end);
            if (*end || !(dp > 0))
                return Usage();
        } else if (a == "--font" && has_value) {
            fonts.push_back(argv[++i]);
        } else if (a == "--provider" && has_value) {
            std::string spec = argv[++i];
            size_t comma = spec.find(',');
            int w, h, r, g, b, alpha;
            if (comma == std::string::npos || comma == 0 ||
                sscanf(spec.c_str() + comma + 1, "%d,%d,%d,%d,%d,%d", &w, &h, &r, &g, &b, &alpha) != 6 || w <= 0 ||
                h <= 0)
                return Usage();
            providers.emplace_back(spec.substr(0, comma), Rml::Vector2i(w, h));
        } else if (a == "--script" && has_value) {
            script = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage();
        } else if (document_path.empty()) {
            document_path = a;
        } else {
            return Usage();
        }
    }
    if (document_path.empty())
        return Usage();
    std::ifstream script_file;
    if (!script.empty()) {
        script_file.open(script);
        if (!script_file)
            return Usage();
    }

    Rml::HeadlessSystemInterface system;
    system.echo_messages = true;
    Rml::NullRenderInterface render;
    for (auto& [name, size] : providers)
        render.providers[name] = size;
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&render);
    Rml::Initialise();
    int status = 0;
    // Outlives the engine: its listeners hear their detach when the documents go.
    std::unique_ptr<rmlprobe::Probe> probe;
    {
        Rml::Context* context = Rml::CreateContext("main", Rml::Vector2i(width, height));
        context->SetDensityIndependentPixelRatio(dp);
        for (const std::string& f : fonts)
            Rml::LoadFontFace(f);
        std::ifstream doc_file(document_path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(doc_file)), std::istreambuf_iterator<char>());
        Rml::ElementDocument* document = doc_file ? context->LoadDocumentFromMemory(text, document_path) : nullptr;
        if (!document) {
            fprintf(stderr, "jbx_rmlprobe: %s did not load\n", document_path.c_str());
            status = 1;
        } else {
            document->Show(Rml::ModalFlag::None, Rml::FocusFlag::None, Rml::ScrollFlag::None);
            context->Update();
            probe = std::make_unique<rmlprobe::Probe>(context, document, &system, stdout);
            std::string line;
            for (int n = 1; script_file.is_open() && std::getline(script_file, line); ++n) {
                probe->Run(line, n);
                context->Update();
            }
        }
    }
    Rml::Shutdown();
    probe.reset();
    Rml::SetSystemInterface(nullptr);
    return status;
}
