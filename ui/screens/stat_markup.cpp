#include "ui/screens/stat_markup.h"

#include "ui/rml/element.h"
#include "ui/toolkit/ui_services.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace jbx::ui {
namespace {

constexpr size_t kMaxFields = 32;

struct Fields {
    std::string_view at[kMaxFields];
    size_t count = 0;
};

// The fields after the kind (and its tab), split at every tab; extra fields join the last.
Fields split_fields(std::string_view line) {
    std::string_view rest = line.substr(1);
    if (!rest.empty() && rest.front() == '\t')
        rest.remove_prefix(1);
    Fields f;
    while (f.count + 1 < kMaxFields) {
        const size_t tab = rest.find('\t');
        if (tab == std::string_view::npos)
            break;
        f.at[f.count++] = rest.substr(0, tab);
        rest.remove_prefix(tab + 1);
    }
    f.at[f.count++] = rest;
    return f;
}

Rml::Element* text_child(Rml::Element* parent, const char* tag, std::string_view text) {
    Rml::Element* e = append_child_element(parent, tag);
    if (e)
        e->SetInnerRML(escape_rml_text(text));
    return e;
}

const char* row_class(char c) {
    switch (c) {
    case 'c':
        return "cat";
    case 'g':
        return "good";
    case 'p':
        return "pool";
    case 'r':
        return "bad";
    case 'x':
        return "info";
    default:
        return nullptr;
    }
}

long bar_value(std::string_view field) {
    char digits[24];
    const size_t n = field.size() < sizeof digits - 1 ? field.size() : sizeof digits - 1;
    field.copy(digits, n);
    digits[n] = '\0';
    return std::strtol(digits, nullptr, 10);
}

void cells(Rml::Element* parent, const Fields& f, size_t from) {
    for (size_t i = from; i < f.count; ++i) {
        Rml::Element* cell = text_child(parent, "pcell", f.at[i]);
        if (cell && i == from)
            cell->SetClass("lbl", true);
    }
}

} // namespace

void jbx_ui_render_stat_text(Rml::Element* element, const char* text) {
    if (!element)
        return;
    element->SetInnerRML("");
    if (!text || !*text)
        return;
    Rml::Element* table = nullptr;
    std::string_view all(text);
    while (!all.empty()) {
        const size_t end = all.find('\n');
        const std::string_view line = all.substr(0, end);
        all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
        if (line.empty())
            continue;
        const Fields f = split_fields(line);
        switch (line.front()) {
        case 'T':
            text_child(element, "ptitle", f.at[0]);
            table = nullptr;
            break;
        case 'G':
            text_child(element, "pgroup", f.at[0]);
            table = nullptr;
            break;
        case 'C':
            table = append_child_element(element, "ptable");
            cells(append_child_element(table, "phead"), f, 0);
            break;
        case 'R': {
            if (f.count < 3)
                break;
            if (!table)
                table = append_child_element(element, "ptable");
            Rml::Element* row = append_child_element(table, "prow");
            if (!row)
                break;
            if (const char* c = f.at[0].empty() ? nullptr : row_class(f.at[0].front()))
                row->SetClass(c, true);
            if (const long bar = bar_value(f.at[1]); bar >= 1)
                if (Rml::Element* b = append_child_element(row, "pbar"))
                    b->SetProperty("width", std::to_string(bar) + "%");
            cells(append_child_element(row, "pcells"), f, 2);
            break;
        }
        case 'M':
            text_child(table ? table : element, "pmore", f.at[0]);
            break;
        case 'N':
            text_child(element, "pnote", f.at[0]);
            table = nullptr;
            break;
        default:
            break;
        }
    }
}

} // namespace jbx::ui
