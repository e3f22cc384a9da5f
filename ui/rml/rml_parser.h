// RML text to elements, and elements back to RML.
#pragma once

#include "ui/rml/types.h"

namespace Rml {

// Parses a whole document (rml, head with its style-sheet links, body) into `document`.
// False when the text has no body.
bool ParseDocumentRml(const String& rml, ElementDocument& document);
// Parses markup and appends what it makes to `parent`.
void ParseRmlFragment(const String& rml, Element& parent);
// Text escaped for RML: < > & " and the no-break space.
String EscapeRmlText(const String& text);

} // namespace Rml
