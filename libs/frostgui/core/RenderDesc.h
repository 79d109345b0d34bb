#pragma once
// The base of every look description: a small object, read from a skin file, that paints one
// look into a rectangle. Every description is owned by exactly one holder (a widget, another
// description or the scheme); others only borrow it.

#include "frostgui/core/Color.h"
#include "frostgui/core/Geometry.h"

#include <memory>

namespace Frost {

class RenderDesc {
  public:
    RenderDesc() = default;
    RenderDesc(const RenderDesc&) = delete;
    RenderDesc& operator=(const RenderDesc&) = delete;
    virtual ~RenderDesc() = default;
    // Paints the look into the rectangle (screen pixels). Colours are not restored afterwards.
    virtual void draw(const Rectangle& rectangle) = 0;
};

using RenderDescPtr = std::unique_ptr<RenderDesc>;

} // namespace Frost
