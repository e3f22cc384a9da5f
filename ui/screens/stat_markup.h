// A stat panel text (tab-separated lines of kind T, G, C, R, M or N) turned into RML
// elements: titles, groups, tables with heads and rows (bar and cells) and notes.
#pragma once

namespace Rml {
class Element;
}

namespace jbx::ui {

// Replaces the element's content with the text's markup; every text is escaped.
void jbx_ui_render_stat_text(Rml::Element* element, const char* text);

} // namespace jbx::ui
