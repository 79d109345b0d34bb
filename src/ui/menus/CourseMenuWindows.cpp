#include "ui/menus/CourseMenuWindows.h"

#include "core/GlobalMessageDatabase.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;

namespace {

constexpr const char* kSkin = GuiProduct::kDefaultSkinFile;
constexpr int kColumns = 3;

std::string unicode(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

std::string ascii(const std::string& text)
{
    return GlobalMessageDatabase::toAscii(text);
}

void shutDown(RefPtr<GuiProduct>& product)
{
    if (product)
        product->shutDown();
    product = nullptr;
}

bool frameShown(const FrameWindow* frame)
{
    const CWindowAnimation* animation = frame ? frame->animation() : nullptr;
    return frame && frame->isVisible() && !(animation && animation->isFadingOut());
}

} // namespace

// ---- CourseListDialog ----

CourseListDialog::~CourseListDialog()
{
    shutDown(product_);
}

void CourseListDialog::build(float width, ButtonLayout layout, const Captions& captions,
                             const std::vector<std::string>& toggles)
{
    product_ = new GuiProduct();
    GuiProduct& p = *product_;
    p.createWindow(kSkin, width, kColumns, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    p.setColumnSpan(kColumns);
    title_ = p.addText(GuiElementDesc(GUI_HEADLINE3, "title", unicode(captions.title), 0, 0));
    list_ = p.addListBox(GuiElementDesc(GUI_LISTBOX, "list", "", 1, 0, kListHeight));
    p.setColumnSpan(1);
    int row = 2;
    bool placedToggle = false;
    for (std::size_t i = 0; i < toggles.size() && i < toggles_.size(); ++i) {
        if (toggles[i].empty())
            continue;
        // The last toggle takes the rest of the row: "Server" is wider than a third.
        const bool last = i + 1 == toggles.size() || toggles[i + 1].empty();
        p.setColumnSpan(last ? kColumns - static_cast<int>(i) : 1);
        toggles_[i] = p.addCheckBox(
            GuiElementDesc(GUI_CHECKBOX, "toggle" + std::to_string(i), unicode(toggles[i]), row, static_cast<int>(i)));
        placedToggle = true;
    }
    p.setColumnSpan(1);
    if (placedToggle)
        ++row;
    if (layout == kOkOnly)
        ok_ = p.addButton(GuiElementDesc(GUI_BUTTON, "ok", unicode(captions.ok), row, 1));
    else
        cancel_ = p.addButton(GuiElementDesc(GUI_BUTTON, "cancel", unicode(captions.cancel), row, 2));
    p.cook();
    p.putOnScreen();

    list_->selectionChanged.connect(this, &CourseListDialog::onRowSelected);
    if (ok_)
        ok_->pressedOnce.connect(this, &CourseListDialog::onOk);
    if (cancel_)
        cancel_->pressedOnce.connect(this, &CourseListDialog::onCancel);
    if (toggles_[0])
        toggles_[0]->clicked.connect(this, &CourseListDialog::onFirstToggle);
    if (toggles_[1])
        toggles_[1]->clicked.connect(this, &CourseListDialog::onSecondToggle);
}

void CourseListDialog::setTitle(const std::string& title)
{
    if (title_)
        title_->setText(unicode(title));
}

std::string CourseListDialog::title() const
{
    return title_ ? ascii(title_->text()) : std::string();
}

void CourseListDialog::clear()
{
    if (list_)
        list_->clear();
}

void CourseListDialog::addItem(const std::string& text)
{
    if (list_)
        list_->addString(unicode(text));
}

int CourseListDialog::itemCount() const
{
    return list_ ? static_cast<int>(list_->itemCount()) : 0;
}

std::string CourseListDialog::item(int row) const
{
    return list_ && row >= 0 ? ascii(list_->stringAt(static_cast<unsigned>(row))) : std::string();
}

int CourseListDialog::selectedRow() const
{
    return list_ ? list_->selectedIndex() : -1;
}

void CourseListDialog::selectRow(int row)
{
    if (!list_ || row < 0 || row >= itemCount())
        return;
    list_->setSelectedIndex(row);
    selectionChanged.emit(row);
}

void CourseListDialog::setToggleStates(bool first, bool second, bool third)
{
    const bool states[] = {first, second, third};
    for (std::size_t i = 0; i < toggles_.size(); ++i)
        if (toggles_[i])
            toggles_[i]->setChecked(states[i]);
}

bool CourseListDialog::isToggleOn(int i) const
{
    CheckBox* box = toggles_.at(static_cast<std::size_t>(i));
    return box && box->isChecked();
}

void CourseListDialog::show()
{
    if (window())
        window()->show();
}

void CourseListDialog::hide()
{
    if (window())
        window()->hide();
}

bool CourseListDialog::isShown() const
{
    return frameShown(window());
}

void CourseListDialog::bringToFront()
{
    if (window())
        window()->bringToFront();
}

void CourseListDialog::pressOk()
{
    onOk();
}

void CourseListDialog::pressCancel()
{
    onCancel();
}

void CourseListDialog::onOk()
{
    // Without a selection the dialog has nothing to hand on.
    if (selectedRow() >= 0)
        okPressed.emit(selectedRow());
}

// ---- CourseNameDialog ----

CourseNameDialog::~CourseNameDialog()
{
    shutDown(product_);
}

void CourseNameDialog::build(const std::string& caption)
{
    product_ = new GuiProduct();
    GuiProduct& p = *product_;
    p.createWindow(kSkin, kWidth, 2, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    p.setColumnSpan(2);
    caption_ = p.addText(GuiElementDesc(GUI_HEADLINE3, "caption", caption, 0, 0));
    field_ = p.addEditField(GuiElementDesc(GUI_EDITFIELD, "name", "", 1, 0));
    p.setColumnSpan(1);
    ok_ = p.addButton(GuiElementDesc(GUI_BUTTON, "ok", unicode("Ok"), 2, 0));
    cancel_ = p.addButton(GuiElementDesc(GUI_BUTTON, "cancel", unicode("Cancel"), 2, 1));
    p.cook();
    p.putOnScreen();
    ok_->pressedOnce.connect(this, &CourseNameDialog::confirm);
    field_->returnPressed.connect(this, &CourseNameDialog::confirm);
    cancel_->pressedOnce.connect(this, &CourseNameDialog::cancel);
}

void CourseNameDialog::setCaption(const std::string& caption)
{
    if (caption_)
        caption_->setText(caption);
}

std::string CourseNameDialog::caption() const
{
    return caption_ ? caption_->text() : std::string();
}

void CourseNameDialog::setPosition(int x, int y)
{
    if (window())
        window()->setPosition(Vector2(static_cast<float>(x), static_cast<float>(y)));
}

void CourseNameDialog::show()
{
    if (window())
        window()->show();
}

void CourseNameDialog::hide()
{
    if (window())
        window()->hide();
}

bool CourseNameDialog::isShown() const
{
    return frameShown(window());
}

void CourseNameDialog::setName(const std::string& name)
{
    if (field_)
        field_->setText(name);
}

void CourseNameDialog::confirm()
{
    // A copy: a receiver may change the field.
    const std::string text = field_ ? field_->text() : std::string();
    nameConfirmed.emit(text);
}

void CourseNameDialog::cancel()
{
    cancelled.emit();
}

// ---- CourseActionBar ----

CourseActionBar::~CourseActionBar()
{
    shutDown(product_);
}

std::string CourseActionBar::caption(int action)
{
    static const char* const kCaptions[] = {
        "", "Ride", "Sync Highscores", "Upload", "Download", "Hide Highscores", "Show Highscores", "Delete"};
    if (action < 1 || action > 7)
        return std::string();
    return kCaptions[action];
}

void CourseActionBar::build()
{
    product_ = new GuiProduct();
    GuiProduct& p = *product_;
    p.createWindow(kSkin, kWidth, kColumns, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    for (int i = 0; i < kSlots; ++i)
        buttons_[static_cast<std::size_t>(i)] =
            p.addButton(GuiElementDesc(GUI_BUTTON, "action" + std::to_string(i), "", i / kColumns, i % kColumns));
    p.cook();
    p.putOnScreen();
    buttons_[0]->pressedOnce.connect(this, &CourseActionBar::onPressed0);
    buttons_[1]->pressedOnce.connect(this, &CourseActionBar::onPressed1);
    buttons_[2]->pressedOnce.connect(this, &CourseActionBar::onPressed2);
    buttons_[3]->pressedOnce.connect(this, &CourseActionBar::onPressed3);
    for (HudButton* b : buttons_)
        b->hide();
}

void CourseActionBar::setActions(const std::array<int, kSlots>& actions)
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        HudButton* b = buttons_[i];
        if (!b)
            continue;
        b->setText(unicode(caption(actions[i])));
        if (actions[i] == 0)
            b->hide();
        else
            b->show();
    }
}

void CourseActionBar::setPosition(int x, int y)
{
    if (window())
        window()->setPosition(Vector2(static_cast<float>(x), static_cast<float>(y)));
}

void CourseActionBar::show()
{
    if (window())
        window()->show();
}

void CourseActionBar::hide()
{
    if (window())
        window()->hide();
}

bool CourseActionBar::isShown() const
{
    return frameShown(window());
}

void CourseActionBar::press(int slot)
{
    if (slot >= 0 && slot < kSlots && buttons_[static_cast<std::size_t>(slot)]->isVisible())
        pressed[static_cast<std::size_t>(slot)].emit();
}
