#include "input/RiderControlHandler.h"

#include "input/AbstractKeyMapper.h"
#include "input/InputBackend.h"
#include "input/InputEngine.h"
#include "input/InputServices.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Keyboard steering per ms of update time, times the steer factor: x 0.15 %, y 0.5 %.
constexpr float kKeySteerRate = 0.15f * 0.01f;
constexpr float kKeyLeanRate = 0.5f * 0.01f;
// The right stick's decay for the rider.
constexpr float kStickLimit = 1.0f, kStickDeadZone = 0.01f, kStickDecayX = 0.02f, kStickDecayY = 0.03f;
constexpr float kJoystickAxisScale = 32768.0f;
constexpr int kFirstJoystick = 0; // only joystick 0 steers
// The smallest horizontal motion that counts as the mouse taking over.
constexpr float kMouseTakeOver = 0.5f;
// The mouse's full deflection, as a share of the window's size at sensitivity 1: half the width
// (and height). Over the whole width, the air tricks' 0.75 took 600 pixels of motion on an
// 800-pixel window, more with the decay pulling back meanwhile, and a hard move of the hand
// (a few hundred pixels) never got there; a quick 300 pixels does now.
constexpr float kMouseReach = 0.5f;

float clampAxis(float v)
{
    return std::clamp(v, -1.0f, 1.0f);
}

// The dead zone snaps a stick the hand has let go of back to the centre. While the hand still
// moves the axis it must not: a mouse moved in small steps (under 10 pixels a tick on an 800-pixel
// screen, a steady hand's move) was snapped back every tick and never left the centre, so no
// steering, spin or flip came from it. The decay still pulls the stick back meanwhile.
float deadZoneFor(int sinceMovedMs, int restMs)
{
    return sinceMovedMs < restMs ? 0.0f : kStickDeadZone;
}
} // namespace

RiderControlHandler::RiderControlHandler(InputServices& services, InputBackend& backend, AbstractKeyMapper& mapper)
    : services_(services), backend_(backend), mapper_(mapper)
{
    reset();
    setRecording(false);
    setReplaying(false);
    joystickPresent_ = backend_.openJoystick();
}

void RiderControlHandler::reset()
{
    AbstractController::reset();
    infoTimer_ = 0;
    activeDevice_ = kMouseDevice;
    snapshotJump_ = false;
    sinceMovedX_ = sinceMovedY_ = kHandAtRestMs;
}

void RiderControlHandler::setSteerFactors(float x, float y)
{
    steerFactorX_ = x;
    steerFactorY_ = y;
}

float RiderControlHandler::sensitivityFactor(int sliderValue)
{
    // Divided by the slider's own maximum, so the default 128 gives about 1. Over 100 it would
    // be about 36: on an 800-pixel screen one pixel of mouse motion would then be 4.5 % of full
    // steering and 22 pixels full lock (the smallest hand movement slams the board over), and a
    // held steering key would reach full lock within 3 ticks.
    const float share = static_cast<float>(sliderValue) / static_cast<float>(kSensitivityMax);
    return std::pow(10.0f, 2.0f * (share - 0.5f));
}

bool RiderControlHandler::update(Point3D position)
{
    if (isReplaying()) {
        float axes[4];
        ReplayButtonEvents buttons;
        if (player_ && player_->nextFrame(axes, buttons, position)) {
            // First the buttons, as in the recorded tick: a jump's press centres the stick, and
            // the recorded axes are those after it.
            for (int i = 0; i < buttons.count; ++i)
                setButtonStatus(buttons.events[i].button, buttons.events[i].pressed);
            left_analog_X_axis_ = axes[0];
            left_analog_Y_axis_ = axes[1];
            right_analog_X_axis_ = axes[2];
            right_analog_Y_axis_ = axes[3];
        }
    } else {
        liveStep();
    }
    return false;
}

