/*
 * Draws a combo box and runs its drop-down list. A left press reaches the mouse listener, which
 * opens or closes the list; a line picked there returns through selectionChanged to
 * setSelectedIndex and selectString, which write the field's text. open and close keep isOpen_,
 * the list's visibility and the manager's modalWindow in step. The constructor registers the list
 * with the window manager, so the destructor has to take it out again.
 */
#include "frostgui/core/ComboBox.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>

namespace Frost {

ComboBoxDesc::ComboBoxDesc()
    : background(new SolidSurfaceDesc(Color(0.35f, 0.35f, 0.35f, 0.5f))),
      border(new RectangleDesc(RectangleDesc::normal)), textDesc(new TextDesc())
{
}

void ComboBoxDesc::draw(const Rectangle& r)
{
    // Set on every draw, so an alignment put into the description elsewhere does not last.
    if (textDesc)
        textDesc->horizontalAlignment = TextDesc::left;
    if (background)
        background->draw(r);
    if (border)
        border->draw(r);
    if (!window)
        return;
    if (textDesc) {
        textDesc->text = window->text();
        Rectangle area = r;
        // Leaves room for the arrow: in a box 100 wide the text is clipped at 80 and the arrow is
        // centred at 90.
        area.width -= 20;
        Renderer::setClipRectangle(area);
        textDesc->draw(area);
        Renderer::disableClipping();
        // Set after the text, so that the arrow below is filled in the text's colour.
        Renderer::setColor(textDesc->color());
    }
    const Rectangle box = window->rectangle();
    const float cx = box.x + box.width - 10, cy = box.y + box.height * 0.5f;
    // Half the arrow's size: a height of 30 gives 5, while heights below 24 stay at 4 and those
    // above 48 at 8.
    const float s = std::clamp(box.height / 6.0f, 4.0f, 8.0f);
    Renderer::drawTriangle(Vector2(cx - s, cy - s), Vector2(cx, cy + s), Vector2(cx + s, cy - s), true);
    Renderer::setColor(Color(1, 1, 1, 1));
}

bool ComboBoxMouseListener::onMouseButton(const MouseClickMessage& message)
{
    if (message.button != MouseClickMessage::Left)
        return false;
    if (message.event == MouseClickMessage::Pressed) {
        if (combo_->isOpen())
            combo_->close();
        else
            combo_->open();
    }
    return true;
}

void ComboBoxMouseListener::onListSelection(int index)
{
    // An index of -1 becomes the largest unsigned value, which setSelectedIndex rejects as out of
    // range.
    combo_->setSelectedIndex(static_cast<unsigned>(index));
}

void ComboBoxMouseListener::onListClicked()
{
    combo_->close();
}

ComboBox::ComboBox(Window* parent, const Rectangle& r) : Window(parent, "")
{
    setPosition(Vector2(r.x, r.y + r.height));
    setSize(Vector2(r.width, r.height));
    mouseListener_ = std::make_unique<ComboBoxMouseListener>(this);
    addMessageListener(mouseListener_.get());
    list_ = std::make_unique<ListBox>(
        this, Rectangle(Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y + r.height + 30)));
    WindowManager::instance()->addWindow(list_.get());
    list_->selectionChanged.connect(mouseListener_.get(), &ComboBoxMouseListener::onListSelection);
    list_->clicked.connect(mouseListener_.get(), &ComboBoxMouseListener::onListClicked);
    list_->hide();
}

ComboBox::~ComboBox()
{
    // Comes first so that modalWindow does not keep pointing at the list. The list then goes
    // before the listener its signals are connected to.
    close();
    WindowManager::instance()->removeWindow(list_.get());
    list_.reset();
    removeMessageListener(mouseListener_.get());
}

ComboBoxDesc* ComboBox::look() const
{
    // A look loaded for this box wins over the scheme's shared one. Without either the result is
    // null, which callers must check.
    if (look_)
        return look_.get();
    PropertyScheme* scheme = WindowManager::instance()->scheme();
    return scheme ? &scheme->comboBoxDesc : nullptr;
}

void ComboBox::selectString(const std::string& s)
{
    int i;
    if (list_->hasString(s)) {
        i = list_->indexOf(s);
    } else {
        // The count is read before the append: with three lines present, the new one gets index 3.
        i = static_cast<int>(list_->itemCount());
        list_->addString(s);
    }
    list_->setSelectedIndex(i);
    setText(s);
    textChanged.emit(s);
}

void ComboBox::setSelectedIndex(unsigned index)
{
    if (index < count())
        selectString(stringAt(index));
}

void ComboBox::open()
{
    list_->show();
    isOpen_ = true;
    opened.emit();
    WindowManager::instance()->modalWindow = list_.get();
}

void ComboBox::close()
{
    list_->hide();
    isOpen_ = false;
    closed.emit();
    // Another box (or a screen) may own the modal window by now; only our own is cleared.
    WindowManager* wm = WindowManager::instance();
    if (wm->modalWindow == list_.get())
        wm->modalWindow = nullptr;
}

void ComboBox::onLoseFocus()
{
    // A press on the list takes the focus from the box; closing then would hide the list before
    // the pick arrives.
    Window* hover = WindowManager::instance()->windowUnderMouse();
    if (isOpen_ && hover && (hover == list_.get() || list_->isOrContains(hover)))
        return;
    close();
}

Vector2 ComboBox::defaultSize() const
{
    ComboBoxDesc* desc = look();
    if (!desc || !desc->textDesc)
        return Vector2(30, 8);
    desc->textDesc->text = text();
    return desc->textDesc->textSize() + Vector2(30, 8);
}

void ComboBox::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!look_)
        look_.reset(createLook());
    loadLookInto(*look_, skinFile, lookName);
}

void ComboBox::draw()
{
    if (ComboBoxDesc* desc = look()) {
        // The description may be shared by several boxes, so it is pointed at this one before each
        // draw.
        desc->window = this;
        desc->draw(Rectangle(position(), position() + size()));
    }
    if (isOpen_) {
        // Repeated on each draw while open, so the list follows a box that is moved or resized.
        list_->setPosition(Vector2(position().x, position().y + size().y));
        list_->setSize(Vector2(size().x, 110));
    }
}

} // namespace Frost
