#pragma once
// The pause's settings: a bar of four buttons across the top of the screen ("Audio", "Input",
// "Main Menu", "Back"), the audio window with the music and effect volumes, and the entry to the
// input settings. "Back" leaves the pause for the run, "Main Menu" for the base camp; both save
// the setup record first. While no settings window is open the pause shows the progress report.
//
// The object itself is the backdrop: an empty frameless window over the whole screen, under the
// bar (the bar's panel is the bar's client only). Its windows never fade. The pause state creates
// it, registers the backdrop with the window manager after the constructor has registered the
// bar and the audio window, shows it (show) on entering, hides it (hideAll) on leaving, and calls
// detachWindows before it removes and deletes it. Main thread only.

#include "ui/hud/HudButton.h"

#include "frostgui/core/FrameWindow.h"

#include <memory>

class InputSettings;

namespace Frost {
class Panel;
class Slider;
class StaticText;
} // namespace Frost

class UserSettingsHUD : public Frost::FrameWindow {
  public:
    // Text-table entries of the captions.
    static constexpr int kAudioText = 1130;
    static constexpr int kMusicVolumeText = 1131;
    static constexpr int kEffectsVolumeText = 1132;
    static constexpr int kInputText = 1160;
    static constexpr int kBackText = 1198;
    static constexpr int kResetText = 2101;
    static constexpr int kMainMenuText = 2110;
    static constexpr int kAudioTitleText = 2111;
    static constexpr int kOkText = 1412;
    static constexpr float kBarHeight = 50.0f;
    static constexpr float kAudioWidth = 400.0f;
    static constexpr float kAudioHeight = 210.0f;

    // Builds the backdrop, the bar and the audio window on the screen size of the window manager;
    // the bar and the audio window are registered and hidden, the backdrop is left to the owner.
    UserSettingsHUD();
    ~UserSettingsHUD() override;

    // Shows the bar, then the backdrop (the audio window stays as it is: closed on entering).
    void show();
    // Hides the bar, the backdrop, the audio window and the input settings.
    void hideAll();
    // Empties the frames' clients and takes the bar and the audio window off the window manager;
    // a second call changes nothing.
    void detachWindows();

    // No fades: the settings come and go at once.
    void onShow() override {}
    void onHide() override {}
    // The backdrop takes no input: a click on it would raise it above the bar (a frame comes to
    // the front when pressed) and the bar's buttons would be covered.
    bool processMessage(const Frost::Message&) override { return false; }
    Frost::Window* windowAt(const Frost::Vector2&) override { return nullptr; }

    // The bar's buttons.
    void audioPressed();
    void inputPressed();
    void mainMenuPressed();
    void backPressed();
    // The audio window's buttons and sliders.
    void audioOkPressed();
    void audioResetPressed();
    void musicVolumeChanged(int value);
    void sfxVolumeChanged(int value);
    // The input settings have applied and saved their values.
    void inputSettingsDone();

    Frost::FrameWindow& topBar() const { return *pTopBar_; }
    Frost::FrameWindow& audioWindow() const { return *pAudioWindow_; }
    HudButton& audioButton() { return audioButton_; }
    HudButton& inputButton() { return inputButton_; }
    HudButton& mainMenuButton() { return *pMainMenuButton_; }
    HudButton& backButton() { return *pBackButton_; }
    HudButton& audioOkButton() { return audioOkButton_; }
    HudButton& audioResetButton() { return audioResetButton_; }
    Frost::Slider& musicSlider() { return *musicSlider_; }
    Frost::Slider& sfxSlider() { return *sfxSlider_; }
    InputSettings& inputSettings() { return *pInputSettings_; }

  private:
    void buildTopBar(float screenWidth);
    void buildAudioWindow(float screenWidth, float screenHeight);
    void saveRecord();

    std::unique_ptr<Frost::FrameWindow> pTopBar_;
    std::unique_ptr<Frost::Panel> pTopPanel_;
    HudButton audioButton_;
    HudButton inputButton_;
    std::unique_ptr<HudButton> pMainMenuButton_;
    std::unique_ptr<HudButton> pBackButton_;
    std::unique_ptr<Frost::FrameWindow> pAudioWindow_;
    std::unique_ptr<Frost::Panel> pAudioPanel_;
    std::unique_ptr<Frost::StaticText> musicLabel_;
    std::unique_ptr<Frost::StaticText> sfxLabel_;
    std::unique_ptr<Frost::Slider> musicSlider_;
    std::unique_ptr<Frost::Slider> sfxSlider_;
    HudButton audioOkButton_;
    HudButton audioResetButton_;
    bool detached_ = false;
    std::unique_ptr<InputSettings> pInputSettings_;
};