void RiderControlHandler::liveStep()
{
    const int dt = services_.updateIntervalMs();
    if (infoTimer_ >= 0) {
        infoTimer_ -= dt;
        if (infoTimer_ < 0)
            services_.hideInfoText();
    }
    const int mode = mapper_.getControlMode();
    if (mode == AbstractKeyMapper::kKeyboardMode) {
        const float steer = steerFactorX_ * kKeySteerRate * static_cast<float>(dt);
        const float lean = steerFactorY_ * kKeyLeanRate * static_cast<float>(dt);
        const bool left = keyHeld(mapper_.getActionKey("AKM_Left"));
        const bool right = keyHeld(mapper_.getActionKey("AKM_Right"));
        const bool up = keyHeld(mapper_.getActionKey("AKM_Up"));
        const bool down = keyHeld(mapper_.getActionKey("AKM_Down"));
        if (left)
            right_analog_X_axis_ -= steer;
        if (right)
            right_analog_X_axis_ += steer;
        if (up)
            right_analog_Y_axis_ -= lean;
        if (down)
            right_analog_Y_axis_ += lean;
        if (left || right)
            sinceMovedX_ = 0;
        if (up || down)
            sinceMovedY_ = 0;
    } else if (mode == AbstractKeyMapper::kMouseMode) {
        // Sent on change only: an idle jump key must not send a release every tick.
        const bool jump = keyHeld(mapper_.getActionKey("AKM_Jump"));
        if (jump != snapshotJump_ && pRiderInputHandling_) {
            setButtonStatus(RiderButtonInput::kJump, jump);
            snapshotJump_ = jump;
        }
    }
    float unused = 0.0f;
    InputEngine::decayAxes(right_analog_X_axis_, unused, kStickLimit, deadZoneFor(sinceMovedX_, kHandAtRestMs),
                           kStickDecayX, kStickDecayY, dt);
    InputEngine::decayAxes(unused, right_analog_Y_axis_, kStickLimit, deadZoneFor(sinceMovedY_, kHandAtRestMs),
                           kStickDecayX, kStickDecayY, dt);
    sinceMovedX_ = std::min(sinceMovedX_ + dt, kHandAtRestMs);
    sinceMovedY_ = std::min(sinceMovedY_ + dt, kHandAtRestMs);
    left_analog_X_axis_ = clampAxis(left_analog_X_axis_);
    left_analog_Y_axis_ = clampAxis(left_analog_Y_axis_);
    right_analog_X_axis_ = clampAxis(right_analog_X_axis_);
    right_analog_Y_axis_ = clampAxis(right_analog_Y_axis_);
    QB_ASSERT((left_analog_X_axis_ >= -1) && (left_analog_X_axis_ <= 1));
    QB_ASSERT((left_analog_Y_axis_ >= -1) && (left_analog_Y_axis_ <= 1));
    QB_ASSERT((right_analog_X_axis_ >= -1) && (right_analog_X_axis_ <= 1));
    QB_ASSERT((right_analog_Y_axis_ >= -1) && (right_analog_Y_axis_ <= 1));
}

void RiderControlHandler::setButtonStatus(int button, bool pressed)
{
    if (!pRiderInputHandling_)
        return;
    pRiderInputHandling_->setButtonStatus(button, pressed);
    if (recorder_)
        recorder_->recordButton(button, pressed);
}

void RiderControlHandler::onMouseEvent(const SDL_Event& event)
{
    if (mapper_.getControlMode() != AbstractKeyMapper::kMouseMode || isReplaying())
        return;
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        if (activeDevice_ != kMouseDevice && std::fabs(static_cast<float>(event.motion.xrel)) > kMouseTakeOver) {
            switchToMouse();
            return;
        }
        int w = 0, h = 0;
        services_.screenSize(w, h);
        if (w <= 0 || h <= 0)
            return;
        right_analog_X_axis_ =
            clampAxis(right_analog_X_axis_ + event.motion.xrel / (kMouseReach * static_cast<float>(w)) * steerFactorX_);
        right_analog_Y_axis_ =
            clampAxis(right_analog_Y_axis_ + event.motion.yrel / (kMouseReach * static_cast<float>(h)) * steerFactorY_);
        if (event.motion.xrel != 0)
            sinceMovedX_ = 0;
        if (event.motion.yrel != 0)
            sinceMovedY_ = 0;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const int button = event.button.button;
        if (button == mapper_.getActionKey("AKM_Drift"))
            setButtonStatus(RiderButtonInput::kDrift, down);
        if (button == mapper_.getActionKey("AKM_Brake"))
            setButtonStatus(RiderButtonInput::kBrake, down);
        // A jump on a mouse button: the key-state snapshot never shows mouse buttons.
        if (button == mapper_.getActionKey("AKM_Jump"))
            setButtonStatus(RiderButtonInput::kJump, down);
        break;
    }
    default:
        break;
    }
}

