/*
 * Builds the launcher's main window: three buttons above four lines of status and server figures.
 * build must run before the other methods, since they use the widgets and the launcher pointer it
 * stores. setConnected and showServerInfo write the lines and keep what they were given, so that
 * refreshCaptions can write them again when the captions change. The button handlers pass the
 * player's choice on to SetupClient and do nothing while buttonsEnabled_ is false.
 */
#include "ui/launcher/SetupClientHUD.h"

#include "utils/Log.h"

#include "LauncherLooks.h"
#include "services/GlobalMessageDatabase.h"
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
// The status lines: the figures follow their label after a space.
constexpr int kNotConnectedText = 2954;
constexpr int kUsersText = 2955;
constexpr int kCoursesText = 2956;
constexpr int kGameVersionText = 2957;
constexpr int kVersionText = 2958;

const char* const kNotConnected = "not connected";
const char* const kUsers = "Registered Users:";
const char* const kCourses = "Total Courses:";
const char* const kGameVersion = "Game Version:";
const char* const kVersion = "Version:";

// Three columns (a quarter, a half and a quarter of the width) and thirteen rows; the buttons
// and the information lines sit in the middle column.
constexpr int kMiddleColumn = 1;
// Start gets row 4, 60 high; the 10 high rows 3 and 5 part it from Setup and Exit.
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

std::string SetupClientHUD::labelled(int id, const char* builtIn, const std::string& value)
{
    // The space and the value go through toUnicode before they are appended; with the built-in
    // label, 120 users read "Registered Users: 120".
    return caption(id, builtIn) + GlobalMessageDatabase::toUnicode(" " + value);
}

SetupClientHUD::SetupClientHUD() = default;

SetupClientHUD::~SetupClientHUD() = default;

void SetupClientHUD::build(SetupClient* launcher)
{
    pLauncher_ = launcher;
    windowWidth_ = static_cast<float>(SetupClient::kWindowWidth);
    windowHeight_ = static_cast<float>(SetupClient::kWindowHeight);
    const float quarter = windowWidth_ / 4.0f;
    buildFrame(windowWidth_, windowHeight_, launcherlook::kPicturePanel, {quarter, windowWidth_ / 2.0f, quarter},
               kRowHeights);

    pSetupButton_ = makeButton(kSetupText, "Setup", launcherlook::kSetupButton);
    pStartButton_ = makeButton(kStartText, "Start Game", launcherlook::kBigSetupButton);
    pExitButton_ = makeButton(kExitText, "Exit", launcherlook::kSetupButton);
    // The status, users and courses lines are made without a table id, so refreshCaptions has to
    // set them itself. The version line hands its id to makeText instead.
    pStatusText_ = makeText(kNotConnected, launcherlook::kBlackText);
    pStatusText_->setText(caption(kNotConnectedText, kNotConnected));
    pUsersText_ = makeText(kUsers, launcherlook::kBlackText);
    pUsersText_->setText(labelled(kUsersText, kUsers, "-- "));
    pCoursesText_ = makeText(kCourses, launcherlook::kBlackText);
    pCoursesText_->setText(caption(kCoursesText, kCourses));
    pVersionText_ = makeText(kGameVersion, launcherlook::kBlackText, kGameVersionText);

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

void SetupClientHUD::refreshCaptions()
{
    // The base class goes first, so that the lines written below have the last word.
    LauncherWindow::refreshCaptions();
    pStatusText_->setText(connectedState_ == 1 ? caption(kConnectedText, "connected")
                                               : caption(kNotConnectedText, kNotConnected));
    // Once figures have arrived the flag stays set, and the kept values, -1 included, run through
    // showServerInfo again instead of the placeholders.
    if (hasServerInfo_) {
        showServerInfo(courses_, users_, serverVersion_, localVersion_);
        return;
    }
    pUsersText_->setText(labelled(kUsersText, kUsers, "-- "));
    pCoursesText_->setText(caption(kCoursesText, kCourses));
}

void SetupClientHUD::setConnected(std::int32_t state)
{
    // Kept for refreshCaptions. Only 1 counts as connected: 0, 2 or -1 show the other text. The
    // buttons are enabled whatever the state.
    connectedState_ = state;
    setButtonsEnabled(true);
    pStatusText_->setText(state == 1 ? caption(kConnectedText, "connected")
                                     : caption(kNotConnectedText, kNotConnected));
}

void SetupClientHUD::setButtonsEnabled(bool on)
{
    // The handlers test this flag and the widgets get setUsable; the two must change together, or
    // a usable button would be ignored by its handler.
    buttonsEnabled_ = on;
    for (LauncherButton* b : {pSetupButton_, pStartButton_, pExitButton_})
        b->setUsable(on);
}

void SetupClientHUD::showServerInfo(std::int32_t courses, std::int32_t users, std::int32_t serverVersion,
                                    std::int32_t localVersion)
{
    hasServerInfo_ = true;
    courses_ = courses;
    users_ = users;
    serverVersion_ = serverVersion;
    localVersion_ = localVersion;
    const std::string local = toString(localVersion);
    // A single -1 marks all the server's figures as missing: 50 courses with users at -1 show X on
    // both lines. The local version stays readable, as "1.7 / X" for 7.
    if (courses == -1 || users == -1 || serverVersion == -1) {
        pCoursesText_->setText(labelled(kCoursesText, kCourses, "X "));
        pUsersText_->setText(labelled(kUsersText, kUsers, "X "));
        pVersionText_->setText(labelled(kVersionText, kVersion, "1." + local + " / X"));
        return;
    }
    pCoursesText_->setText(labelled(kCoursesText, kCourses, toString(courses)));
    pUsersText_->setText(labelled(kUsersText, kUsers, toString(users)));
    // Both numbers get the prefix "1.", so local 7 and server 9 read "1.7 / 1.9".
    pVersionText_->setText(labelled(kVersionText, kVersion, "1." + local + " / 1." + toString(serverVersion)));
}

void SetupClientHUD::startGamePressed()
{
    if (!buttonsEnabled_)
        return;
    // The action is set before closeSetup, so the launcher has it when it closes. Start and Exit
    // differ only in this value: 0 here, kLeaveAction there.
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
    logOutput(LOG_DEBUG, " STETUP BUTTOON \n");
    std::fflush(stdout);
    pLauncher_->hideWindow(SetupClient::kMainWindow);
    pLauncher_->showWindow(SetupClient::kSetupWindow);
}
