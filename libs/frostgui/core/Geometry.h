#pragma once
// The toolkit's value types: screen pixels as floats, x to the right, y downwards. Window
// positions are absolute, never relative to a parent.

#include <ostream>
#include <string>

namespace Frost {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float ax, float ay) : x(ax), y(ay) {}

    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float f) const { return {x * f, y * f}; }
    Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    // Each component becomes floor(v + 0.5).
    void round();
    Vector2 rounded() const;
};

class Rectangle {
  public:
    Rectangle() = default;
    // From two corners in any order; width and height are never negative.
    Rectangle(const Vector2& p1, const Vector2& p2);
    Rectangle(float left, float top, float right, float bottom);

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static Rectangle fromSize(float x, float y, float width, float height);

    Vector2 topLeft() const { return {x, y}; }
    Vector2 topRight() const { return {x + width, y}; }
    Vector2 bottomLeft() const { return {x, y + height}; }
    Vector2 bottomRight() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }

    // The border belongs to the rectangle.
    bool containsX(const Vector2& p) const { return x <= p.x && p.x <= x + width; }
    bool containsY(const Vector2& p) const { return y <= p.y && p.y <= y + height; }
    bool contains(const Vector2& p) const { return containsX(p) && containsY(p); }

    void translate(const Vector2& v)
    {
        x += v.x;
        y += v.y;
    }
    // Negative amounts shrink; nothing clamps the result.
    void grow(float d)
    {
        growHorizontally(d);
        growVertically(d);
    }
    void growHorizontally(float d)
    {
        x -= d;
        width += 2 * d;
    }
    void growVertically(float d)
    {
        y -= d;
        height += 2 * d;
    }
    void round();

    bool operator==(const Rectangle& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const Rectangle& o) const { return !(*this == o); }
};

// Diagnostic text forms: "(x, y)" and "[(x, y) -> (x2, y2)]".
std::string toString(const Vector2& v);
std::string toString(const Rectangle& r);
std::ostream& operator<<(std::ostream& out, const Vector2& v);
std::ostream& operator<<(std::ostream& out, const Rectangle& r);

} // namespace Frost
