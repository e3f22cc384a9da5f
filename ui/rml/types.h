// Basic value types of the UI engine's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Rml {

using String = std::string;
template <typename T> using Vector = std::vector<T>;
using StringList = Vector<String>;
template <typename T> using UniquePtr = std::unique_ptr<T>;
template <typename T> using SharedPtr = std::shared_ptr<T>;

using byte = unsigned char;
enum class Character : char32_t { Null, Replacement = 0xfffd };

template <typename Type> class Vector2 {
public:
    Type x = Type();
    Type y = Type();
    Vector2() = default;
    explicit Vector2(Type v) : x(v), y(v) {}
    Vector2(Type x_, Type y_) : x(x_), y(y_) {}
    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    Vector2 operator*(Type s) const { return {x * s, y * s}; }
    Vector2 operator/(Type s) const { return {x / s, y / s}; }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }
    template <typename U> explicit operator Vector2<U>() const {
        return Vector2<U>(static_cast<U>(x), static_cast<U>(y));
    }
};
using Vector2i = Vector2<int>;
using Vector2f = Vector2<float>;

template <typename Type> class Rectangle {
public:
    Vector2<Type> p0;
    Vector2<Type> p1;
    Rectangle() = default;
    Type Left() const { return p0.x; }
    Type Top() const { return p0.y; }
    Type Right() const { return p1.x; }
    Type Bottom() const { return p1.y; }
    Type Width() const { return p1.x - p0.x; }
    Type Height() const { return p1.y - p0.y; }
    Vector2<Type> Position() const { return p0; }
    Vector2<Type> Size() const { return p1 - p0; }
    Vector2<Type> TopLeft() const { return p0; }
    Vector2<Type> BottomRight() const { return p1; }
    bool Valid() const { return p0.x <= p1.x && p0.y <= p1.y; }
    static Rectangle FromPositionSize(Vector2<Type> pos, Vector2<Type> size) {
        return FromCorners(pos, pos + size);
    }
    static Rectangle FromCorners(Vector2<Type> top_left, Vector2<Type> bottom_right) {
        Rectangle r;
        r.p0 = top_left;
        r.p1 = bottom_right;
        return r;
    }
    static Rectangle FromSize(Vector2<Type> size) { return FromCorners(Vector2<Type>(), size); }
    static Rectangle MakeInvalid() { return FromCorners(Vector2<Type>(0, 0), Vector2<Type>(-1, -1)); }
};
using Rectanglei = Rectangle<int>;
using Rectanglef = Rectangle<float>;

template <typename ColourType, int AlphaDefault, bool PremultipliedAlpha> class Colour {
public:
    ColourType red, green, blue, alpha;
    Colour(ColourType rgb = ColourType(0), ColourType a = ColourType(AlphaDefault))
        : red(rgb), green(rgb), blue(rgb), alpha(a) {}
    Colour(ColourType r, ColourType g, ColourType b, ColourType a = ColourType(AlphaDefault))
        : red(r), green(g), blue(b), alpha(a) {}
    bool operator==(const Colour& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Colour& o) const { return !(*this == o); }
    Colour<ColourType, AlphaDefault, true> ToPremultiplied() const {
        return {ColourType(red * alpha / AlphaDefault), ColourType(green * alpha / AlphaDefault),
                ColourType(blue * alpha / AlphaDefault), alpha};
    }
};
using Colourb = Colour<byte, 255, false>;
using ColourbPremultiplied = Colour<byte, 255, true>;
using Colourf = Colour<float, 1, false>;

template <typename T> class Span {
public:
    Span() = default;
    Span(T* data, size_t size) : data_(data), size_(size) {}
    template <typename U> Span(const std::vector<U>& v) : data_(v.data()), size_(v.size()) {}
    template <typename U> Span(std::vector<U>& v) : data_(v.data()), size_(v.size()) {}
    T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() const { return data_; }
    T* end() const { return data_ + size_; }
    T& operator[](size_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

struct Vertex {
    Vector2f position;
    ColourbPremultiplied colour;
    Vector2f tex_coord;
};
// Renderers read vertices in this layout.
static_assert(sizeof(Vertex) == 20 && offsetof(Vertex, colour) == 8 && offsetof(Vertex, tex_coord) == 12);

// Column-major 4x4 matrix: only what the render interface passes along.
class ColumnMajorMatrix4f {
public:
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* data() const { return m; }
    float* data() { return m; }
};
using Matrix4f = ColumnMajorMatrix4f;

using FileHandle = uintptr_t;
using TextureHandle = uintptr_t;
using CompiledGeometryHandle = uintptr_t;
using CompiledFilterHandle = uintptr_t;
using CompiledShaderHandle = uintptr_t;
using LayerHandle = uintptr_t;

using TouchId = uintptr_t;
struct Touch {
    TouchId identifier;
    Vector2f position;
};
using TouchList = Vector<Touch>;

class Element;
class ElementDocument;
class Context;
class Event;
class EventListener;

// Destroys an element through the engine, which defers it while an event is dispatched.
template <typename T> struct Releaser {
    void operator()(T* object) const;
};
template <typename T> using UniqueReleaserPtr = std::unique_ptr<T, Releaser<T>>;
template <> void Releaser<Element>::operator()(Element* element) const;
using ElementPtr = UniqueReleaserPtr<Element>;
using ElementList = Vector<Element*>;

} // namespace Rml
