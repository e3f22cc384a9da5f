#include "ui/rml/paint_effects.h"

#include "ui/rml/log.h"
#include "ui/rml/property_definition.h"
#include "ui/rml/render_interface.h"
#include "ui/rml/string_utilities.h"

#include <cmath>
#include <map>

namespace Rml::Paint {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Function {
    String name;
    StringList args; // split at top-level commas
};

// "a(x, y(z)) b(w)" -> functions with their top-level arguments.
Vector<Function> ParseFunctions(std::string_view text) {
    Vector<Function> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == ','))
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != '(')
            ++i;
        if (i >= text.size())
            break;
        Function f{String(Trim(text.substr(start, i - start))), {}};
        int depth = 0;
        size_t arg = ++i;
        for (; i < text.size(); ++i) {
            char c = text[i];
            if (c == '(')
                ++depth;
            else if (c == ')' && depth-- == 0)
                break;
            else if (c == ',' && depth == 0) {
                f.args.emplace_back(Trim(text.substr(arg, i - arg)));
                arg = i + 1;
            }
        }
        f.args.emplace_back(Trim(text.substr(arg, std::min(i, text.size()) - arg)));
        ++i;
        out.push_back(std::move(f));
    }
    return out;
}

// Words at top level ("rgba(1, 2, 3, 4) 50%" -> two words).
StringList Words(std::string_view s) {
    StringList out;
    int depth = 0;
    String word;
    for (char c : s) {
        if (c == '(')
            ++depth;
        if (c == ')')
            --depth;
        if (IsSpace(c) && depth == 0) {
            if (!word.empty())
                out.push_back(std::move(word)), word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        out.push_back(word);
    return out;
}

bool Number(const String& s, float& v, Unit& u) { return ParseNumberWithUnit(s, v, u); }

float Angle(float v, Unit u) { return u == Unit::DEG ? v * kPi / 180 : v; }

// Colour stops with positions as fractions of the gradient's length `length` (px or degrees).
bool Stops(const StringList& args, size_t first, float length, ColorStopList& out) {
    Vector<float> positions;
    for (size_t i = first; i < args.size(); ++i) {
        StringList w = Words(args[i]);
        if (w.empty())
            return false;
        Colourb c;
        if (!ParseColour(w[0], c))
            return false;
        float pos = NAN;
        if (w.size() > 1) {
            float v;
            Unit u;
            if (!Number(w[1], v, u))
                return false;
            pos = u == Unit::PERCENT ? v / 100 : u == Unit::DEG ? v / 360 : length > 0 ? v / length : 0;
        }
        out.push_back({c.ToPremultiplied(), {0, Unit::NUMBER}});
        positions.push_back(pos);
    }
    if (out.empty())
        return false;
    if (std::isnan(positions.front()))
        positions.front() = 0;
    if (std::isnan(positions.back()))
        positions.back() = 1;
    for (size_t i = 1; i < positions.size(); ++i) {
        if (!std::isnan(positions[i]))
            continue;
        size_t j = i;
        while (std::isnan(positions[j]))
            ++j;
        for (size_t k = i; k < j; ++k)
            positions[k] = positions[i - 1] + (positions[j] - positions[i - 1]) * float(k - i + 1) / float(j - i + 1);
    }
    for (size_t i = 0; i < out.size(); ++i)
        out[i].position.number = positions[i];
    return true;
}

Vector2f At(const StringList& words, size_t from, Vector2f size) {
    Vector2f at = size / 2;
    for (size_t i = from, axis = 0; i < words.size() && axis < 2; ++i, ++axis) {
        float v;
        Unit u;
        float extent = axis == 0 ? size.x : size.y;
        float r = words[i] == "left" || words[i] == "top" ? 0
                  : words[i] == "right" || words[i] == "bottom" ? extent
                  : words[i] == "center" ? extent / 2
                  : Number(words[i], v, u) ? (u == Unit::PERCENT ? v * extent / 100 : v)
                                           : extent / 2;
        (axis == 0 ? at.x : at.y) = r;
    }
    return at;
}

bool Gradient(const Function& f, Vector2f size, String& shader, Dictionary& params) {
    String name = f.name;
    bool repeating = name.starts_with("repeating-");
    if (repeating)
        name = name.substr(10);
    params["repeating"] = repeating;
    ColorStopList stops;
    StringList head = f.args.empty() ? StringList() : Words(f.args[0]);
    Colourb probe;
    bool has_head = !head.empty() && !ParseColour(head[0], probe);
    if (name == "linear-gradient") {
        float angle = kPi;
        if (has_head) {
            float v;
            Unit u;
            if (head[0] == "to") {
                bool l = false, r = false, t = false, b = false;
                for (size_t i = 1; i < head.size(); ++i)
                    l |= head[i] == "left", r |= head[i] == "right", t |= head[i] == "top", b |= head[i] == "bottom";
                float x = r ? 1.f : l ? -1.f : 0.f, y = b ? 1.f : t ? -1.f : 0.f;
                angle = std::atan2(x * size.y, -y * size.x);
                if (x == 0 && y == 0)
                    angle = kPi;
            } else if (Number(head[0], v, u)) {
                angle = Angle(v, u);
            }
        }
        Vector2f dir(std::sin(angle), -std::cos(angle));
        float length = std::abs(size.x * dir.x) + std::abs(size.y * dir.y);
        Vector2f c = size / 2;
        params["p0"] = c - dir * (length / 2);
        params["p1"] = c + dir * (length / 2);
        if (!Stops(f.args, has_head ? 1 : 0, length, stops))
            return false;
    } else if (name == "radial-gradient") {
        bool circle = false;
        size_t at = head.size();
        Vector<float> explicit_radius;
        if (has_head)
            for (size_t i = 0; i < head.size(); ++i) {
                float v;
                Unit u;
                if (head[i] == "circle")
                    circle = true;
                else if (head[i] == "at")
                    at = i + 1, i = head.size();
                else if (Number(head[i], v, u))
                    explicit_radius.push_back(u == Unit::PERCENT ? v * (explicit_radius.empty() ? size.x : size.y) / 100 : v);
            }
        Vector2f center = has_head ? At(head, at, size) : size / 2;
        Vector2f far(std::max(center.x, size.x - center.x), std::max(center.y, size.y - center.y));
        Vector2f radius = circle ? Vector2f(std::hypot(far.x, far.y)) : far * std::sqrt(2.f);
        if (explicit_radius.size() == 1)
            radius = Vector2f(explicit_radius[0]);
        else if (explicit_radius.size() >= 2)
            radius = Vector2f(explicit_radius[0], explicit_radius[1]);
        params["center"] = center;
        params["radius"] = Vector2f(std::max(radius.x, 0.001f), std::max(radius.y, 0.001f));
        if (!Stops(f.args, has_head ? 1 : 0, radius.x, stops))
            return false;
    } else if (name == "conic-gradient") {
        float angle = 0;
        size_t at = head.size();
        if (has_head)
            for (size_t i = 0; i + 1 < head.size(); ++i) {
                float v;
                Unit u;
                if (head[i] == "from" && Number(head[i + 1], v, u))
                    angle = Angle(v, u);
                if (head[i] == "at")
                    at = i + 1;
            }
        params["center"] = has_head ? At(head, at, size) : size / 2;
        params["angle"] = angle;
        if (!Stops(f.args, has_head ? 1 : 0, 360, stops))
            return false;
    } else {
        return false;
    }
    params["color_stop_list"] = stops;
    shader = name;
    return true;
}

std::map<std::pair<RenderInterface*, String>, std::pair<TextureHandle, Vector2i>> decorator_textures;

} // namespace

void Mesh::Quad(float x0, float y0, float x1, float y1, ColourbPremultiplied c, Vector2f t0, Vector2f t1) {
    if (x1 <= x0 || y1 <= y0)
        return;
    int base = int(vertices.size());
    vertices.push_back({{x0, y0}, c, {t0.x, t0.y}});
    vertices.push_back({{x1, y0}, c, {t1.x, t0.y}});
    vertices.push_back({{x1, y1}, c, {t1.x, t1.y}});
    vertices.push_back({{x0, y1}, c, {t0.x, t1.y}});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices.push_back(base + i);
}

void AddPart(Element* e, RenderInterface* render, const Mesh& mesh, Element::CompiledPart part) {
    if (mesh.indices.empty())
        return;
    part.geometry = render->CompileGeometry(mesh.vertices, mesh.indices);
    if (part.geometry)
        e->GetCompiledGeometry().push_back(part);
    else if (part.shader)
        render->ReleaseShader(part.shader);
}

void CompileDecorators(Element* e, RenderInterface* render, Vector2f size, ColourbPremultiplied tint) {
    const Property& p = e->GetComputedValues().Get(PropertyId::Decorator);
    if (p.unit != Unit::DECORATOR)
        return;
    for (const Function& f : ParseFunctions(p.Get<String>())) {
        if (f.name == "image") {
            String source(f.args.empty() ? "" : f.args[0]);
            if (source.size() >= 2 && (source[0] == '"' || source[0] == '\'') && source.back() == source[0])
                source = source.substr(1, source.size() - 2);
            auto key = std::make_pair(render, source);
            auto it = decorator_textures.find(key);
            if (it == decorator_textures.end()) {
                Vector2i dims;
                TextureHandle t = render->LoadTexture(dims, source);
                it = decorator_textures.emplace(key, std::make_pair(t, dims)).first;
            }
            if (!it->second.first)
                continue;
            Mesh m;
            m.Quad(0, 0, size.x, size.y, tint, {0, 0}, {1, 1});
            AddPart(e, render, m, {0, it->second.first, 0, 0, Element::CompiledPart::Back});
            continue;
        }
        String name;
        Dictionary params;
        if (!Gradient(f, size, name, params)) {
            Log::Message(Log::LT_WARNING, "decorator '%s' not understood", f.name.c_str());
            continue;
        }
        CompiledShaderHandle shader = render->CompileShader(name, params);
        if (!shader)
            continue;
        Mesh m;
        m.Quad(0, 0, size.x, size.y, tint, {0, 0}, size); // texture coordinates in pixels
        AddPart(e, render, m, {0, 0, shader, 0, Element::CompiledPart::Back});
    }
}

void CompileFilters(Element* e, RenderInterface* render, const String& value, Element::CompiledPart::Kind kind) {
    for (const Function& f : ParseFunctions(value)) {
        Dictionary params;
        float v = 1;
        Unit u = Unit::NUMBER;
        StringList words = Words(f.args.empty() ? "" : f.args[0]);
        bool has_number = !words.empty() && Number(words[0], v, u);
        if (u == Unit::PERCENT)
            v /= 100;
        if (f.name == "blur") {
            params["sigma"] = has_number ? v : 1.f;
        } else if (f.name == "hue-rotate") {
            params["value"] = has_number ? Angle(v, u) : 0.f;
        } else if (f.name == "drop-shadow") {
            Vector<float> lengths;
            for (const String& w : words) {
                Colourb c;
                float n;
                Unit nu;
                if (ParseColour(w, c))
                    params["color"] = c;
                else if (Number(w, n, nu))
                    lengths.push_back(n);
            }
            params["offset"] = Vector2f(lengths.size() > 0 ? lengths[0] : 0, lengths.size() > 1 ? lengths[1] : 0);
            params["sigma"] = lengths.size() > 2 ? lengths[2] : 0.f;
        } else {
            params["value"] = has_number ? v : 1.f;
        }
        if (CompiledFilterHandle filter = render->CompileFilter(f.name, params)) {
            Element::CompiledPart part;
            part.filter = filter;
            part.kind = kind;
            e->GetCompiledGeometry().push_back(part);
        }
    }
}

void ResetDecoratorTextures() {
    for (auto& [key, texture] : decorator_textures)
        if (texture.first)
            key.first->ReleaseTexture(texture.first);
    decorator_textures.clear();
}

} // namespace Rml::Paint
