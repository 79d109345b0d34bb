/*
 * Shows a bar of action buttons whose captions and visibility follow an array of action numbers.
 * build() makes the buttons and leaves them hidden, setActions() then captions and shows the slots
 * that have an action, and press() passes a press on through the slot's signal. The window setters
 * do nothing while there is no window, but press() needs build() to have run first.
 */
#include "ui/menus/CourseMenuWindows.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/FrameWindow.h"

using namespace Frost;

namespace {

constexpr const char* kSkin = GuiProduct::kDefaultSkinFile;

std::string courseUnicode(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

void shutDown(RefPtr<GuiProduct>& product)
{
    if (product)
        product->shutDown();
    product = nullptr;
}

bool frameShown(const FrameWindow* frame)
{
    // A frame that is still visible but fading out counts as hidden already, and so does a null
    // frame.
    const CWindowAnimation* animation = frame ? frame->animation() : nullptr;
    return frame && frame->isVisible() && !(animation && animation->isFadingOut());
}

} // namespace

// ---- CourseActionBar ----

CourseActionBar::~CourseActionBar()
{
    shutDown(product_);
}

std::string CourseActionBar::caption(int action)
{
    static const char* const kCaptions[] = {
        "", "Ride", "Sync Highscores", "Upload", "Download", "Hide Highscores", "Show Highscores", "Delete"};
    // Keeps the index inside the table; 0 and unknown numbers get an empty caption.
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
        b->setText(courseUnicode(caption(actions[i])));
        // {4, 0, 0, 5} shows "Download" and "Hide Highscores" in the outer slots and hides the two
        // between.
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
    // A slot whose button is hidden has no action to offer, so it stays silent.
    if (slot >= 0 && slot < kSlots && buttons_[static_cast<std::size_t>(slot)]->isVisible())
        pressed[static_cast<std::size_t>(slot)].emit();
}
