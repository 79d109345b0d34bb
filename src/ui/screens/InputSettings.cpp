/*
 * Lets the player pick mouse, keyboard or joystick control, rebind keys and set two sensitivities,
 * on four windows stacked to look like one screen. InputSettingsHUD owns the windows, while
 * InputSettings holds the mode and the captions and talks to the key mapper, the rider and the
 * setup record. InputSettings::build() comes before showCentred(). A mode change or a reset ends
 * in applyMode(), which brings the mapper, the captions and the enabled controls into line.
 * Bindings change in the mapper at once, but they and the sensitivities reach the setup file
 * through onOk().
 */
#include "ui/screens/InputSettings.h"

#include "input/AbstractKeyMapper.h"
#include "input/InputEngine.h"
#include "input/RiderControlHandler.h"
#include "services/GlobalMessageDatabase.h"
#include "services/SetupData.h"
#include "ui/launcher/SetupClient.h"
#include "ui/screens/ScreenSupport.h"
#include "utils/Log.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <cstdio>

using namespace Frost;
using screens::screenText;

namespace {

const char* const kSetupFile = "setupdatab";
// The mode bar's window text names the control mode in force; an unframed bar has no room for
// it, so the bar takes a look with a strip of this height above its buttons.
const char* const kTitledBarLook = "WINDOWTITLESTRIP";
constexpr float kTitleStrip = 24.0f;

struct KeyRow {
    const char* label;
    const char* action;
    bool joystick; // acts in the joystick mode too
};
// The order counts, because one index serves the label, the button, the caption and the remap
// method. Row 4, "Edge", belongs to remaps[4] in InputSettings::build(), which is remapDrift.
const KeyRow kRowTable[InputSettingsHUD::kKeyRows] = {
    {"Left", "AKM_Left", false},  {"Right", "AKM_Right", false}, {"Up", "AKM_Up", false},
    {"Down", "AKM_Down", false},  {"Edge", "AKM_Drift", true},   {"Jump", "AKM_Jump", true},
    {"Brake", "AKM_Brake", true},
};
const char* const kSensitivityLabels[InputSettingsHUD::kSensitivityRows] = {"Sensitivity X", "Sensitivity Y"};
// Indexed directly by controlMode_, so the order has to follow the mapper's mode values.
const char* const kModeTexts[3] = {"Mouse Control Is Active", "Keyboard Control Is Active",
                                   "Joystick Control Is Active"};

// Skips the shutdown for a part that has no window or is already cooked, but gives up the
// reference in either case.
template <class Part> void shutDownPart(RefPtr<Part>& part)
{
    if (part && part->window() && !part->isCooked())
        part->shutDown();
    part = nullptr;
}

template <class Part> float heightOf(const RefPtr<Part>& part)
{
    // A part without a window counts as zero height, so the parts below it move up.
    return part && part->window() ? part->window()->size().y : 0.0f;
}

void setEnabled(Window* window, bool on)
{
    if (!window)
        return;
    if (on)
        window->enable();
    else
        window->disable();
}

} // namespace

// ---- InputSettingsHUD

InputSettingsHUD::~InputSettingsHUD()
{
    shutDownPart(pModeBar_);
    shutDownPart(pKeyTable_);
    shutDownPart(pSensitivityTable_);
    shutDownPart(pOkBar_);
}

void InputSettingsHUD::build(const std::string& skin, float width)
{
    // The four parts are created together, so the mode bar stands for all of them in this test and
    // in those of the other methods.
    if (pModeBar_)
        return;
    pModeBar_ = new IngameCtrlHUDNB;
    pModeBar_->build(skin, width, kBarButtons, 1, false);
    pKeyTable_ = new IngameCtrlHUD2T1BN;
    pKeyTable_->build(skin, width, kKeyRows, false);
    pSensitivityTable_ = new IngameCtrlHUD2T1SN;
    pSensitivityTable_->build(skin, width, kSensitivityRows, false);
    pOkBar_ = new IngameCtrlHUDNB;
    pOkBar_->build(skin, width, kBarButtons, 1, false);
}

