// The engine's process-wide state (main thread only).
#pragma once

#include "ui/rml/style_types.h"
#include "ui/rml/types.h"

namespace Rml {

class SystemInterface;
class RenderInterface;
class FileInterface;
class TextInputHandler;

// A loaded font face, kept for the text engine.
struct FontFaceSource {
    String path;
    Vector<byte> data;
    String family;
    Style::FontStyle style = Style::FontStyle::Normal;
    Style::FontWeight weight = Style::FontWeight::Auto;
    bool fallback = false;
    int face_index = 0;
};

struct CoreState {
    SystemInterface* system = nullptr;
    RenderInterface* render = nullptr;
    FileInterface* file = nullptr;
    TextInputHandler* text_input = nullptr;
    bool initialised = false;
    Vector<UniquePtr<Context>> contexts;
    Vector<FontFaceSource> font_faces;
};

CoreState& GetCore();
double CoreTime();

} // namespace Rml
