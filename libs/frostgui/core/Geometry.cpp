/*
 * Implements the rounding, corner sorting and text forms of points and rectangles.
 */
#include "frostgui/core/Geometry.h"

#include <cmath>
#include <sstream>

namespace Frost {

void Vector2::round()
{
    // Halves go up, below zero too: 2.5 becomes 3 and -2.5 becomes -2, where std::round would give
    // -3.
    x = std::floor(x + 0.5f);
    y = std::floor(y + 0.5f);
}

Vector2 Vector2::rounded() const
{
    Vector2 copy = *this;
    copy.round();
    return copy;
}

Rectangle::Rectangle(const Vector2& p1, const Vector2& p2)
    : x(std::fmin(p1.x, p2.x)), y(std::fmin(p1.y, p2.y)), width(std::fabs(p1.x - p2.x)), height(std::fabs(p1.y - p2.y))
{
}

Rectangle::Rectangle(float left, float top, float right, float bottom)
    : Rectangle(Vector2(left, top), Vector2(right, bottom))
{
}

Rectangle Rectangle::fromSize(float x, float y, float width, float height)
{
    Rectangle r;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
}

void Rectangle::round()
{
    // Position and size are rounded separately, so the right edge can move further than by its own
    // rounding: x 0.5 with width 0.5 ends at 1 before and at 2 after.
    x = std::floor(x + 0.5f);
    y = std::floor(y + 0.5f);
    width = std::floor(width + 0.5f);
    height = std::floor(height + 0.5f);
}

std::ostream& operator<<(std::ostream& out, const Vector2& v)
{
    return out << "(" << v.x << ", " << v.y << ")";
}

std::ostream& operator<<(std::ostream& out, const Rectangle& r)
{
    return out << "[" << r.topLeft() << " -> " << r.bottomRight() << "]";
}

std::string toString(const Vector2& v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string toString(const Rectangle& r)
{
    std::ostringstream s;
    s << r;
    return s.str();
}

} // namespace Frost
