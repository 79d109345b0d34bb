#include "ui/launcher/SetupClientSetupHUD.h"

#include "services/GlobalMessageDatabase.h"
#include "ui/launcher/SetupClient.h"

using namespace Frost;

namespace {

// Text-table entries of the captions.
constexpr int kBackText = 1198;
constexpr int kLanguageNameText = 2910;
constexpr int kLanguageText = 2911;
constexpr int kVideoText = 2917;
constexpr int kPlaylistText = 2920;
constexpr int kTitleText = 2921;
constexpr int kEditorText = 2940;
constexpr int kDownloadCoursesText = 2931;
constexpr int kMyCoursesText = 2934;

const char* const kButtonLook = "setupbutton";
const char* const kTextLook = "text";
const char* const kPanelLook = "panel_pix";

// Four columns of a quarter of the width; twelve rows of 30 and a last one of 40.
constexpr int kColumns = 4;
constexpr int kRows = 13;
constexpr float kRowHeight = 30.0f;
constexpr float kLastRowHeight = 40.0f;

std::vector<float> rowHeights()
{
    std::vector<float> rows(kRows, kRowHeight);
    rows.back() = kLastRowHeight;
    return rows;
}

} // namespace

SetupClientSetupHUD::SetupClientSetupHUD(SetupClient* launcher) : pLauncher_(launcher)
{
    const float width = static_cast<float>(SetupClient::kWindowWidth);
    const float height = static_cast<float>(SetupClient::kWindowHeight);
    buildFrame(width, height, kPanelLook, std::vector<float>(kColumns, width / kColumns), rowHeights());

    pTitleText_ = makeText("QUELBY RIDER SETUP", kTextLook, kTitleText);
    pVideoButton_ = makeButton(kVideoText, "Video Setup", kButtonLook);
    pPlaylistButton_ = makeButton(kPlaylistText, "Playlist", kButtonLook);
    pEditorButton_ = makeButton(kEditorText, "Editor", kButtonLook);
    pLanguageButton_ = makeButton(kLanguageText, "Language Setup", kButtonLook);
    pLanguageText_ = makeText("English", kTextLook, kLanguageNameText);
    pBackButton_ = makeButton(kBackText, "Back", kButtonLook);
    pDownloadCoursesButton_ = makeButton(kDownloadCoursesText, "Download Courses", kButtonLook);
    pMyCoursesButton_ = makeButton(kMyCoursesText, "My Courses", kButtonLook);

    pLanguageButton_->pressedOnce.connect(this, &SetupClientSetupHUD::languagePressed);
    pVideoButton_->pressedOnce.connect(this, &SetupClientSetupHUD::videoPressed);
    pPlaylistButton_->pressedOnce.connect(this, &SetupClientSetupHUD::playlistPressed);
    pBackButton_->pressedOnce.connect(this, &SetupClientSetupHUD::backPressed);
    pEditorButton_->pressedOnce.connect(this, &SetupClientSetupHUD::editorPressed);
    pDownloadCoursesButton_->pressedOnce.connect(this, &SetupClientSetupHUD::downloadCoursesPressed);
    pMyCoursesButton_->pressedOnce.connect(this, &SetupClientSetupHUD::myCoursesPressed);

    panel().addChildWindow(pTitleText_, ComplexGridCellInfo::at(0, 0, 4));
    panel().addChildWindow(pVideoButton_, ComplexGridCellInfo::at(0, 3, 2));
    panel().addChildWindow(pEditorButton_, ComplexGridCellInfo::at(0, 5, 2));
    panel().addChildWindow(pDownloadCoursesButton_, ComplexGridCellInfo::at(2, 5, 2));
    panel().addChildWindow(pMyCoursesButton_, ComplexGridCellInfo::at(2, 6, 2));
    panel().addChildWindow(pPlaylistButton_, ComplexGridCellInfo::at(0, 7, 2));
    panel().addChildWindow(pLanguageButton_, ComplexGridCellInfo::at(0, 8, 2));
    panel().addChildWindow(pLanguageText_, ComplexGridCellInfo::at(2, 8, 2));
    panel().addChildWindow(pBackButton_, ComplexGridCellInfo::at(1, 9, 2));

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
    pLanguageText_->setText(pLauncher_->getLanguageName());
}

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
    pLauncher_->setLaunchAction(SetupClient::kEditorAction);
    pLauncher_->closeSetup();
}
