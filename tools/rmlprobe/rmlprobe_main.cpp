// jbx_rmlprobe [--size WxH] [--dp R] [--font FILE]... [--provider NAME,W,H,R,G,B,A]... [--script FILE]
//              [--render OUT --adapter sv|gl [--format rgba8|bgra8|rgba8srgb] [--backdrop R,G,B]]
//              [--passes] DOC.rml
// Loads the document, shows it without moving focus, runs the script (updating after each
// command) and prints the transcript. With --render the UI renderer draws the document
// after the script on a headless CPU adapter into a target of the size, written to
// OUT.ppm and OUT.alpha.pgm; --passes prints "pass LABEL" for each of the frame's passes,
// then "postprocess layers held" once the renderer has made its filter targets.
// Exit 0; 1 when the document does not load, there is no device or the picture cannot be
// written; 2 usage.
#include "graphics/rmlui/texture_providers.h"
#include "tools/rmlprobe/probe_commands.h"
#include "tools/rmlprobe/probe_render.h"

#include <cstring>
#include <map>
#include <fstream>
#include <iostream>
#include <string>

namespace {
int Usage() {
    fprintf(stderr, "usage: jbx_rmlprobe [--size WxH] [--dp R] [--font FILE]... [--provider NAME,W,H,R,G,B,A]... "
                    "[--script FILE] [--render OUT --adapter sv|gl [--format rgba8|bgra8|rgba8srgb] "
                    "[--backdrop R,G,B]] [--passes] DOC.rml\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    int width = 640, height = 480;
    float dp = 1;
    std::vector<std::string> fonts;
    // Runtime textures of one colour, answered for "jbxtex://NAME".
    std::vector<std::pair<std::string, Rml::Vector2i>> providers;
    std::map<std::string, std::vector<uint8_t>> provider_pixels;
    std::map<std::string, Rml::Vector2i> provider_sizes;
    std::string script, document_path;
    rmlprobe::RenderOptions render_options;
    bool render = false, passes = false, has_adapter = false;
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
            const std::string value = argv[++i]; // NAME,W,H,R,G,B,A
            size_t comma = value.find(',');
            int w, h, r, g, b, alpha;
            if (comma == std::string::npos || comma == 0 ||
                sscanf(value.c_str() + comma + 1, "%d,%d,%d,%d,%d,%d", &w, &h, &r, &g, &b, &alpha) != 6 || w <= 0 ||
                h <= 0)
                return Usage();
            const std::string name = value.substr(0, comma);
            providers.emplace_back(name, Rml::Vector2i(w, h));
            provider_sizes[name] = Rml::Vector2i(w, h);
            std::vector<uint8_t>& pixels = provider_pixels[name];
            pixels.clear();
            for (int p = 0; p < w * h; ++p)
                pixels.insert(pixels.end(), {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(alpha)});
        } else if (a == "--script" && has_value) {
            script = argv[++i];
        } else if (a == "--render" && has_value) {
            render = true;
            render_options.out = argv[++i];
        } else if (a == "--adapter" && has_value) {
            if (!rmlprobe::parse_adapter(argv[++i], render_options.adapter))
                return Usage();
            has_adapter = true;
        } else if (a == "--format" && has_value) {
            if (!rmlprobe::parse_format(argv[++i], render_options.format))
                return Usage();
        } else if (a == "--backdrop" && has_value) {
            std::array<uint8_t, 3> colour;
            if (!rmlprobe::parse_backdrop(argv[++i], colour))
                return Usage();
            render_options.backdrop = colour;
        } else if (a == "--passes") {
            passes = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage();
        } else if (document_path.empty()) {
            document_path = a;
        } else {
            return Usage();
        }
    }
    if (document_path.empty() || render != has_adapter || (passes && !render))
        return Usage();
    std::ifstream script_file;
    if (!script.empty()) {
        script_file.open(script);
        if (!script_file)
            return Usage();
    }

    Rml::HeadlessSystemInterface system;
    system.echo_messages = true;
    Rml::NullRenderInterface null_render;
    for (auto& [name, size] : providers)
        null_render.providers[name] = size;
    // The picture's renderer: the device first, its textures made as the engine asks.
    rmlprobe::UiFrames frames;
    if (render) {
        if (!frames.start(render_options.adapter, uint32_t(width), uint32_t(height), render_options.format)) {
            fprintf(stderr, "jbx_rmlprobe: no %s device\n", jbx_test::cpu_adapter_short_name(render_options.adapter));
            return 1;
        }
        // "jbxtex://NAME" served with the --provider pictures of one colour.
        prism::rmlui::register_texture_provider(
            "jbxtex", [&](std::string_view source) -> std::optional<prism::rmlui::RuntimeTexture> {
                const auto it = provider_pixels.find(std::string(source.substr(strlen("jbxtex://"))));
                if (it == provider_pixels.end())
                    return std::nullopt;
                const Rml::Vector2i size = provider_sizes[it->first];
                return prism::rmlui::RuntimeTexture{uint32_t(size.x), uint32_t(size.y), it->second.data(),
                                                    it->second.size(), false};
            });
    }
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(render ? static_cast<Rml::RenderInterface*>(&frames.renderer()) : &null_render);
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
            if (render) {
                const std::vector<std::string> labels = frames.frame([&] { context->Render(); }, render_options.backdrop);
                if (passes) {
                    for (const std::string& label : labels)
                        printf("pass %s\n", label.c_str());
                    if (frames.renderer().holds_postprocess_layers())
                        printf("postprocess layers held\n");
                }
                if (!rmlprobe::write_picture(render_options, frames.read_target(), uint32_t(width), uint32_t(height))) {
                    fprintf(stderr, "jbx_rmlprobe: %s could not be written\n", render_options.out.c_str());
                    status = 1;
                }
            }
        }
    }
    Rml::Shutdown();
    probe.reset();
    Rml::SetSystemInterface(nullptr);
    prism::rmlui::unregister_texture_provider("jbxtex");
    frames.stop();
    return status;
}
