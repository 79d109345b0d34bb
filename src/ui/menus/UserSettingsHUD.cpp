/*
 * Runs the settings screen: a backdrop, a top bar of four buttons, an audio window and the input
 * settings, built once in the constructor and then shown or hidden. Slider moves go straight to
 * the menu services, Ok copies the volumes from there into the shared setup record, and leaving
 * through Main Menu or Back writes that record to disk. The progress report gives way while the
 * audio window or the input settings are open. The windows hold plain pointers to panels and
 * buttons owned here, so they must be detached before those are destroyed.
 */
#include "ui/menus/UserSettingsHUD.h"

#include "input/AbstractKeyMapper.h"
#include "services/GlobalMessageDatabase.h"
#include "services/SetupData.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/hud/GuiProduct.h"
#include "ui/menus/MenuServices.h"
#include "ui/screens/InputSettings.h"
#include "utils/Log.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cmath>

using namespace Frost;

namespace {

const char* const kSetupFile = "setupdatab";
const char* const kSettingsSkin = GuiProduct::kDefaultSkinFile;
const Vector2 kGaps(2.0f, 2.0f);

constexpr int kBarColumns = 5;
constexpr float kBarRowHeight = 40.0f;
constexpr int kAudioRows = 6;
constexpr float kAudioRowHeight = 30.0f;
constexpr float kAudioColumnWidth = 200.0f;
constexpr float kAudioPanelHeight = 180.0f;
constexpr int kVolumeMax = 255;
constexpr int kHorizontal = 0;

std::string settingsBytePairs(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// The localized caption, or the English one where the text table has none.
std::string caption(int id, const char* english)
{
    return localizedText(id, english);
}

// The sub-windows: shown and hidden at once, like the backdrop.
class StillFrame : public FrameWindow {
  public:
    StillFrame() : FrameWindow(Rectangle(), nullptr, "") {}
    void onShow() override {}
    void onHide() override {}
};

std::unique_ptr<Panel> gridPanel(const Vector2& size, const std::vector<float>& columns, const std::vector<float>& rows)
{
    auto panel = std::make_unique<Panel>(Rectangle(), nullptr, "");
    auto* grid = new ComplexGridLayouter(kGaps);
    grid->setColumnWidths(columns);
    grid->setRowHeights(rows);
    panel->setLayouter(grid);
    panel->loadLook(kSettingsSkin, guiLookName(GUI_PANELNORMAL));
    panel->setSize(size);
    return panel;
}

} // namespace

UserSettingsHUD::UserSettingsHUD()
    : FrameWindow(Rectangle(), nullptr, ""), audioButton_(caption(kAudioText, "Audio")),
      inputButton_(caption(kInputText, "Input")), audioOkButton_(caption(kOkText, "Ok")),
      audioResetButton_(caption(kResetText, "Reset"))
{
    // 1. The backdrop over the whole screen.
    const Vector2 screen = WindowManager::instance()->screenSize();
    loadLook(kSettingsSkin, guiLookName(GUI_WINDOWNOFRAME));
    setPosition(Vector2(0, 0));
    setSize(screen);
    setText(settingsBytePairs(""));

    // 2.-3. The bar and the audio window, registered and hidden.
    buildTopBar(screen.x);
    buildAudioWindow(screen.x, screen.y);
    // 4. The input settings, hidden until "Input".
    // The process's key mapper, and the game's rider control that takes the sensitivity.
    pInputSettings_ =
        std::make_unique<InputSettings>(*AbstractKeyMapper::instance(), [] { return menuServices().riderControls(); });
    pInputSettings_->build();
    pInputSettings_->hide();
    // Closing the input settings comes back through this signal, which hides them and restores the
    // progress report that inputPressed() took away.
    pInputSettings_->done.connect(this, &UserSettingsHUD::inputSettingsDone);
}

UserSettingsHUD::~UserSettingsHUD()
{
    // The order matters: detachWindows() dereferences the bar and the audio window, so both must
    // still exist. The panels go only after their frames have let go of them.
    pInputSettings_.reset();
    detachWindows();
    pTopPanel_.reset();
    pAudioPanel_.reset();
    pTopBar_.reset();
    pAudioWindow_.reset();
}

void UserSettingsHUD::buildTopBar(float screenWidth)
{
    WindowManager* wm = WindowManager::instance();
    pTopBar_ = std::make_unique<StillFrame>();
    pTopBar_->loadLook(kSettingsSkin, guiLookName(GUI_WINDOWNOFRAME));
    pTopBar_->setPosition(Vector2(0, 0));
    pTopBar_->setSize(Vector2(screenWidth, kBarHeight));
    pTopBar_->setText(settingsBytePairs(""));

    // The width is cut to whole pixels: a screen 1366 wide gives 1366 / 4 = 341, so the four
    // buttons take 1364 pixels before the gaps.
    const float column = static_cast<float>(static_cast<int>(screenWidth) / 4);
    pTopPanel_ = gridPanel(wm->screenSize(), std::vector<float>(kBarColumns, column), {kBarRowHeight});
    pMainMenuButton_ = std::make_unique<HudButton>(settingsBytePairs("Exit"));
    pMainMenuButton_->setText(caption(kMainMenuText, "Main Menu"));
    pBackButton_ = std::make_unique<HudButton>(caption(kBackText, "Back"));
    // The position in this array is the grid column: Audio 0, Input 1, Main Menu 2, Back 3.
    HudButton* const buttons[] = {&audioButton_, &inputButton_, pMainMenuButton_.get(), pBackButton_.get()};
    for (int c = 0; c < 4; ++c) {
        buttons[c]->loadLook(kSettingsSkin, guiLookName(GUI_BUTTON));
        pTopPanel_->addChildWindow(buttons[c], ComplexGridCellInfo::at(c, 0));
    }
    audioButton_.pressedOnce.connect(this, &UserSettingsHUD::audioPressed);
    inputButton_.pressedOnce.connect(this, &UserSettingsHUD::inputPressed);
    pMainMenuButton_->pressedOnce.connect(this, &UserSettingsHUD::mainMenuPressed);
    pBackButton_->pressedOnce.connect(this, &UserSettingsHUD::backPressed);

    pTopBar_->setClientWindow(pTopPanel_.get());
    pTopBar_->layoutClient();
    wm->addWindow(pTopBar_.get());
    // Registered but hidden: show() brings the bar up together with the backdrop.
    pTopBar_->hide();
}

void UserSettingsHUD::buildAudioWindow(float screenWidth, float screenHeight)
{
    pAudioWindow_ = std::make_unique<StillFrame>();
    pAudioWindow_->loadLook(kSettingsSkin, guiLookName(GUI_WINDOWFRAMED));
    pAudioWindow_->setText(caption(kAudioTitleText, "Change Audio Settings"));
    // Whole-pixel placement, with the left edge 200 left of the screen's middle and the top a
    // third of the way down: 1920 by 1080 gives x = 960 - 200 = 760 and y = 360.
    pAudioWindow_->setPosition(Vector2(static_cast<float>(static_cast<int>(screenWidth) / 2 - 200),
                                       static_cast<float>(static_cast<int>(screenHeight) / 3)));
    pAudioWindow_->setSize(Vector2(kAudioWidth, kAudioHeight));

    // Two columns of 200 and six rows of 30 fill a frame without borders. The framed look's
    // borders take part of the window, and the grid shrinks to what is left inside them: at its
    // full size the Ok and Reset row and the sliders' right ends were cut off by the frame.
    const Rectangle client = pAudioWindow_->clientRectangle();
    // The constants are upper limits. A client width of 390 gives floor((390 - 4) / 2) = 193,
    // while 404 or more gives the full 200. For the rows, a client height of 180 gives floor(176 /
    // 6) = 29, and 184 or more gives 30. Rounding down keeps the cells from adding up to more than
    // the space there is.
    const float column = std::min(kAudioColumnWidth, std::floor((client.width - 2 * kGaps.x) / 2));
    const float row = std::min(kAudioRowHeight, std::floor((client.height - 2 * kGaps.y) / kAudioRows));
    pAudioPanel_ =
        gridPanel(Vector2(kAudioWidth, kAudioPanelHeight), {column, column}, std::vector<float>(kAudioRows, row));
    musicLabel_ = std::make_unique<StaticText>(nullptr, caption(kMusicVolumeText, "Music Volume"));
    sfxLabel_ = std::make_unique<StaticText>(nullptr, caption(kEffectsVolumeText, "Effects Volume"));
    musicLabel_->loadLook(kSettingsSkin, guiLookName(GUI_TEXT));
    sfxLabel_->loadLook(kSettingsSkin, guiLookName(GUI_TEXT));

    const setupdata& record = theSetupData();
    musicSlider_ = std::make_unique<Slider>(nullptr, kHorizontal, Rectangle());
    sfxSlider_ = std::make_unique<Slider>(nullptr, kHorizontal, Rectangle());
    for (Slider* slider : {musicSlider_.get(), sfxSlider_.get()}) {
        // The slider's own look: a text look would leave the track undrawn.
        slider->loadLook(kSettingsSkin, guiLookName(GUI_SLIDER));
        slider->setMinimum(0);
        slider->setMaximum(kVolumeMax);
    }
    // The stored volumes go in before the signals are connected, so filling the sliders does not
    // call the handlers and push the same volumes back to the menu services.
    musicSlider_->setValue(record.musicVolume);
    sfxSlider_->setValue(record.sfxVolume);
    musicSlider_->valueChanged.connect(this, &UserSettingsHUD::musicVolumeChanged);
    sfxSlider_->valueChanged.connect(this, &UserSettingsHUD::sfxVolumeChanged);

    audioOkButton_.loadLook(kSettingsSkin, guiLookName(GUI_BUTTON));
    audioResetButton_.loadLook(kSettingsSkin, guiLookName(GUI_BUTTON));
    audioOkButton_.pressedOnce.connect(this, &UserSettingsHUD::audioOkPressed);
    audioResetButton_.pressedOnce.connect(this, &UserSettingsHUD::audioResetPressed);

    pAudioPanel_->addChildWindow(musicLabel_.get(), ComplexGridCellInfo::at(0, 0));
    pAudioPanel_->addChildWindow(musicSlider_.get(), ComplexGridCellInfo::at(1, 0));
    pAudioPanel_->addChildWindow(sfxLabel_.get(), ComplexGridCellInfo::at(0, 1));
    pAudioPanel_->addChildWindow(sfxSlider_.get(), ComplexGridCellInfo::at(1, 1));
    // The buttons sit in the last of the six rows, and rows 2 to 4 stay empty as space below the
    // sliders.
    pAudioPanel_->addChildWindow(&audioOkButton_, ComplexGridCellInfo::at(0, 5));
    pAudioPanel_->addChildWindow(&audioResetButton_, ComplexGridCellInfo::at(1, 5));

    pAudioWindow_->setClientWindow(pAudioPanel_.get());
    pAudioWindow_->layoutClient();
    WindowManager::instance()->addWindow(pAudioWindow_.get());
    pAudioWindow_->hide();
}

void UserSettingsHUD::show()
{
    pTopBar_->show();
    // The qualified call runs Window's own show() on the backdrop, past any override in a class
    // between. hideAll() does the same with hide().
    Window::show();
    // The owner registers the backdrop after the bar: the bar comes back on top of it, so that its
    // buttons take the clicks.
    pTopBar_->bringToFront();
}

// Hides the backdrop, the bar and both sub-windows. It neither saves the record nor brings the
// progress report back, so a caller that needs either has to do it separately.
void UserSettingsHUD::hideAll()
{
    pTopBar_->hide();
    Window::hide();
    pAudioWindow_->hide();
    pInputSettings_->hide();
}

void UserSettingsHUD::detachWindows()
{
    // A second call does nothing, so the destructor can call this even when the windows were
    // detached earlier.
    if (detached_)
        return;
    detached_ = true;
    // The frames drop their client panels here, while the panels are still alive. The casts give
    // the braced list the single element type it needs.
    for (FrameWindow* frame :
         {static_cast<FrameWindow*>(pTopBar_.get()), pAudioWindow_.get(), static_cast<FrameWindow*>(this)}) {
        frame->setClientWindow(nullptr);
        frame->layoutClient();
    }
    // Only the two windows this class registered itself are removed. The backdrop was registered
    // by its owner, so it is not taken out here.
    WindowManager::instance()->removeWindow(pTopBar_.get());
    WindowManager::instance()->removeWindow(pAudioWindow_.get());
}

// Works as a toggle: the audio window and the progress report swap places. Opening it also closes
// the input settings, so the two sub-windows are not up together.
void UserSettingsHUD::audioPressed()
{
    if (pAudioWindow_->isVisible()) {
        menuServices().showProgressReport();
        pAudioWindow_->hide();
    } else {
        menuServices().hideProgressReport();
        pInputSettings_->hide();
        pAudioWindow_->show();
    }
    pAudioWindow_->bringToFront();
}

void UserSettingsHUD::inputPressed()
{
    menuServices().hideProgressReport();
    pAudioWindow_->hide();
    // Unlike Audio, this button does not toggle: pressing it with the input settings open hides
    // them and shows them centred again.
    pInputSettings_->hide();
    pInputSettings_->showCentred();
}

// Writes the shared record to the setup file. audioOkPressed() changes that record in memory only,
// so new volumes reach the disk through this call, made by Main Menu and Back.
void UserSettingsHUD::saveRecord()
{
    // A failed save keeps the previous file whole; the settings stay for this run.
    if (!saveSetupData(theSetupData(), kSetupFile, true))
        logMessage(LOG_WARNING, "Settings: the setup record was not saved");
}

void UserSettingsHUD::mainMenuPressed()
{
    // Saving comes before the queue check, so a press that is then ignored because commands are
    // pending has still written the record.
    saveRecord();
    GameStateQueue* states = menuServices().states();
    if (!states || states->hasPendingCommands())
        return;
    // With three states on the stack, below is 2: two are popped, the bottom one stays and the
    // main menu goes on top of it. An empty stack gives -1, which the check on the next line turns
    // into 0, since a cast to unsigned would make it a huge count.
    const int below = states->getStackSize() - 1; // every state but the bottom one
    states->popState(below > 0 ? static_cast<unsigned>(below) : 0u);
    states->pushState(menu_states::kMainMenu);
}

void UserSettingsHUD::backPressed()
{
    saveRecord();
    GameStateQueue* states = menuServices().states();
    if (!states || states->hasPendingCommands())
        return;
    // One state is popped, which uncovers whatever lies under the settings screen. While commands
    // are pending the press is dropped, so a quick second click does not pop another state.
    states->popState(1);
}

void UserSettingsHUD::audioOkPressed()
{
    setupdata& record = theSetupData();
    // The volumes come from the menu services rather than the sliders, because each slider change
    // has already been passed on there. Closing the window with the Audio button skips this step:
    // the new volume is heard, but the record keeps the old one.
    record.musicVolume = menuServices().musicVolume();
    record.sfxVolume = menuServices().sfxVolume();
    pAudioWindow_->hide();
    pInputSettings_->hide();
    menuServices().showProgressReport();
}

void UserSettingsHUD::audioResetPressed()
{
    MenuServices& services = menuServices();
    // The reset must come first, as the sliders are then set from what the services report. The
    // record stays unchanged until Ok is pressed.
    services.resetVolumes();
    sfxSlider_->setValue(services.sfxVolume());
    musicSlider_->setValue(services.musicVolume());
}

// Applies the volume at once, so the player hears it while dragging. The setup record is left
// alone here.
void UserSettingsHUD::musicVolumeChanged(int value)
{
    menuServices().setMusicVolume(value);
}

void UserSettingsHUD::sfxVolumeChanged(int value)
{
    menuServices().setSfxVolume(value);
}

void UserSettingsHUD::inputSettingsDone()
{
    pInputSettings_->hide();
    menuServices().showProgressReport();
}