// Stacks the parts downwards from y, each one starting where the heights so far end. With y = 200
// and heights of 60, 210 and 80, the tops lie at 200, 260, 470 and 550. The heights are read at
// the time of the call, so a part that is resized later needs a new call.
void InputSettingsHUD::setPosition(int x, int y)
{
    if (!pModeBar_)
        return;
    const float fx = static_cast<float>(x);
    float top = static_cast<float>(y);
    pModeBar_->window()->setPosition(Vector2(fx, top));
    top += heightOf(pModeBar_);
    pKeyTable_->window()->setPosition(Vector2(fx, top));
    top += heightOf(pKeyTable_);
    pSensitivityTable_->window()->setPosition(Vector2(fx, top));
    top += heightOf(pSensitivityTable_);
    pOkBar_->window()->setPosition(Vector2(fx, top));
}

void InputSettingsHUD::show()
{
    if (!pModeBar_)
        return;
    FrameWindow* const parts[] = {pModeBar_->window(), pKeyTable_->window(), pSensitivityTable_->window(),
                                  pOkBar_->window()};
    for (FrameWindow* part : parts)
        part->show();
    // A second pass, so that every part is visible before the first is raised; the OK bar is
    // raised last.
    for (FrameWindow* part : parts)
        WindowManager::instance()->bringToFront(part);
}

void InputSettingsHUD::hideAll()
{
    if (!pModeBar_)
        return;
    for (FrameWindow* part :
         {pModeBar_->window(), pKeyTable_->window(), pSensitivityTable_->window(), pOkBar_->window()})
        part->hide();
}

// ---- InputSettings

InputSettings::InputSettings(AbstractKeyMapper& mapper, RiderSource rider) : mapper_(mapper), rider_(std::move(rider))
{
    // Loaded before the mode is read, so that the mode comes from the setup record.
    mapper_.loadFromSetupData();
    const int mode = mapper_.getControlMode();
    // A mode outside this range is ignored and controlMode_ keeps its initial value, because it
    // later serves as an index into kModeTexts.
    if (mode >= AbstractKeyMapper::kMouseMode && mode <= AbstractKeyMapper::kJoystickMode)
        controlMode_ = mode;
}

InputSettings::~InputSettings()
{
    // The mapper may still hold a report that points to this object. Once the token is gone, that
    // report returns without touching it.
    captureToken_.reset();
}

