/*
 * Builds the launcher's options window and carries its fullscreen choice to SetupClient. The
 * constructor only gives the window a provisional place and size; build stores the launcher, makes
 * the widgets and connects them, and has to run before a handler can work. Done hands over the
 * state of the check box, Cancel does not, and both then lead back to the setup window.
 */
#include "ui/launcher/SetupClientOptionsHUD.h"

#include "utils/Log.h"

#include "LauncherLooks.h"
#include "ui/launcher/SetupClient.h"

#include <cstdio>

using namespace Frost;

const char* const SetupClientOptionsHUD::kClientSkinFile = "../Media/skin/data/setupclientskin.xml";

namespace {

// Text-table entries of the captions.
constexpr int kDoneText = 2100;
constexpr int kOptionsFullscreenText = 2914;
constexpr int kOptionsCancelText = 1505;
constexpr int kCustomizeKeyboardText = 2915;
constexpr int kChangeResolutionText = 2916;
constexpr int kOptionsTitleText = 2911;

// Where the window stands until it is built.
const Vector2 kUnbuiltPosition(300, 0);
const Vector2 kUnbuiltSize(300, 280);

// Two columns of 200; six rows of 30 (the buttons' row 6 takes the rest).
constexpr float kColumnWidth = 200.0f;
// These are rows 0 to 5, 180 in height together, so Done and Cancel start below that.
constexpr int kSizedRows = 6;
constexpr float kOptionsRowHeight = 30.0f;

void sayOptions(const char* line)
{
    // The line is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands. The flush pushes buffered output out at once.
    logOutput(LOG_PROGRESS, "%s\n", line);
    std::fflush(stdout);
}

} // namespace

SetupClientOptionsHUD::SetupClientOptionsHUD()
{
    setPosition(kUnbuiltPosition);
    setSize(kUnbuiltSize);
}

SetupClientOptionsHUD::~SetupClientOptionsHUD() = default;

void SetupClientOptionsHUD::build(SetupClient* launcher)
{
    pLauncher_ = launcher;
    buildFrame(kClientSkinFile, launcherlook::kClientFrame, kWidth, kHeight, launcherlook::kClientPanel,
               {kColumnWidth, kColumnWidth}, std::vector<float>(kSizedRows, kOptionsRowHeight));
    // A reference, not a copy: the pointers must land in widgets_, where doneButtonPressed looks
    // up the check box.
    OptionsWindowWidgets& w = widgets_;
    // This is a borrowed pointer to the window's own layouter, so widgets_ must not free it.
    w.layouter = &layouter();
    w.doneButton = makeButton(kDoneText, "[ Done ]", launcherlook::kClientButton);
    w.fullscreenBox = makeCheckBox("Fullscreen", launcherlook::kClientButton, kOptionsFullscreenText);
    w.cancelButton = makeButton(kOptionsCancelText, "[ Cancle ]", launcherlook::kClientButton);
    w.customizeKeyboardButton =
        makeButton(kCustomizeKeyboardText, "[ Customize Keyboard ]", launcherlook::kClientButton);
    w.changeResolutionButton = makeButton(kChangeResolutionText, "[ Change Resolution ]", launcherlook::kClientButton);
    w.titleText = makeText("Game Options ...", launcherlook::kClientText, kOptionsTitleText);

    w.doneButton->pressedOnce.connect(this, &SetupClientOptionsHUD::doneButtonPressed);
    w.cancelButton->pressedOnce.connect(this, &SetupClientOptionsHUD::cancelButtonPressed);
    w.customizeKeyboardButton->pressedOnce.connect(this, &SetupClientOptionsHUD::customizeKeyboardButtonPressed);
    w.changeResolutionButton->pressedOnce.connect(this, &SetupClientOptionsHUD::changeResolutionButtonPressed);

    panel().addChildWindow(w.titleText, ComplexGridCellInfo::at(0, 0));
    panel().addChildWindow(w.fullscreenBox, ComplexGridCellInfo::at(0, 1));
    panel().addChildWindow(w.changeResolutionButton, ComplexGridCellInfo::at(0, 2));
    panel().addChildWindow(w.customizeKeyboardButton, ComplexGridCellInfo::at(0, 3));
    panel().addChildWindow(w.doneButton, ComplexGridCellInfo::at(0, 6));
    panel().addChildWindow(w.cancelButton, ComplexGridCellInfo::at(1, 6));

    // The controls are added in the order they stand in the grid, from top to bottom and then from
    // Done to Cancel; keep both in step when a row moves.
    navigateCheckBox(w.fullscreenBox);
    navigator().addButton(w.changeResolutionButton);
    navigator().addButton(w.customizeKeyboardButton);
    navigator().addButton(w.doneButton);
    navigator().addButton(w.cancelButton);

    finishBuild();
}

void SetupClientOptionsHUD::doneButtonPressed()
{
    // The check box is read only here, so a changed tick has no effect on the launcher until Done
    // is pressed.
    pLauncher_->setFullscreen(widgets_.fullscreenBox->isChecked());
    pLauncher_->hideWindow(SetupClient::kOptionsWindow);
    pLauncher_->showWindow(SetupClient::kSetupWindow);
}

void SetupClientOptionsHUD::cancelButtonPressed()
{
    // The launcher keeps its fullscreen setting, since setFullscreen is not called on this path.
    pLauncher_->hideWindow(SetupClient::kOptionsWindow);
    pLauncher_->showWindow(SetupClient::kSetupWindow);
}

void SetupClientOptionsHUD::customizeKeyboardButtonPressed()
{
    sayOptions(" customizeKeyboardButtonPressed() ");
}

void SetupClientOptionsHUD::changeResolutionButtonPressed()
{
    sayOptions(" changeResolutionButtonPressed() ");
}
