#include "ui/rml/core.h"

#include "ui/rml/context.h"
#include "ui/rml/core_state.h"
#include "ui/rml/file_interface.h"
#include "ui/rml/log.h"
#include "ui/rml/system_interface.h"

namespace Rml {

namespace {
SystemInterface* DefaultSystem() {
    static SystemInterface s;
    return &s;
}
FileInterface* DefaultFile() {
    static StdioFileInterface f;
    return &f;
}
} // namespace

CoreState& GetCore() {
    static CoreState state = [] {
        CoreState s;
        s.system = DefaultSystem();
        s.file = DefaultFile();
        return s;
    }();
    return state;
}

double CoreTime() { return GetCore().system->GetElapsedTime(); }

bool Initialise() {
    GetCore().initialised = true;
    return true;
}

void Shutdown() {
    CoreState& core = GetCore();
    core.contexts.clear();
    core.font_faces.clear();
    core.initialised = false;
}

void SetSystemInterface(SystemInterface* s) { GetCore().system = s ? s : DefaultSystem(); }
SystemInterface* GetSystemInterface() { return GetCore().system; }
void SetRenderInterface(RenderInterface* r) { GetCore().render = r; }
RenderInterface* GetRenderInterface() { return GetCore().render; }
void SetFileInterface(FileInterface* f) { GetCore().file = f ? f : DefaultFile(); }
FileInterface* GetFileInterface() { return GetCore().file; }
void SetTextInputHandler(TextInputHandler* t) { GetCore().text_input = t; }

Context* CreateContext(const String& name, Vector2i dimensions, RenderInterface* render_interface,
                       TextInputHandler* text_input_handler) {
    CoreState& core = GetCore();
    if (!core.initialised || GetContext(name))
        return nullptr;
    RenderInterface* render = render_interface ? render_interface : core.render;
    core.contexts.push_back(std::make_unique<Context>(name, dimensions, render,
                                                      text_input_handler ? text_input_handler : core.text_input));
    return core.contexts.back().get();
}

bool RemoveContext(const String& name) {
    auto& contexts = GetCore().contexts;
    for (auto it = contexts.begin(); it != contexts.end(); ++it)
        if ((*it)->GetName() == name) {
            contexts.erase(it);
            return true;
        }
    return false;
}

Context* GetContext(const String& name) {
    for (auto& c : GetCore().contexts)
        if (c->GetName() == name)
            return c.get();
    return nullptr;
}

bool LoadFontFace(const String& file_path, bool fallback_face, Style::FontWeight weight, int face_index) {
    String data;
    if (!GetCore().file->LoadFile(file_path, data) || data.empty()) {
        Log::Message(Log::LT_WARNING, "font face '%s' could not be read", file_path.c_str());
        return false;
    }
    FontFaceSource face;
    face.path = file_path;
    face.data.assign(data.begin(), data.end());
    face.weight = weight;
    face.fallback = fallback_face;
    face.face_index = face_index;
    GetCore().font_faces.push_back(std::move(face));
    return true;
}

bool LoadFontFace(Span<const byte> data, const String& family, Style::FontStyle style, Style::FontWeight weight,
                  bool fallback_face, int face_index) {
    if (data.empty())
        return false;
    FontFaceSource face;
    face.data.assign(data.begin(), data.end());
    face.family = family;
    face.style = style;
    face.weight = weight;
    face.fallback = fallback_face;
    face.face_index = face_index;
    GetCore().font_faces.push_back(std::move(face));
    return true;
}

} // namespace Rml
