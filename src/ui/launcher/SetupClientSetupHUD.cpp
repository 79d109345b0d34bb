/*
 * Builds the launcher's setup page as a grid of buttons, each wired to a handler that tells the
 * launcher what to do next. The constructor makes the controls, connects their signals, places
 * them in cells and registers the buttons for the keyboard, in that order. Most handlers go
 * through switchTo, which swaps this page for another launcher window, while the editor handler
 * stores a launch action and closes the setup instead. The page keeps no settings of its own: the
 * language name is read from the launcher each time the page is shown.
 */
#include "ui/launcher/SetupClientSetupHUD.h"

#include "LauncherLooks.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/launcher/SetupClient.h"

using namespace Frost;

namespace {

// Text-table entries of the captions.
constexpr int kSetupBackText = 1198;
constexpr int kSetupLanguageNameText = 2910;
constexpr int kLanguageText = 2911;
constexpr int kVideoText = 2917;
constexpr int kPlaylistText = 2920;
constexpr int kSetupTitleText = 2921;
constexpr int kEditorText = 2940;
constexpr int kDownloadCoursesText = 2931;
constexpr int kMyCoursesText = 2934;

// Four columns of a quarter of the width; twelve rows of 30 and a last one of 40.
constexpr int kSetupColumns = 4;
constexpr int kSetupRows = 13;
constexpr float kSetupRowHeight = 30.0f;
constexpr float kLastRowHeight = 40.0f;

// The rows add up to 12 * 30 + 40 = 400 units. Only the last entry differs, so a change of
// kSetupRows keeps the tall row at the bottom.
std::vector<float> rowHeights()
{
    std::vector<float> rows(kSetupRows, kSetupRowHeight);
    rows.back() = kLastRowHeight;
    return rows;
}

} // namespace

// The handlers and onShow use the launcher pointer without a check, so it must not be null and
// must outlive this page.
SetupClientSetupHUD::SetupClientSetupHUD(SetupClient* launcher) : pLauncher_(launcher)
{
    const float width = static_cast<float>(SetupClient::kWindowWidth);
    const float height = static_cast<float>(SetupClient::kWindowHeight);
    buildFrame(width, height, launcherlook::kPicturePanel, std::vector<float>(kSetupColumns, width / kSetupColumns),
               rowHeights());

    pTitleText_ = makeText("QUELBY RIDER SETUP", launcherlook::kText, kSetupTitleText);
    pVideoButton_ = makeButton(kVideoText, "Video Setup", launcherlook::kSetupButton);
    pPlaylistButton_ = makeButton(kPlaylistText, "Playlist", launcherlook::kSetupButton);
    pEditorButton_ = makeButton(kEditorText, "Editor", launcherlook::kSetupButton);
    pLanguageButton_ = makeButton(kLanguageText, "Language Setup", launcherlook::kSetupButton);
    // "English" only fills the place until onShow puts in the launcher's current language name.
    pLanguageText_ = makeText("English", launcherlook::kText, kSetupLanguageNameText);
    pBackButton_ = makeButton(kSetupBackText, "Back", launcherlook::kSetupButton);
    pDownloadCoursesButton_ = makeButton(kDownloadCoursesText, "Download Courses", launcherlook::kSetupButton);
    pMyCoursesButton_ = makeButton(kMyCoursesText, "My Courses", launcherlook::kSetupButton);

    pLanguageButton_->pressedOnce.connect(this, &SetupClientSetupHUD::languagePressed);
    pVideoButton_->pressedOnce.connect(this, &SetupClientSetupHUD::videoPressed);
    pPlaylistButton_->pressedOnce.connect(this, &SetupClientSetupHUD::playlistPressed);
    pBackButton_->pressedOnce.connect(this, &SetupClientSetupHUD::backPressed);
    pEditorButton_->pressedOnce.connect(this, &SetupClientSetupHUD::editorPressed);
    pDownloadCoursesButton_->pressedOnce.connect(this, &SetupClientSetupHUD::downloadCoursesPressed);
    pMyCoursesButton_->pressedOnce.connect(this, &SetupClientSetupHUD::myCoursesPressed);

    // A cell is given as column, row and column span: (0, 0, 4) covers the full width, (0, 3, 2)
    // the left half and (2, 5, 2) the right half.
    panel().addChildWindow(pTitleText_, ComplexGridCellInfo::at(0, 0, 4));
    panel().addChildWindow(pVideoButton_, ComplexGridCellInfo::at(0, 3, 2));
    panel().addChildWindow(pEditorButton_, ComplexGridCellInfo::at(0, 5, 2));
    panel().addChildWindow(pDownloadCoursesButton_, ComplexGridCellInfo::at(2, 5, 2));
    panel().addChildWindow(pMyCoursesButton_, ComplexGridCellInfo::at(2, 6, 2));
    panel().addChildWindow(pPlaylistButton_, ComplexGridCellInfo::at(0, 7, 2));
    panel().addChildWindow(pLanguageButton_, ComplexGridCellInfo::at(0, 8, 2));
    panel().addChildWindow(pLanguageText_, ComplexGridCellInfo::at(2, 8, 2));
    // Starting at column 1 with a span of 2 leaves one free column on each side, which centres
    // Back.
    panel().addChildWindow(pBackButton_, ComplexGridCellInfo::at(1, 9, 2));

    // The order of these calls is the navigator's order and differs from the placement: Download
    // Courses shares a row with Editor but is registered after Back.
    navigator().addButton(pVideoButton_);
    navigator().addButton(pEditorButton_);
    navigator().addButton(pPlaylistButton_);
    navigator().addButton(pLanguageButton_);
    navigator().addButton(pBackButton_);
    // After Back, so the keys that reach the older buttons stay the same.
    navigator().addButton(pDownloadCoursesButton_);
    navigator().addButton(pMyCoursesButton_);

    finishBuild();
}

SetupClientSetupHUD::~SetupClientSetupHUD() = default;

void SetupClientSetupHUD::onShow()
{
    // Read again on each show, because the language can change while another launcher window is
    // open.
    pLanguageText_->setText(pLauncher_->getLanguageName());
}

// The index is one of SetupClient's window numbers. This page is hidden before the next one is
// shown, so the two are not up together.
void SetupClientSetupHUD::switchTo(int index)
{
    pLauncher_->hideWindow(SetupClient::kSetupWindow);
    pLauncher_->showWindow(index);
}

void SetupClientSetupHUD::languagePressed()
{
    switchTo(SetupClient::kLanguageWindow);
}

void SetupClientSetupHUD::videoPressed()
{
    switchTo(SetupClient::kVideoWindow);
}

void SetupClientSetupHUD::playlistPressed()
{
    switchTo(SetupClient::kPlaylistWindow);
}

void SetupClientSetupHUD::downloadCoursesPressed()
{
    switchTo(SetupClient::kDownloadWindow);
}

void SetupClientSetupHUD::myCoursesPressed()
{
    switchTo(SetupClient::kUploadWindow);
}

void SetupClientSetupHUD::backPressed()
{
    switchTo(SetupClient::kMainWindow);
}

void SetupClientSetupHUD::editorPressed()
{
    // The action is stored before closeSetup, so it is already in place when the setup closes. No
    // other launcher window is shown on this path.
    pLauncher_->setLaunchAction(SetupClient::kEditorAction);
    pLauncher_->closeSetup();
}