void InputSettings::build()
{
    if (pInputSettingsHUD_)
        return;
    // 1. The four parts.
    pInputSettingsHUD_ = std::make_unique<InputSettingsHUD>();
    InputSettingsHUD& hud = *pInputSettingsHUD_;
    hud.build(GuiProduct::kDefaultSkinFile, kWidth);
    FrameWindow& modeBar = *hud.getModeBar()->window();
    modeBar.disableMoving();
    modeBar.loadLook(GuiProduct::kDefaultSkinFile, kTitledBarLook);
    // The strip is added to the height, so the buttons keep their room. The client is laid out
    // afterwards, because it has to fit the new look and size.
    modeBar.setSize(modeBar.size() + Vector2(0, kTitleStrip));
    modeBar.layoutClient();

    // 2. The bars' captions and commands.
    IngameCtrlHUDNB& modes = *hud.getModeBar();
    modes.buttons_[0]->setText(screenText(" Mouse "));
    modes.buttons_[1]->setText(screenText(" Keyboard "));
    modes.buttons_[2]->setText(screenText(" Joystick "));
    modes.buttons_[0]->pressedOnce.connect(this, &InputSettings::onMouseMode);
    modes.buttons_[1]->pressedOnce.connect(this, &InputSettings::onKeyboardMode);
    modes.buttons_[2]->pressedOnce.connect(this, &InputSettings::onJoystickMode);
    IngameCtrlHUDNB& ok = *hud.getOkBar();
    ok.buttons_[0]->setText(screenText(" Ok "));
    ok.buttons_[1]->setText(screenText(" Cancel "));
    ok.buttons_[2]->setText(screenText(" Reset "));
    ok.buttons_[1]->hide();
    ok.buttons_[0]->pressedOnce.connect(this, &InputSettings::onOk);
    ok.buttons_[2]->pressedOnce.connect(this, &InputSettings::onReset);

    // 3.-4. The tables' labels (their second texts stay hidden), the key buttons and the sliders.
    IngameCtrlHUD2T1BN& keys = *hud.getKeyTable();
    // The button signal carries no row number, so each row needs a method of its own, listed in
    // the order of kRowTable.
    void (InputSettings::*const remaps[InputSettingsHUD::kKeyRows])() = {
        &InputSettings::remapLeft,  &InputSettings::remapRight, &InputSettings::remapUp,   &InputSettings::remapDown,
        &InputSettings::remapDrift, &InputSettings::remapJump,  &InputSettings::remapBrake};
    for (int row = 0; row < InputSettingsHUD::kKeyRows; ++row) {
        keys.getText(0, row)->setText(screenText(kRowTable[row].label));
        keys.getText(1, row)->hide();
        keys.getButton(row)->pressedOnce.connect(this, remaps[row]);
    }
    IngameCtrlHUD2T1SN& sensitivity = *hud.getSensitivityTable();
    const int values[InputSettingsHUD::kSensitivityRows] = {theSetupData().sensX, theSetupData().sensY};
    for (int row = 0; row < InputSettingsHUD::kSensitivityRows; ++row) {
        sensitivity.getText(0, row)->setText(screenText(kSensitivityLabels[row]));
        sensitivity.getText(1, row)->hide();
        // 5. Range before value, so that the record's value is not clamped to an older range.
        Slider* slider = sensitivity.getSlider(row);
        slider->setMinimum(0);
        slider->setMaximum(kSliderMax);
        slider->setValue(values[row]);
    }
    sensitivity.getSlider(0)->sliderReleased.connect(this, &InputSettings::onSensitivityX);
    sensitivity.getSlider(1)->sliderReleased.connect(this, &InputSettings::onSensitivityY);

    // 6.
    applyMode();
}

void InputSettings::showCentred()
{
    if (!pInputSettingsHUD_)
        return;
    const setupdata& record = theSetupData();
    const int okWidth = static_cast<int>(pInputSettingsHUD_->getOkBar()->window()->size().x);
    // The OK bar's width stands for the whole screen, since all parts are built with the same
    // width. On 1024 x 768 with a bar 400 wide, x is 512 - 200 = 312 and y is 256.
    pInputSettingsHUD_->setPosition(record.screenWidth / 2 - okWidth / 2, record.screenHeight / 3);
    // A capture may have finished while the screen was hidden.
    readCaptions();
    refreshCaptions();
    pInputSettingsHUD_->show();
    logMessage(LOG_PROGRESS, "InputSettings: screen shown");
}

void InputSettings::hide()
{
    // Done before the windows go, so that no button still shows the capture prompt when the screen
    // comes back.
    dropCapture();
    if (pInputSettingsHUD_)
        pInputSettingsHUD_->hideAll();
}

