// The host's clock, logging, paths, cursor, clipboard and on-screen keyboard.
#pragma once

#include "ui/rml/log.h"

namespace Rml {

class SystemInterface {
public:
    SystemInterface();
    SystemInterface(const SystemInterface&) = delete;
    SystemInterface& operator=(const SystemInterface&) = delete;
    virtual ~SystemInterface();
    virtual double GetElapsedTime();
    virtual int TranslateString(String& translated, const String& input);
    virtual void JoinPath(String& translated_path, const String& document_path, const String& path);
    virtual bool LogMessage(Log::Type type, const String& message);
    virtual void SetMouseCursor(const String& cursor_name);
    virtual void SetClipboardText(const String& text);
    virtual void GetClipboardText(String& text);
    virtual void ActivateKeyboard(Rml::Vector2f caret_position, float line_height);
    virtual void DeactivateKeyboard();

private:
    String clipboard_;
};

// A system interface for headless runs: the clock is set by the caller, messages and
// keyboard requests are kept for inspection.
class HeadlessSystemInterface : public SystemInterface {
public:
    double GetElapsedTime() override { return time_; }
    void SetElapsedTime(double seconds) { time_ = seconds; }
    bool LogMessage(Log::Type type, const String& message) override;
    void ActivateKeyboard(Rml::Vector2f caret_position, float line_height) override;
    void DeactivateKeyboard() override;

    Vector<std::pair<Log::Type, String>> messages;
    int keyboard_activations = 0;
    int keyboard_deactivations = 0;
    bool echo_messages = false;

private:
    double time_ = 0;
};

} // namespace Rml
