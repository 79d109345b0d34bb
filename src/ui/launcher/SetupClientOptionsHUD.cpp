#include "ui/launcher/SetupClientOptionsHUD.h"

#include "ui/launcher/SetupClient.h"

#include <cstdio>

using namespace Frost;

const char* const SetupClientOptionsHUD::kClientSkinFile = "../Media/skin/data/setupclientskin.xml";

namespace {

// Text-table entries of the captions.
constexpr int kDoneText = 2100;
constexpr int kFullscreenText = 2914;
constexpr int kCancelText = 1505;
constexpr int kCustomizeKeyboardText = 2915;
constexpr int kChangeResolutionText = 2916;
constexpr int kTitleText = 2911;

const char* const kFrameLook = "framelesswindow_client";
const char* const kPanelLook = "panel_transparent_client";
const char* const kTextLook = "text_client";
const char* const kButtonLook = "button_client";

// Where the window stands until it is built.
const Vector2 kUnbuiltPosition(300, 0);
const Vector2 kUnbuiltSize(300, 280);

// Two columns of 200; six rows of 30 (the buttons' row 6 takes the rest).
constexpr float kColumnWidth = 200.0f;
constexpr int kSizedRows = 6;
constexpr float kRowHeight = 30.0f;

void say(const char* line)
{
    std::printf("%s\n", line);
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
    buildFrame(kClientSkinFile, kFrameLook, kWidth, kHeight, kPanelLook, {kColumnWidth, kColumnWidth},
               std::vector<float>(kSizedRows, kRowHeight));
    OptionsWindowWidgets& w = widgets_;
    w.layouter = &layouter();
    w.doneButton = makeButton(kDoneText, "[ Done ]", kButtonLook);
    w.fullscreenBox = makeCheckBox("Fullscreen", kButtonLook, kFullscreenText);
    w.cancelButton = makeButton(kCancelText, "[ Cancle ]", kButtonLook);
    w.customizeKeyboardButton = makeButton(kCustomizeKeyboardText, "[ Customize Keyboard ]", kButtonLook);
    w.changeResolutionButton = makeButton(kChangeResolutionText, "[ Change Resolution ]", kButtonLook);
    w.titleText = makeText("Game Options ...", kTextLook, kTitleText);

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

    navigateCheckBox(w.fullscreenBox);
    navigator().addButton(w.changeResolutionButton);
    navigator().addButton(w.customizeKeyboardButton);
    navigator().addButton(w.doneButton);
    navigator().addButton(w.cancelButton);

    finishBuild();
}

void SetupClientOptionsHUD::doneButtonPressed()
{
    pLauncher_->setFullscreen(widgets_.fullscreenBox->isChecked());
    pLauncher_->hideWindow(SetupClient::kOptionsWindow);
    pLauncher_->showWindow(SetupClient::kSetupWindow);
}

void SetupClientOptionsHUD::cancelButtonPressed()
{
    pLauncher_->hideWindow(SetupClient::kOptionsWindow);
    pLauncher_->showWindow(SetupClient::kSetupWindow);
}

void SetupClientOptionsHUD::customizeKeyboardButtonPressed()
{
    say(" customizeKeyboardButtonPressed() ");
}

void SetupClientOptionsHUD::changeResolutionButtonPressed()
{
    say(" changeResolutionButtonPressed() ");
}
