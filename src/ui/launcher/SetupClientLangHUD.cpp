#include "ui/launcher/SetupClientLangHUD.h"

#include "LauncherLooks.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/launcher/SetupClient.h"

using namespace Frost;

namespace {

// Text-table entries of the captions.
constexpr int kLangBackText = 1198;
constexpr int kLangTitleText = 2909;
constexpr int kLangLanguageNameText = 2910;
constexpr int kLangHeaderText = 2911;

constexpr float kLangListHeight = 280.0f;
// Columns of 1.5/6, 3/6 and 1.5/6 of the width.
constexpr float kSideShare = 1.5f / 6.0f;
constexpr float kMiddleShare = 3.0f / 6.0f;
const std::vector<float> kLangRows = {30, 30, 210, 30, 100};

} // namespace

SetupClientLangHUD::SetupClientLangHUD(SetupClient* launcher)
    : windowWidth_(static_cast<float>(SetupClient::kWindowWidth)),
      windowHeight_(static_cast<float>(SetupClient::kWindowHeight)), pLauncher_(launcher)
{
    buildFrame(windowWidth_, windowHeight_, launcherlook::kPicturePanel,
               {windowWidth_ * kSideShare, windowWidth_ * kMiddleShare, windowWidth_ * kSideShare}, kLangRows);

    pHeaderButton_ = makeButton(kLangHeaderText, "Lang Setup", launcherlook::kSetupButton);
    pBackButton_ = makeButton(kLangBackText, "Exit", launcherlook::kSetupButton);
    pBackButton_->pressedOnce.connect(this, &SetupClientLangHUD::backPressed);
    pTitleText_ = makeText("QUELBY RIDER LANGUAGE SETUP", launcherlook::kText, kLangTitleText);
    pLanguageText_ = makeText("English", launcherlook::kText, kLangLanguageNameText);

    pLanguageList_ = own(std::make_unique<LanguageList>(nullptr, Rectangle(0, 0, windowWidth_ / 2, kLangListHeight)));
    pLanguageList_->selectionChanged.connect(this, &SetupClientLangHUD::languageSelected);
    pLanguageList_->loadLook(kSkinFile, launcherlook::kText);
    for (const SetupClient::LanguageRow& row : SetupClient::languageRows())
        pLanguageList_->addString(row.name);
    pLanguageList_->setSize(Vector2(windowWidth_ / 2, kLangListHeight));

    panel().addChildWindow(pTitleText_, ComplexGridCellInfo::at(0, 0, 3));
    panel().addChildWindow(pLanguageText_, ComplexGridCellInfo::at(1, 1));
    panel().addChildWindow(pLanguageList_, ComplexGridCellInfo::at(1, 2));
    panel().addChildWindow(pBackButton_, ComplexGridCellInfo::at(1, 3));

    // Up and Down choose a language while the list carries the highlight.
    LanguageList* list = pLanguageList_;
    KeyboardNavigator::Control control;
    control.window = list;
    control.highlight = [list](bool on) { list->setHighlighted(on); };
    control.arrow = [this, list](KeyboardNavigator::Key key) {
        if (key != KeyboardNavigator::Up && key != KeyboardNavigator::Down)
            return false;
        const int row = list->selectedIndex() + (key == KeyboardNavigator::Down ? 1 : -1);
        if (row >= 0 && row < static_cast<int>(list->itemCount())) {
            list->setSelectedIndex(row);
            languageSelected(row);
        }
        return true;
    };
    navigator().add(control);
    navigator().addButton(pBackButton_);

    finishBuild();
}

SetupClientLangHUD::~SetupClientLangHUD() = default;

void SetupClientLangHUD::languageSelected(int index)
{
    const std::vector<SetupClient::LanguageRow> rows = SetupClient::languageRows();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
        // No such row: nothing to store or switch to.
        pLanguageText_->setText(std::string());
        return;
    }
    pLanguageText_->setText(pLanguageList_->stringAt(static_cast<unsigned>(index)));
    pLauncher_->setLanguageIndex(index);
    // The table switches and every launcher window is captioned anew at once: windows left in the
    // language they were built in mixed the two in one window (a course window's mode captions,
    // set when it opens, beside its buttons' from the start).
    pLauncher_->applyLanguage();
}

void SetupClientLangHUD::backPressed()
{
    pLauncher_->hideWindow(SetupClient::kLanguageWindow);
    pLauncher_->showWindow(SetupClient::kSetupWindow);
}
