/*
 * Provides small one-text label windows, one for freeride information and one whose panel colour
 * follows the type of race, plus an adapter that offers the latter as a CourseLabel. The label
 * classes choose the panel, look and size, then layoutLabel does the common work of laying out the
 * text and putting the window on screen. The adapter's label is built only by setCategory, so that
 * call comes before the label is sized, filled or shown. Installing the factory lets other code
 * create such labels without knowing the class.
 */
#include "ui/screens/InfoLabels.h"

#include "ui/screens/ScreenSupport.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;
using namespace screens;

namespace {

// Only a starting size; layoutLabel sets the real place and size.
const Rectangle kUnbuilt(300, 0, 600, 280);
const Rectangle kPanelRectangle(0, 0, 300, 400);

} // namespace

InfoLabelTexts::InfoLabelTexts()
    : first(std::make_unique<StaticText>(nullptr, screenText("0"))),
      second(std::make_unique<StaticText>(nullptr, screenText("0"))),
      third(std::make_unique<StaticText>(nullptr, screenText("0")))
{
}

InfoLabelTexts::~InfoLabelTexts()
{
    third.reset();
    second.reset();
    first.reset();
}

InfoLabelWindow::InfoLabelWindow() : FrameWindow(kUnbuilt, nullptr, "") {}

// The window leaves the manager while it is still whole, and drops its client pointer before the
// panel behind it is destroyed.
InfoLabelWindow::~InfoLabelWindow()
{
    WindowManager::instance()->removeWindow(this);
    setClientWindow(nullptr);
    panel_.reset();
}

void InfoLabelWindow::makePanel(float width, float height, const char* skinFile, const char* look)
{
    panel_ = std::make_unique<Panel>(Rectangle(0, 0, width, height), this, "");
    panel_->loadLook(skinFile, look);
}

// Needs panel_, width_ and height_ to be set already. The grid has a single cell as large as the
// window, so the text gets the whole label.
void InfoLabelWindow::layoutLabel(float x, float y)
{
    texts_.first->loadLook(kSdpSkin, "text_small_sdpinfo");
    ComplexGridLayouter& grid = screens::giveGrid(*panel_, {width_}, {height_});
    setPosition(Vector2(x, y));
    setSize(Vector2(width_, height_));
    screens::addCell(*panel_, *texts_.first, 0, 0);
    enableMoving();
    screens::putOnScreen(*this, *panel_, grid);
}

// ---- FreerideInfoLabelHUD

void FreerideInfoLabelHUD::build()
{
    FrameWindow::setText(screenText("")); // the frame's title, not the label's text
    loadLook(kHudSkin, "framelesswindow");
    enableMoving();
    panel_ = std::make_unique<Panel>(kPanelRectangle, this, "");
    panel_->loadLook(kSdpSkin, "panel_red");
    width_ = kWidth;
    height_ = kHeight;
    layoutLabel(0, screens::screenSize().y - kHeight);
}

void FreerideInfoLabelHUD::setText(const std::string& text)
{
    texts_.first->setText(screenText(text));
}

// ---- ChallengeInfoLabelHUD

const char* ChallengeInfoLabelHUD::raceTypeLook(int raceType)
{
    // Any number outside 1 to 4, including 0 and negative ones, falls back to the grey panel.
    switch (raceType) {
    case 1:
        return "panel_freerace";
    case 2:
        return "panel_buoyrace";
    case 3:
        return "panel_trickstyle";
    case 4:
        return "panel_freeride";
    default:
        return "panel_grey";
    }
}

void ChallengeInfoLabelHUD::build()
{
    panel_ = std::make_unique<Panel>(kPanelRectangle, this, "");
    panel_->loadLook(kSdpSkin, "panel_grey");
    // Nothing shows this instance, but its grid needs a size: the buoy manager's.
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    loadLook(kSdpSkin, "noframedwindow");
    layoutLabel(0, 0);
}

void ChallengeInfoLabelHUD::buildForRaceType(int raceType, int width, int height)
{
    // The sizes are stored first because both makePanel and layoutLabel work from them.
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    makePanel(width_, height_, kSdpSkin, raceTypeLook(raceType));
    loadLook(kSdpSkin, "noframedwindow");
    layoutLabel(0, 0);
}

void ChallengeInfoLabelHUD::setLabel(const std::string& text)
{
    // The width is estimated from the bytes of the converted text, not measured from its letters:
    // ten bytes give ten times kPixelsPerByte, and an empty text gives a width of 0. The height
    // stays, and so does width_, which keeps the value from the build.
    const std::string screenForm = screenText(text);
    texts_.first->setText(screenForm);
    setSize(Vector2(kPixelsPerByte * static_cast<float>(screenForm.size()), size().y));
}

// ---- ChallengeCourseLabel

ChallengeCourseLabel::ChallengeCourseLabel() : label_(std::make_unique<ChallengeInfoLabelHUD>()) {}

ChallengeCourseLabel::~ChallengeCourseLabel() = default;

// This is what builds the label, and each call makes a new panel with the look for the category.
void ChallengeCourseLabel::setCategory(int category, int width, int height)
{
    label_->buildForRaceType(category, width, height);
}

void ChallengeCourseLabel::setSize(int width, int height)
{
    // A later setLabel replaces this width with one taken from its text; only the height lasts.
    label_->setSize(Vector2(static_cast<float>(width), static_cast<float>(height)));
}

void ChallengeCourseLabel::setLabel(const std::string& text)
{
    label_->setLabel(text);
}

void ChallengeCourseLabel::show()
{
    label_->show();
}

void ChallengeCourseLabel::hide()
{
    label_->hide();
}

bool ChallengeCourseLabel::isVisible() const
{
    return label_->isVisible();
}

void ChallengeCourseLabel::addToWindowManager()
{
    // The build registers the label already; a second entry would draw it twice.
    WindowManager* wm = WindowManager::instance();
    if (!wm->isTopLevel(label_.get()))
        wm->addWindow(label_.get());
}

// The label's destructor deregisters it as well, so this is needed only to take it off the screen
// earlier.
void ChallengeCourseLabel::removeFromWindowManager()
{
    WindowManager::instance()->removeWindow(label_.get());
}

// The adapter keeps ownership; the pointer is good only as long as the adapter lives.
Frost::Window* ChallengeCourseLabel::window()
{
    return label_.get();
}

void installChallengeCourseLabels()
{
    // Each call of the factory makes a new label that belongs to the caller. It is still unbuilt
    // and needs setCategory.
    setCourseLabelFactory([] { return std::unique_ptr<CourseLabel>(new ChallengeCourseLabel); });
}
