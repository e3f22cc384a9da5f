#include "ui/rml/system_interface.h"

#include "ui/rml/core_state.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace Rml {

namespace {
const auto start_time = std::chrono::steady_clock::now();
}

SystemInterface::SystemInterface() = default;
SystemInterface::~SystemInterface() = default;

double SystemInterface::GetElapsedTime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
}

int SystemInterface::TranslateString(String& translated, const String& input) {
    translated = input;
    return 0;
}

void SystemInterface::JoinPath(String& translated_path, const String& document_path, const String& path) {
    // Absolute paths and sources with a scheme are taken as written.
    if (path.empty() || path[0] == '/' || path.find("://") != String::npos) {
        translated_path = path;
        return;
    }
    size_t slash = document_path.find_last_of("/\\");
    translated_path = slash == String::npos ? path : document_path.substr(0, slash + 1) + path;
}

bool SystemInterface::LogMessage(Log::Type type, const String& message) {
    static const char* names[] = {"", "error", "assert", "warning", "info", "debug"};
    if (type <= Log::LT_WARNING)
        fprintf(stderr, "[rml] %s: %s\n", names[type < Log::LT_MAX ? type : 0], message.c_str());
    return true;
}

void SystemInterface::SetMouseCursor(const String&) {}
void SystemInterface::SetClipboardText(const String& text) { clipboard_ = text; }
void SystemInterface::GetClipboardText(String& text) { text = clipboard_; }
void SystemInterface::ActivateKeyboard(Rml::Vector2f, float) {}
void SystemInterface::DeactivateKeyboard() {}

bool HeadlessSystemInterface::LogMessage(Log::Type type, const String& message) {
    messages.emplace_back(type, message);
    if (echo_messages)
        SystemInterface::LogMessage(type, message);
    return true;
}

void HeadlessSystemInterface::ActivateKeyboard(Rml::Vector2f, float) { ++keyboard_activations; }
void HeadlessSystemInterface::DeactivateKeyboard() { ++keyboard_deactivations; }

namespace {
void Emit(Log::Type type, const char* format, va_list args) {
    char buf[1024];
    vsnprintf(buf, sizeof buf, format, args);
    if (SystemInterface* s = GetCore().system)
        s->LogMessage(type, buf);
}
} // namespace

void Log::Message(Type type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(type, format, args);
    va_end(args);
}

void Log::ParseError(const String& filename, int line_number, const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    Message(LT_WARNING, "%s:%d: %s", filename.c_str(), line_number, buf);
}

} // namespace Rml