void InputSettings::applyMode()
{
    // Defaults are loaded just when the mapper is in another mode. The first call, from build(),
    // therefore keeps the player's saved bindings if the modes agree, and so does a click on the
    // mode already in force.
    if (controlMode_ != mapper_.getControlMode()) {
        if (controlMode_ == AbstractKeyMapper::kMouseMode)
            mapper_.setMouseDefaults();
        else if (controlMode_ == AbstractKeyMapper::kKeyboardMode)
            mapper_.setKeyboardDefaults();
        else
            mapper_.setJoystickDefaults();
    }
    // Read after the defaults may have replaced the bindings, and ahead of the window test, so the
    // captions are right even without a HUD.
    readCaptions();
    if (!pInputSettingsHUD_)
        return;
    InputSettingsHUD& hud = *pInputSettingsHUD_;
    hud.getModeBar()->window()->setText(screenText(kModeTexts[controlMode_]));
    // Mouse mode turns off all the key buttons, and joystick mode leaves Edge, Jump and Brake. The
    // sliders below work in the mouse and keyboard modes.
    for (int row = 0; row < InputSettingsHUD::kKeyRows; ++row)
        setEnabled(hud.getKeyTable()->getButton(row), rowActs(row));
    for (int row = 0; row < InputSettingsHUD::kSensitivityRows; ++row)
        setEnabled(hud.getSensitivityTable()->getSlider(row), controlMode_ != AbstractKeyMapper::kJoystickMode);
    refreshCaptions();
}

// Goes from action to bound key to key name. This also overwrites a capture prompt, which is how
// captured() removes it.
void InputSettings::readCaptions()
{
    for (int row = 0; row < InputSettingsHUD::kKeyRows; ++row)
        actionCaptions_[static_cast<std::size_t>(row)] =
            screenText(mapper_.getKeyName(mapper_.getKey(kRowTable[row].action)));
}

void InputSettings::refreshCaptions()
{
    if (!pInputSettingsHUD_)
        return;
    for (int row = 0; row < InputSettingsHUD::kKeyRows; ++row)
        pInputSettingsHUD_->getKeyTable()->getButton(row)->setText(actionCaptions_[static_cast<std::size_t>(row)]);
}

void InputSettings::changeMode(int mode)
{
    // A capture of the old mode's device must not rename a button of the new mode.
    dropCapture();
    // Set before applyMode(), which compares it with the mapper's mode to decide whether defaults
    // are due.
    controlMode_ = mode;
    logOutput(LOG_PROGRESS, "STATECHANGE TO: %d\n", mode);
    std::fflush(stdout);
    applyMode();
}

void InputSettings::onMouseMode()
{
    changeMode(AbstractKeyMapper::kMouseMode);
}

void InputSettings::onKeyboardMode()
{
    changeMode(AbstractKeyMapper::kKeyboardMode);
}

void InputSettings::onJoystickMode()
{
    changeMode(AbstractKeyMapper::kJoystickMode);
}

// False for every row in mouse mode. applyMode() uses it to enable the buttons, and remap() asks
// again before it starts a capture.
bool InputSettings::rowActs(int row) const
{
    return controlMode_ == AbstractKeyMapper::kKeyboardMode ||
           (controlMode_ == AbstractKeyMapper::kJoystickMode && kRowTable[row].joystick);
}

// Starts waiting for a new key for one row. The button shows a prompt until the mapper reports
// back or dropCapture() ends the wait; both ways lead to captured(), which shows the real binding
// again. A press during a running capture is ignored.
void InputSettings::remap(int row)
{
    if (row < 0 || row >= InputSettingsHUD::kKeyRows || !rowActs(row) || isCapturing())
        return;
    const std::string prompt = GlobalMessageDatabase::instance()->getMessage(kCaptureText);
    actionCaptions_[static_cast<std::size_t>(row)] = prompt;
    refreshCaptions();
    // The row and the token are set before the mapper is called, so a report that came during the
    // call would already find them in place.
    capturingRow_ = row;
    captureToken_ = std::make_shared<int>(row);
    // Weak on purpose: a shared copy inside the report would keep the token alive, and expired()
    // would never be true. As each capture makes its own token, a late report from an earlier one
    // cannot end the current one.
    const std::weak_ptr<int> token = captureToken_;
    auto report = [this, token](const AbstractKeyMapper::RemapResult&) {
        if (!token.expired())
            captured();
    };
    const char* action = kRowTable[row].action;
    // rowActs() has already ruled out mouse mode, so the second branch means joystick mode.
    const bool started = controlMode_ == AbstractKeyMapper::kKeyboardMode ? mapper_.remapKeyboardAction(action, report)
                                                                          : mapper_.remapJoystickAction(action, report);
    // No report is to be expected after a refused start, so the prompt is taken back here.
    if (!started) {
        dropCapture();
        return;
    }
    logMessage(LOG_PROGRESS, "InputSettings: waiting for a key for %s", action);
}

