// Library messages, passed to the system interface.
#pragma once

#include "ui/rml/types.h"

namespace Rml {

class Log {
public:
    enum Type { LT_ALWAYS = 0, LT_ERROR, LT_ASSERT, LT_WARNING, LT_INFO, LT_DEBUG, LT_MAX };
    static void Message(Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void ParseError(const String& filename, int line_number, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

} // namespace Rml
