/*
 * Draws a text over an optional background and border, sized by default to its content. StaticText
 * picks its own loaded look or else the scheme's shared one, points that look at itself and lets
 * it draw. A shared look may serve many labels, so its window and text hold only for the call in
 * progress.
 */
#include "frostgui/core/StaticText.h"

#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

namespace Frost {

StaticTextDesc::StaticTextDesc() : textDesc(new TextDesc()) {}

void StaticTextDesc::draw(const Rectangle& r)
{
    if (background)
        background->draw(r);
    if (border)
        border->draw(r);
    if (!textDesc || !window)
        return;
    Renderer::setClipRectangle(r);
    Rectangle inner = r;
    inner.grow(-1.0f);
    textDesc->text = window->text();
    textDesc->wordWrap = true;
    textDesc->draw(inner);
    Renderer::disableClipping();
    Renderer::setColor(Color(1, 1, 1, 1));
}

StaticText::StaticText(Window* parent, const std::string& text) : Window(parent, text) {}

StaticText::~StaticText() = default;

StaticTextDesc* StaticText::look() const
{
    if (desc_)
        return desc_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->staticTextDesc : nullptr;
}

// Measures by putting this label's text into the look first, which in a shared look replaces the
// text of another label until that one draws again.
Vector2 StaticText::defaultSize() const
{
    StaticTextDesc* desc = look();
    if (!desc || !desc->textDesc)
        return Vector2(8, 8);
    desc->textDesc->text = text();
    return desc->textDesc->textSize() + Vector2(8, 8);
}

void StaticText::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!desc_)
        desc_ = std::make_unique<StaticTextDesc>();
    loadLookInto(*desc_, skinFile, lookName);
}

void StaticText::draw()
{
    StaticTextDesc* desc = look();
    if (!desc)
        return;
    desc->window = this;
    desc->draw(Rectangle(position(), position() + size()));
}

} // namespace Frost
