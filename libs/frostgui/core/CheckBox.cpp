/*
 * Draws and sizes a toggle button with a check square at its left. CheckBox::draw points the
 * chosen description at the box, CheckBoxDesc paints the button look and then the square, and
 * CheckDesc picks the mark from the checked state. Pressing, toggling and grouping are left to
 * BasicButton.
 */
#include "frostgui/core/CheckBox.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/WindowManager.h"

namespace Frost {

CheckDesc::CheckDesc()
    : checked(new DefaultCheckDesc(Color(1.0f, 1.0f, 1.0f, 0.75f))), unchecked(new RectangleDesc(RectangleDesc::normal))
{
}

void CheckDesc::draw(const Rectangle& r)
{
    RenderDesc* desc = (button && button->isChecked()) ? checked.get() : unchecked.get();
    if (desc)
        desc->draw(r);
}

CheckBoxDesc::CheckBoxDesc() : checkDesc(new CheckDesc()) {}

void CheckBoxDesc::draw(const Rectangle& r)
{
    // Goes first so that the square lies on top of the background; it also ends with clipping off,
    // so the square is not clipped.
    ButtonDesc::draw(r);
    if (!checkBox || !checkDesc)
        return;
    // A box 30 high gets a square of side 19.8, placed 5.1 below the top.
    const float a = checkBox->size().y * 0.66f;
    const float b = (r.height - a) * 0.5f;
    const Vector2 corner = checkBox->position() + Vector2(4, b);
    checkDesc->button = checkBox;
    checkDesc->draw(Rectangle(corner, corner + Vector2(a, a)));
}

CheckBox::CheckBox(Window* parent, const std::string& text, BasicButtonGroup* group) : BasicButton(parent, text, group)
{
    // Without this, the inherited toggleChecked and setChecked would do nothing.
    setToggle();
}

CheckBox::~CheckBox() = default;

CheckBoxDesc* CheckBox::checkBoxLook() const
{
    if (checkDesc_)
        return checkDesc_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->checkBoxDesc : nullptr;
}

Vector2 CheckBox::defaultSize() const
{
    ButtonDesc* desc = look();
    const Vector2 p = desc ? desc->preferredSize() : Vector2(8, 8);
    // The extra p.y makes room for the square: a preferred size of 68 x 24 becomes 100 x 32.
    return Vector2(p.x + p.y + 8, p.y + 8);
}

void CheckBox::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!checkDesc_)
        checkDesc_ = std::make_unique<CheckBoxDesc>();
    loadLookInto(*checkDesc_, skinFile, lookName);
}

void CheckBox::draw()
{
    CheckBoxDesc* desc = checkBoxLook();
    if (!desc)
        return;
    // Both pointers are needed, button_ for the button look and checkBox for the square, and are
    // set on each draw because the scheme's description is shared.
    desc->button_ = this;
    desc->checkBox = this;
    desc->draw(Rectangle(position(), position() + size()));
}

} // namespace Frost
