/*
 * Runs a modal help window that shows one of five pages, each made of a headline and five lines.
 * build() creates the window and has to come first; a page method then fills the texts through
 * writePage(), and show() opens it. The continue button emits closing with the state of the "Don't
 * show again" box. Nothing here hides the window or clears the modal window afterwards, so that is
 * up to the code that listens to closing.
 */
#include "ui/screens/LearnToRideHUD.h"

#include "services/GlobalMessageDatabase.h"
#include "services/SetupData.h"
#include "ui/screens/RideScreenSupport.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowAnimation.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;
using namespace ridescreens;

namespace {

// Entries of the text table: the window's controls, and the first (the headline) of each page.
constexpr int kLessonDontShowText = 2200;
constexpr int kLessonContinueText = 2201;
// A page uses six entries in a row, here 2210 for the headline and 2211 to 2215 for the lines.
// Pages start ten apart, so their ranges do not overlap.
constexpr int kHelicopterPage = 2210;
constexpr int kDropZonePage = 2220;
constexpr int kRiderControlsPage = 2230;
constexpr int kMultiplayerPage = 2240;
constexpr int kChallengeBrowserPage = 2250;

} // namespace

void LearnToRideHUD::build()
{
    IngameCtrlHUDTutorial& p = makeProduct();
    p.build(GuiProduct::kDefaultSkinFile, kBuildWidth);
    p.pCheckBox_->setText(localizedText(kLessonDontShowText, "Don't show again"));
    p.pButton0_->setText(localizedText(kLessonContinueText, "Continue game"));
    p.pButton0_->pressedOnce.connect(this, &LearnToRideHUD::onContinue);
    const float screenHeight = static_cast<float>(theSetupData().screenHeight);
    // Puts the lower edge kBottomGap above the bottom of the screen: with a height of 768, a gap
    // of 40 and a window 200 high, y would be 528. The window's height is known just after the
    // product is built.
    centreOnSetupScreen(p, screenHeight - kBottomGap - p.window()->size().y);
}

// Writes the headline and the lines into the six texts, pairing each with its entry of the text
// table. For the helicopter page, i = 0 pairs the headline with 2210 and i = 3 pairs lines[2] with
// 2213. The parameter is a reference to an array of exactly five, so a list of another length does
// not compile.
void LearnToRideHUD::writePage(int firstText, const char* headline, const char* const (&lines)[5])
{
    if (!pProduct_)
        return;
    IngameCtrlHUDTutorial& p = *pProduct_;
    StaticText* const texts[6] = {p.pText0_, p.pText1_, p.pText2_, p.pText3_, p.pText4_, p.pText5_};
    for (int i = 0; i < 6; ++i)
        if (texts[i])
            texts[i]->setText(localizedText(firstText + i, i == 0 ? headline : lines[i - 1]));
}

// The page methods all overwrite the same six texts, so the last one called decides what the
// player reads. None of them opens the window.
void LearnToRideHUD::showHelicopterControlsPage()
{
    static const char* const lines[5] = {"Scan the mountain for a suitable drop zone",
                                         "Take care of the steepness shown in the upper left HUD",
                                         "Confirm a drop zone by hitting LMB (leftmousebutton)",
                                         "Click again on the target marker to drop at this position",
                                         "Hint: Use RMB (rightmousebutton) to stop the flight or look around"};
    writePage(kHelicopterPage, "Helicopter Controls", lines);
}

void LearnToRideHUD::showDropZonePage()
{
    static const char* const lines[5] = {
        "It's crucial to choose a drop zone fitting to your abilities",
        "Start with a not too steep terrain and work your way up the mountain",
        "Some drop zone's deploy the rider too hard for your current impact protection gear",
        "Earn better impact protection by scoring freestyle points",
        "Hint: Press RMB for fine-tuning the expected landing zone"};
    writePage(kDropZonePage, "Choosing the right drop zone", lines);
}

void LearnToRideHUD::showRiderControlsPage()
{
    static const char* const lines[5] = {"Move mouse left/right for steering controls",
                                         "Apply edgepresse by hitting LMB but take care of cutting the edge",
                                         "Going to fast? Hold RMB and move mouse left/right for speedcontrol",
                                         "Switch riding direction by moving mouse and holding LMB&RMB",
                                         "Hint: start in easy terrain to get used to the controls"};
    writePage(kRiderControlsPage, "Basic Rider Controls", lines);
}

void LearnToRideHUD::showMultiplayerPage()
{
    static const char* const lines[5] = {"Submit your run to the game's server and make",
                                         "it possible for other players to beat your heightmeter record.",
                                         "Note: This game offers an unique multiplayer feature.",
                                         "In Scout-mode press F5 to open the challenge browser",
                                         "Internet connection is required to use this feature"};
    writePage(kMultiplayerPage, "Multiplayer Feature", lines);
}

void LearnToRideHUD::showChallengeBrowserPage()
{
    static const char* const lines[5] = {
        "Use this dialog do download freeride runs from other players around the world",
        "Refresh challenge list and download a run by clicking on it.",
        "Note: Downloading more runs may hurt your system's performance.",
        "Use the favourite-TAB to manage your local courses",
        "The goal is to reach more heightmeters than the run's owner."};
    writePage(kChallengeBrowserPage, "The challenge browser", lines);
}

void LearnToRideHUD::show()
{
    if (!pProduct_)
        return;
    // The window is used again for other pages, so a tick left from the last time must not count
    // for this one.
    pProduct_->pCheckBox_->uncheck();
    WindowManager::instance()->modalWindow = pProduct_->window();
    pProduct_->window()->show();
}

// A window that is fading out is still visible but counts as closed here. Without an animation,
// visibility alone decides.
bool LearnToRideHUD::isShown() const
{
    if (!pProduct_)
        return false;
    const FrameWindow* frame = pProduct_->window();
    const CWindowAnimation* fade = frame->animation();
    return frame->isVisible() && !(fade && fade->isFadingOut());
}

void LearnToRideHUD::onContinue()
{
    // Reports false when there is no product; the && keeps the box from being read in that case.
    closing.emit(pProduct_ && pProduct_->pCheckBox_->isChecked());
}
