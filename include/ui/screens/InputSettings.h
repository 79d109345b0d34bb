#pragma once
// The input settings of the pause: the rider's control device (mouse, keyboard or joystick), the
// inputs bound to the seven ride actions and the mouse sensitivity. The bindings live in the key
// mapper; the screen shows them, asks the mapper to capture new inputs and on "Ok" writes
// everything into the setup record and its file.
//
// InputSettingsHUD holds the four windows, stacked top to bottom: the mode bar, the key table,
// the sensitivity table and the Ok bar. InputSettings drives them. The pause's settings window
// creates the screen, builds it, shows it with showCentred and hides it with hide.
//
// A key button does not wait for the player inside its handler: it starts the key mapper's
// capture, which returns at once, and shows text 1163 until the capture reports back through a
// callback (from a later input update). The callback is dropped when the screen hides or dies.
// Main thread only.

#include "ui/hud/RepeatedLayouts.h"
#include "utils/Referenced.h"

#include "frostgui/core/Signal.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class AbstractKeyMapper;
class RiderControlHandler;

class InputSettingsHUD {
  public:
    static constexpr int kKeyRows = 7;
    static constexpr int kSensitivityRows = 2;
    static constexpr int kBarButtons = 3;

    InputSettingsHUD() = default;
    // Shuts every part down and deletes it.
    ~InputSettingsHUD();
    InputSettingsHUD(const InputSettingsHUD&) = delete;
    InputSettingsHUD& operator=(const InputSettingsHUD&) = delete;

    // Creates and builds the four parts once, each unframed and that wide.
    void build(const std::string& skin, float width);

    IngameCtrlHUDNB* getModeBar() const { return pModeBar_.get(); }
    IngameCtrlHUD2T1BN* getKeyTable() const { return pKeyTable_.get(); }
    IngameCtrlHUD2T1SN* getSensitivityTable() const { return pSensitivityTable_.get(); }
    IngameCtrlHUDNB* getOkBar() const { return pOkBar_.get(); }

    // Stacks the parts at x by their current heights, the mode bar's top at y.
    void setPosition(int x, int y);
    // Shows the four windows and brings them to the front from top to bottom.
    void show();
    void hideAll();

  private:
    RefPtr<IngameCtrlHUDNB> pModeBar_;
    RefPtr<IngameCtrlHUD2T1BN> pKeyTable_;
    RefPtr<IngameCtrlHUD2T1SN> pSensitivityTable_;
    RefPtr<IngameCtrlHUDNB> pOkBar_;
};

class InputSettings : public Frost::SlotHolder {
  public:
    // The localized caption a key button shows while its capture waits.
    static constexpr int kCaptureText = 1163;
    static constexpr float kWidth = 400.0f;
    static constexpr int kSliderMax = 255;
    static constexpr int kResetSliderValue = 128;
    enum Row { kLeft, kRight, kUp, kDown, kEdge, kJump, kBrake };
    // The rider control that takes the sensitivity factors (null: none yet).
    using RiderSource = std::function<RiderControlHandler*()>;

    // The mapper takes its bindings and mode from the setup record; the screen takes the mode
    // when it is 0, 1 or 2.
    InputSettings(AbstractKeyMapper& mapper, RiderSource rider);
    ~InputSettings() override;
    InputSettings(const InputSettings&) = delete;
    InputSettings& operator=(const InputSettings&) = delete;

    // Builds the four windows (hidden), captions and connects them, sets the sliders from the
    // setup record and applies the mode.
    void build();
    // The mode bar at (screen width / 2 - Ok bar width / 2, screen height / 3) of the setup
    // record's screen size, then shown.
    void showCentred();
    // Hides the windows and drops a running capture's report (the button shows the bound key).
    void hide();

    // Emitted after "Ok" has applied and saved the settings.
    Frost::Signal0 done;

    // The mode bar.
    void onMouseMode();
    void onKeyboardMode();
    void onJoystickMode();
    // The Ok bar. A failed save is logged and emits nothing: the screen stays open.
    void onOk();
    void onReset();
    // The key buttons, rows 0..6.
    void remapLeft() { remap(kLeft); }
    void remapRight() { remap(kRight); }
    void remapUp() { remap(kUp); }
    void remapDown() { remap(kDown); }
    void remapDrift() { remap(kEdge); }
    void remapJump() { remap(kJump); }
    void remapBrake() { remap(kBrake); }
    // The sliders' released signals: the factor goes to the rider control at once.
    void onSensitivityX();
    void onSensitivityY();

    int getControlMode() const { return controlMode_; }
    // Byte-pair caption of a key button row.
    const std::string& getCaption(int row) const { return actionCaptions_.at(static_cast<std::size_t>(row)); }
    // True from a key button's press until its capture has reported.
    bool isCapturing() const { return capturingRow_ >= 0; }
    InputSettingsHUD* getHUD() const { return pInputSettingsHUD_.get(); }

  private:
    void applyMode();
    // The bound inputs' names from the mapper into the captions.
    void readCaptions();
    void refreshCaptions();
    void changeMode(int mode);
    void remap(int row);
    bool rowActs(int row) const;
    void captured();
    void dropCapture();
    void applySensitivity(bool horizontal);

    AbstractKeyMapper& mapper_;
    RiderSource rider_;
    int controlMode_ = 0;
    std::array<std::string, InputSettingsHUD::kKeyRows> actionCaptions_;
    std::unique_ptr<InputSettingsHUD> pInputSettingsHUD_;
    int capturingRow_ = -1;
    // The capture's report holds this weakly: the screen hidden or gone, the report is dropped.
    std::shared_ptr<int> captureToken_;
};