void RiderControlHandler::onJoystickEvent(const SDL_Event& event)
{
    if (mapper_.getControlMode() != AbstractKeyMapper::kJoystickMode || isReplaying() || !pRiderInputHandling_)
        return;
    const int drift = mapper_.getActionKey("AKM_Drift");
    const int jump = mapper_.getActionKey("AKM_Jump");
    const int brake = mapper_.getActionKey("AKM_Brake");
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        if (event.jaxis.which != kFirstJoystick)
            return;
        if (event.jaxis.axis == 0)
            right_analog_X_axis_ = event.jaxis.value / kJoystickAxisScale;
        else if (event.jaxis.axis == 1)
            right_analog_Y_axis_ = event.jaxis.value / kJoystickAxisScale;
        break;
    case SDL_JOYBUTTONDOWN: {
        if (event.jbutton.which != kFirstJoystick)
            return;
        const int code = AbstractKeyMapper::kJoystickButtonBase + event.jbutton.button;
        if (code == drift) {
            setButtonStatus(RiderButtonInput::kDrift, true);
            logMessage(LOG_TRACE, " pRiderInputHandling_->setButtonStatus(1,true);");
        } else if (code == jump) {
            setButtonStatus(RiderButtonInput::kJump, true);
        } else if (code == brake) {
            setButtonStatus(RiderButtonInput::kBrake, true);
            logMessage(LOG_TRACE, " pRiderInputHandling_->setButtonStatus(3,true);");
        }
        break;
    }
    case SDL_JOYBUTTONUP: {
        logMessage(LOG_TRACE, "JoystickButtonEvent.button: %d", event.jbutton.button);
        logMessage(LOG_TRACE, "Mapping:1: %d", drift);
        logMessage(LOG_TRACE, "Mapping:2: %d", jump);
        logMessage(LOG_TRACE, "Mapping:3: %d", brake);
        if (event.jbutton.which != kFirstJoystick)
            break;
        const int code = AbstractKeyMapper::kJoystickButtonBase + event.jbutton.button;
        if (code == drift) {
            setButtonStatus(RiderButtonInput::kDrift, false);
            logMessage(LOG_TRACE, " pRiderInputHandling_->setButtonStatus(1,false);");
        } else if (code == jump) {
            setButtonStatus(RiderButtonInput::kJump, false);
            logMessage(LOG_TRACE, " pRiderInputHandling_->setButtonStatus(2,false);");
        } else if (code == brake) {
            setButtonStatus(RiderButtonInput::kBrake, false);
            logMessage(LOG_TRACE, " pRiderInputHandling_->setButtonStatus(3,false;);");
        }
        break;
    }
    default:
        break;
    }
}

void RiderControlHandler::onKeyboardEvent(const SDL_Event& event)
{
    // While a replay plays, the ride's buttons come from its record.
    if (isReplaying())
        return;
    if (!pRiderInputHandling_) {
        logOutput(LOG_WARNING, "WARNING:: pRiderInputHandling_ not set..\n");
        std::fflush(stdout);
        return;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const int sym = event.key.keysym.sym;
    // Every matching action fires: one key may stand for several.
    if (sym == mapper_.getActionKey("AKM_Jump"))
        setButtonStatus(RiderButtonInput::kJump, down);
    if (sym == mapper_.getActionKey("AKM_Drift"))
        setButtonStatus(RiderButtonInput::kDrift, down);
    if (sym == mapper_.getActionKey("AKM_Brake"))
        setButtonStatus(RiderButtonInput::kBrake, down);
}

void RiderControlHandler::recordReplayFrame(float a, float b, float c)
{
    if (recorder_)
        recorder_->recordFrame(a, b, c);
}

int RiderControlHandler::getReplayTick(int& count) const
{
    if (isReplaying() && player_) {
        count = player_->entryCount();
        return player_->currentIndex();
    }
    count = 0;
    return 0;
}

int RiderControlHandler::getRecordedTickLength() const
{
    int count = 0;
    if (getReplayTick(count) <= 0)
        return 0;
    return player_->recordedTickLength();
}

bool RiderControlHandler::replayHasNext()
{
    return player_ && player_->hasNext();
}

bool RiderControlHandler::replayForcedStop()
{
    return player_ && player_->forcedStop();
}

void RiderControlHandler::announce(int device, const char* text)
{
    activeDevice_ = device;
    services_.showInfoText(text);
    infoTimer_ = kInfoTimeMs;
}

void RiderControlHandler::switchToMouse()
{
    announce(kMouseDevice, "Mouse rider-controls ACTIVE");
}

void RiderControlHandler::switchToKeyboard()
{
    announce(kKeyboardDevice, "Keyboard rider-controls ACTIVE");
    int w = 0, h = 0;
    services_.screenSize(w, h);
    backend_.warpMouse(w / 2, h / 2);
}

void RiderControlHandler::switchToJoystick()
{
    announce(kJoystickDevice, "Joystick rider-controls ACTIVE");
}