void InputSettings::captured()
{
    capturingRow_ = -1;
    captureToken_.reset();
    logMessage(LOG_PROGRESS, "InputSettings: capture ended");
    // Assigned, refused or cancelled alike: the button names what the action is bound to now.
    readCaptions();
    refreshCaptions();
}

// Ends the wait on this side: the token expires, so a later report is ignored. The mapper is not
// told, which is why showCentred() reads the captions afresh.
void InputSettings::dropCapture()
{
    if (!isCapturing())
        return;
    captured();
}

void InputSettings::applySensitivity(bool horizontal)
{
    // Asked for on each call, as there may be no rider at the moment; the slider then just keeps
    // its value.
    RiderControlHandler* rider = rider_ ? rider_() : nullptr;
    if (!rider || !pInputSettingsHUD_)
        return;
    const int row = horizontal ? 0 : 1;
    const float factor =
        RiderControlHandler::sensitivityFactor(pInputSettingsHUD_->getSensitivityTable()->getSlider(row)->value());
    // The setter takes both axes, so the one that was not moved is passed back with its current
    // factor.
    if (horizontal)
        rider->setSteerFactors(factor, rider->getSteerFactorY());
    else
        rider->setSteerFactors(rider->getSteerFactorX(), factor);
}

void InputSettings::onSensitivityX()
{
    applySensitivity(true);
}

void InputSettings::onSensitivityY()
{
    applySensitivity(false);
}

void InputSettings::onOk()
{
    if (!pInputSettingsHUD_)
        return;
    IngameCtrlHUD2T1SN& sensitivity = *pInputSettingsHUD_->getSensitivityTable();
    const int x = sensitivity.getSlider(0)->value();
    const int y = sensitivity.getSlider(1)->value();
    logOutput(LOG_PROGRESS, "sensX = %d\n", x);
    logOutput(LOG_PROGRESS, "sensY = %d\n", y);
    std::fflush(stdout);
    SetupClient* setup = SetupClient::instance();
    setup->setSensitivity(x, y);
    // What was saved acts now, whichever slider was released last.
    applySensitivity(true);
    applySensitivity(false);
    // The bindings go into the record before the file is written. If that fails, the || skips the
    // write. In both failures done is not emitted, though the rider already has the new factors.
    const bool bindingsSaved = mapper_.saveToSetupData();
    if (!bindingsSaved || !setup->saveSetupData(kSetupFile, true)) {
        logMessage(LOG_ERROR, "Input settings: the setup record could not be saved; the screen stays open");
        return;
    }
    done.emit();
}

void InputSettings::onReset()
{
    if (!pInputSettingsHUD_)
        return;
    // Comes first, so that a report still to come cannot act on the fresh defaults' captions.
    dropCapture();
    IngameCtrlHUD2T1SN& sensitivity = *pInputSettingsHUD_->getSensitivityTable();
    sensitivity.getSlider(0)->setValue(kResetSliderValue);
    sensitivity.getSlider(1)->setValue(kResetSliderValue);
    // The mode stays the same, so applyMode() would see no difference and load nothing; the
    // defaults have to be set here.
    if (controlMode_ == AbstractKeyMapper::kMouseMode)
        mapper_.setMouseDefaults();
    else if (controlMode_ == AbstractKeyMapper::kKeyboardMode)
        mapper_.setKeyboardDefaults();
    else
        mapper_.setJoystickDefaults();
    applyMode();
}
