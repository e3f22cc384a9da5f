// Starting and stopping the engine, its interfaces, contexts and font faces.
#pragma once

#include "ui/rml/style_types.h"
#include "ui/rml/types.h"

namespace Rml {

class SystemInterface;
class RenderInterface;
class FileInterface;
class TextInputHandler;

bool Initialise();
void Shutdown();
void SetSystemInterface(SystemInterface* system_interface);
SystemInterface* GetSystemInterface();
void SetRenderInterface(RenderInterface* render_interface);
RenderInterface* GetRenderInterface();
void SetFileInterface(FileInterface* file_interface);
FileInterface* GetFileInterface();
void SetTextInputHandler(TextInputHandler* text_input_handler);
Context* CreateContext(const String& name, Vector2i dimensions, RenderInterface* render_interface = nullptr,
                       TextInputHandler* text_input_handler = nullptr);
bool RemoveContext(const String& name);
Context* GetContext(const String& name);
bool LoadFontFace(const String& file_path, bool fallback_face = false,
                  Style::FontWeight weight = Style::FontWeight::Auto, int face_index = 0);
bool LoadFontFace(Span<const byte> data, const String& family, Style::FontStyle style,
                  Style::FontWeight weight = Style::FontWeight::Auto, bool fallback_face = false,
                  int face_index = 0);

} // namespace Rml
