/*
 * Keeps a list of borrowed children and sends drawing, input and hit tests down to them, while the
 * layouter decides where they sit. Input tries the children before the panel's own listeners;
 * drawing paints the panel first, so children appear on top of it.
 */
#include "frostgui/core/Panel.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/WindowManager.h"

namespace Frost {

PanelDesc::PanelDesc()
    : background(new SolidSurfaceDesc(Color(0.2f, 0.2f, 0.4f, 0.75f))), border(new RectangleDesc(RectangleDesc::normal))
{
}

void PanelDesc::draw(const Rectangle& r)
{
    if (background)
        background->draw(r);
    if (border)
        border->draw(r);
}

Panel::Panel(const Rectangle& rectangle, Window* parent, const std::string& text)
    : Window(parent, text), layouter_(new FlowLayouter(FlowLayouter::Left, 4.0f, 4.0f))
{
    // The layouter must exist before this call, because onMove and onResize use it without a
    // check.
    setRectangle(rectangle);
}

Panel::~Panel() = default;

void Panel::setLayouter(BaseLayouter* layouter)
{
    // Children added earlier are not handed to the new layouter, so set it before adding any.
    if (layouter)
        layouter_.reset(layouter);
}

void Panel::addChildWindow(Window* window, const LayoutInfo& info)
{
    children_.push_back(window);
    layouter_->addWindow(window, info);
}

void Panel::addChildWindow(Window* window)
{
    children_.push_back(window);
    layouter_->addWindow(window);
}

PanelDesc* Panel::look() const
{
    if (desc_)
        return desc_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->panelDesc : nullptr;
}

bool Panel::processMessage(const Message& message)
{
    if (!isVisible() || !isEnabled())
        return false;
    // A child may change the panel's children while it handles the message.
    const std::vector<Window*> children = children_;
    for (Window* child : children)
        if (child->processMessage(message))
            return true;
    return Window::processMessage(message);
}

Window* Panel::windowAt(const Vector2& point)
{
    // The panel's own test comes first, so a child's part outside the panel is never hit.
    if (!Window::windowAt(point))
        return nullptr;
    for (Window* child : children_)
        if (Window* w = child->windowAt(point))
            return w;
    return this;
}

bool Panel::isOrContains(const Window* window) const
{
    for (const Window* child : children_)
        if (child->isOrContains(window))
            return true;
    return window == this;
}

void Panel::loadLook(const std::string& skinFile, const std::string& lookName)
{
    // From here on look() returns this description, so the panel stops following the scheme even
    // when the look is not found.
    if (!desc_)
        desc_ = std::make_unique<PanelDesc>();
    loadLookInto(*desc_, skinFile, lookName);
}

void Panel::draw()
{
    // Without a description only the background and border are missing; the children still render.
    if (PanelDesc* desc = look())
        desc->draw(Rectangle(position(), position() + size()));
    for (Window* child : children_)
        child->render();
}

void Panel::onResize()
{
    layouter_->layout(this);
}

void Panel::onMove()
{
    layouter_->layout(this);
}

} // namespace Frost
