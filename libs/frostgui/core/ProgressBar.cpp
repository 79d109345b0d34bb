/*
 * Converts a percentage into a pixel length and paints the full and empty looks through two clip
 * rectangles, then the border unclipped. The description reads length and direction from the bar
 * it points to, so ProgressBar::draw must set that pointer before each draw: a scheme's
 * description is shared by all bars without their own.
 */
#include "frostgui/core/ProgressBar.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>

namespace Frost {

ProgressBarDesc::ProgressBarDesc()
    : horzEmptyDesc(new SolidSurfaceDesc(Color(1, 0, 0, 0.5f))),
      horzFullDesc(new SolidSurfaceDesc(Color(0, 1, 0, 0.5f))),
      vertEmptyDesc(new SolidSurfaceDesc(Color(1, 0, 0, 0.5f))),
      vertFullDesc(new SolidSurfaceDesc(Color(0, 1, 0, 0.5f))), border(new RectangleDesc(RectangleDesc::normal))
{
}

void ProgressBarDesc::draw(const Rectangle& r)
{
    if (!bar)
        return;
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const int n = bar->filledLength();
    auto part = [&](const RenderDescPtr& desc, Vector2 a, Vector2 b) {
        // The clip limits the painting to a..b while the look still gets the whole bar r.
        Renderer::setClipRectangle(Rectangle(a, b));
        if (desc)
            desc->draw(r);
    };
    const float fn = static_cast<float>(n);
    if (bar->isHorizontal()) {
        // A bar 150 wide at value 50 has w = 148 and n = 74: full is clipped from x0 + 1 to x0 +
        // 76, empty from x0 + 75 to x0 + 150.
        const int w = static_cast<int>(bar->size().x) - 2;
        if (n > 0)
            part(horzFullDesc, {x0 + 1, y0}, {x0 + fn + 2, y1 - 1});
        if (n < w)
            part(horzEmptyDesc, {x0 + fn + 1, y0}, {x1, y1 - 1});
    } else {
        const int h = static_cast<int>(bar->size().y) - 2;
        // At full length the extra pixel takes the clip up to the top edge: with height 150 and n
        // = 148, y1 - 1 - 148 - 1 is y0.
        const float e = n == h ? 1.0f : 0.0f;
        if (n > 0)
            part(vertFullDesc, {x0 + 1, y1 - 1 - fn - e}, {x1, y1 - 1});
        if (n < h)
            part(vertEmptyDesc, {x0 + 1, y0}, {x1, y1 - 1 - fn});
    }
    Renderer::disableClipping();
    // Looks leave their colour set, so white is restored before the border draws.
    Renderer::setColor(Color(1, 1, 1, 1));
    if (border)
        border->draw(r);
}

ProgressBar::ProgressBar(Window* parent, const Rectangle& rectangle, int orientation)
    : Window(parent, ""), orientation_(orientation)
{
    setRectangle(rectangle);
}

ProgressBar::~ProgressBar() = default;

ProgressBarDesc* ProgressBar::look() const
{
    if (desc_)
        return desc_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->progressBarDesc : nullptr;
}

int ProgressBar::filledLength() const
{
    // One pixel at each end is left out of the fillable length.
    const float inner = (isHorizontal() ? size().x : size().y) - 2.0f;
    return static_cast<int>(std::clamp(value, 0.0f, 100.0f) * 0.01f * inner);
}

void ProgressBar::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!desc_)
        desc_ = std::make_unique<ProgressBarDesc>();
    loadLookInto(*desc_, skinFile, lookName);
}

void ProgressBar::draw()
{
    value = std::clamp(value, 0.0f, 100.0f);
    ProgressBarDesc* desc = look();
    if (!desc)
        return;
    desc->bar = this;
    desc->draw(Rectangle(position(), position() + size()));
}

} // namespace Frost
