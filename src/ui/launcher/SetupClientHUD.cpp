#include "ui/launcher/SetupClientHUD.h"

#include "core/GlobalMessageDatabase.h"
#include "ui/launcher/SetupClient.h"

#include <cstdio>
#include <string>

using namespace Frost;

namespace {

// Text-table entries of the captions.
constexpr int kStartText = 2901;
constexpr int kSetupText = 2904;
constexpr int kExitText = 2906;
constexpr int kConnectedText = 2908;

const char* const kNotConnected = "not connected";
const char* const kButtonLook = "setupbutton";
const char* const kBigButtonLook = "setupbutton_big";
const char* const kInfoLook = "text_black";
const char* const kPanelLook = "panel_pix";

// Three columns (a quarter, a half and a quarter of the width) and thirteen rows; the buttons
// and the information lines sit in the middle column.
constexpr int kMiddleColumn = 1;
const std::vector<float> kRowHeights = {30, 30, 30, 10, 60, 10, 30, 20, 20, 20, 20, 20, 30};
enum Row {
    kSetupRow = 2,
    kStartRow = 4,
    kExitRow = 6,
    kStatusRow = 7,
    kUsersRow = 8,
    kCoursesRow = 9,
    kVersionRow = 10
};

} // namespace

SetupClientHUD::SetupClientHUD() = default;

SetupClientHUD::~SetupClientHUD() = default;

void SetupClientHUD::build(SetupClient* launcher)
{
    pLauncher_ = launcher;
    windowWidth_ = static_cast<float>(SetupClient::kWindowWidth);
    windowHeight_ = static_cast<float>(SetupClient::kWindowHeight);
    const float quarter = windowWidth_ / 4.0f;
    buildFrame(windowWidth_, windowHeight_, kPanelLook, {quarter, windowWidth_ / 2.0f, quarter}, kRowHeights);

    pSetupButton_ = makeButton(kSetupText, "Setup", kButtonLook);
    pStartButton_ = makeButton(kStartText, "Start Game", kBigButtonLook);
    pExitButton_ = makeButton(kExitText, "Exit", kButtonLook);
    pStatusText_ = makeText(kNotConnected, kInfoLook);
    pUsersText_ = makeText("Registered Users: -- ", kInfoLook);
    pCoursesText_ = makeText("Total Courses:", kInfoLook);
    pVersionText_ = makeText("Game Version:", kInfoLook);

    pStartButton_->pressedOnce.connect(this, &SetupClientHUD::startGamePressed);
    pExitButton_->pressedOnce.connect(this, &SetupClientHUD::exitPressed);
    pSetupButton_->pressedOnce.connect(this, &SetupClientHUD::setupPressed);

    const std::pair<Window*, int> cells[] = {{pSetupButton_, kSetupRow},  {pStartButton_, kStartRow},
                                             {pExitButton_, kExitRow},    {pStatusText_, kStatusRow},
                                             {pUsersText_, kUsersRow},    {pCoursesText_, kCoursesRow},
                                             {pVersionText_, kVersionRow}};
    for (const auto& [element, row] : cells)
        panel().addChildWindow(element, ComplexGridCellInfo::at(kMiddleColumn, row));

    navigator().addButton(pSetupButton_);
    navigator().addButton(pStartButton_);
    navigator().addButton(pExitButton_);
    navigator().setCurrent(pStartButton_);

    finishBuild();
    buttonsEnabled_ = true;
}

void SetupClientHUD::setConnected(std::int32_t state)
{
    setButtonsEnabled(true);
    pStatusText_->setText(state == 1 ? caption(kConnectedText, "connected")
                                     : GlobalMessageDatabase::toUnicode(kNotConnected));
}

void SetupClientHUD::setButtonsEnabled(bool on)
{
    buttonsEnabled_ = on;
    for (LauncherButton* b : {pSetupButton_, pStartButton_, pExitButton_}) {
        if (on)
            b->enable();
        else
            b->disable();
    }
}

void SetupClientHUD::showServerInfo(std::int32_t courses, std::int32_t users, std::int32_t serverVersion,
                                    std::int32_t localVersion)
{
    const std::string local = toString(localVersion);
    if (courses == -1 || users == -1 || serverVersion == -1) {
        pCoursesText_->setText(GlobalMessageDatabase::toUnicode("Total Courses: X "));
        pUsersText_->setText(GlobalMessageDatabase::toUnicode("Registered Users: X "));
        pVersionText_->setText(GlobalMessageDatabase::toUnicode("Version: 1." + local + " / X"));
        return;
    }
    pCoursesText_->setText(GlobalMessageDatabase::toUnicode("Total Courses: " + toString(courses)));
    pUsersText_->setText(GlobalMessageDatabase::toUnicode("Registered Users: " + toString(users)));
    pVersionText_->setText(GlobalMessageDatabase::toUnicode("Version: 1." + local + " / 1." + toString(serverVersion)));
}

void SetupClientHUD::startGamePressed()
{
    if (!buttonsEnabled_)
        return;
    pLauncher_->setLaunchAction(0);
    pLauncher_->closeSetup();
}

void SetupClientHUD::exitPressed()
{
    if (!buttonsEnabled_)
        return;
    pLauncher_->setLaunchAction(SetupClient::kLeaveAction);
    pLauncher_->closeSetup();
}

void SetupClientHUD::setupPressed()
{
    if (!buttonsEnabled_)
        return;
    std::printf(" STETUP BUTTOON \n");
    std::fflush(stdout);
    pLauncher_->hideWindow(SetupClient::kMainWindow);
    pLauncher_->showWindow(SetupClient::kSetupWindow);
}
