#include "input/InputEngine.h"

#include "input/AbstractKeyMapper.h"
#include "input/CameraControlHandler.h"
#include "input/ConsoleHandler.h"
#include "input/HeliControlHandler.h"
#include "input/InputBackend.h"
#include "input/InputServices.h"
#include "input/RiderControlHandler.h"
#include "services/SetupData.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Each decay step moves an axis by dt * rate * this.
constexpr float kDecayScale = 0.0125f;

const std::pair<const char*, const char*> kDefaultBindings[] = {
    {"key:space.press", "App.Accept"},
    {"key:escape.press", "App.Exit"},
    {"key:f5.press", "ToggleChallengeBrowser"},
    {"key:f4.press", "ToggleTimeHUD"},
    {"key:f3.press", "HeliPickUp"},
    {"key:f1.press", "RestartFreerideRun"},
    {"key:f2.press", "ToggleHeliRiderCam"},
    {"key:f6.press", "ToggleFreeCam"},
};

float decayOne(float v, float limit, float deadZone, float rate, int dt)
{
    if (v > 0 && v > limit)
        v = limit;
    if (v < 0 && v < -limit)
        v = -limit;
    const float step = static_cast<float>(dt) * rate * kDecayScale;
    if (v > 0) {
        v -= step;
        if (v < deadZone)
            v = 0;
    } else if (v < 0) {
        v += step;
        if (v > -deadZone)
            v = 0;
    }
    return v;
}

} // namespace

void InputEngine::decayAxes(float& x, float& y, float limit, float deadZone, float decayX, float decayY, int dt)
{
    x = decayOne(x, limit, deadZone, decayX, dt);
    y = decayOne(y, limit, deadZone, decayY, dt);
}

template <class Handler> Handler* InputEngine::install(const char* name, Handler* handler, bool enabled)
{
    owned_.emplace_back(handler);
    addHandler(name, handler);
    if (enabled)
        enableHandler(name);
    else
        disableHandler(name);
    return handler;
}

InputEngine::InputEngine(InputServices& services, InputBackend& backend, AbstractKeyMapper& mapper)
    : services_(services), backend_(backend), mapper_(mapper)
{
    mapper_.initialize();
    for (const auto& entry : keyMap_.entries())
        heldKeys_[entry.second] = false;

    consoleHandler_ = install(kConsoleHandler, new ConsoleHandler(services_), true);
    akmHandler_ = install(kKeyMapperHandler, new AKMHandler, true);
    riderHandler_ = install(kRiderHandler, new RiderControlHandler(services_, backend_, mapper_), false);
    replayRiderHandler_ = install(kReplayHandler, new RiderControlHandler(services_, backend_, mapper_), false);
    heliHandler_ = install(kHeliHandler, new HeliControlHandler(services_), false);
    cameraHandler_ = install(kCameraHandler, new CameraControlHandler, false);
    mapper_.setCaptureHandler(akmHandler_);
    // The sensitivity the player saved acts from the start, not only after the next slider move.
    const setupdata& record = theSetupData();
    riderHandler_->setSteerFactors(RiderControlHandler::sensitivityFactor(record.sensX),
                                   RiderControlHandler::sensitivityFactor(record.sensY));

    for (const auto& [binding, action] : kDefaultBindings)
        bindAction(binding, action);
    backend_.mousePosition(pointerX_, pointerY_);
}

InputEngine::~InputEngine()
{
    mapper_.setCaptureHandler(nullptr);
    handlers_.clear();
    pressBindings_.clear();
    holdBindings_.clear();
    releaseBindings_.clear();
    heldKeys_.clear();
    keyMap_.clear();
    actions_.clear();
}

bool InputEngine::isAction(const std::string& name)
{
    if (actions_.empty() || actions_.front() != name)
        return false;
    logMessage(LOG_TRACE, "Action: %s", name.c_str());
    actions_.pop_front();
    return true;
}

bool InputEngine::bindAction(const std::string& binding, const std::string& action)
{
    const size_t dot = binding.find('.');
    const std::string key = binding.substr(0, dot);
    const std::string kind = dot == std::string::npos ? std::string() : binding.substr(dot + 1);
    if (!keyMap_.isValidKey(key))
        return false;
    if (kind == "press")
        pressBindings_[key] = action;
    else if (kind == "release")
        releaseBindings_[key] = action;
    else if (kind == "hold")
        holdBindings_[key] = action;
    return true;
}

bool InputEngine::addHandler(const std::string& name, AbstractInputHandler* handler)
{
    return handlers_.emplace(name, handler).second;
}

bool InputEngine::removeHandler(const std::string& name)
{
    return handlers_.erase(name) != 0;
}

void InputEngine::resetConsoleHandler()
{
    // The old handler stays alive (and registered, since the name is taken).
    consoleHandler_ = install(kConsoleHandler, new ConsoleHandler(services_), true);
}

AbstractInputHandler* InputEngine::findHandler(const std::string& name, const char* operation)
{
    const auto it = handlers_.find(name);
    if (it != handlers_.end())
        return it->second;
    logMessage(LOG_ERROR, "INPUT ENGINE ERROR: %s %s NOT FOUND...", operation, name.c_str());
    QB_FATAL("input handler not registered");
}

bool InputEngine::setEnabledHandler(const std::string& name, bool on)
{
    findHandler(name, "setEnabledHandler")->setEnabled(on);
    if (on && name == kRiderHandler)
        riderHandler_->reset();
    if (on && name == kCameraHandler)
        cameraHandler_->reset();
    return true;
}

bool InputEngine::isHandlerEnabled(const std::string& name)
{
    return findHandler(name, "isHandlerEnabled")->isEnabled();
}

void InputEngine::enableHandler(const std::string& name)
{
    releaseInput();
    setEnabledHandler(name, true);
}

void InputEngine::disableHandler(const std::string& name)
{
    releaseInput();
    setEnabledHandler(name, false);
}

void InputEngine::grabInput()
{
    backend_.grabInput(true);
    backend_.showCursor(false);
    inputGrabbed_ = true;
}

void InputEngine::releaseInput()
{
    backend_.grabInput(false);
    setSystemCursorAfterRelease();
    if (inputGrabbed_) {
        // While grabbed with its cursor hidden, the window system steers by relative motion: it
        // keeps its own pointer near the window's centre and moves the reported one by the
        // motion alone. Once released the two part: the arrow stands at the reported pointer,
        // while the next click or move comes from the window system's own, somewhere else
        // (the arrow jumped at the first move; a click without a move acted where no arrow was).
        // Warped to the reported pointer, both are one again.
        backend_.warpMouse(pointerX_, pointerY_);
    }
    inputGrabbed_ = false;
}

void InputEngine::followPointer(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION) {
        pointerX_ = event.motion.x;
        pointerY_ = event.motion.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        pointerX_ = event.button.x;
        pointerY_ = event.button.y;
    }
}

void InputEngine::setSystemCursorAfterRelease()
{
    // The interface root draws the game's own cursor: the system's stays hidden.
    backend_.showCursor(false);
}

AbstractController* InputEngine::getCameraController() const
{
    return cameraHandler_;
}

bool InputEngine::isKeyHeld(const std::string& keyName) const
{
    const auto it = heldKeys_.find(keyName);
    return it != heldKeys_.end() && it->second;
}

void InputEngine::takeKeyState()
{
    uint8_t buffer[AbstractInputHandler::kKeyStateSize] = {};
    int count = 0;
    if (const uint8_t* keys = backend_.keyState(count))
        std::memcpy(buffer, keys, static_cast<size_t>(std::clamp(count, 0, AbstractInputHandler::kKeyStateSize)));
    for (auto& entry : handlers_)
        if (entry.second->isEnabled())
            entry.second->setKeyState(buffer);
}

void InputEngine::update()
{
    actions_.clear();
    takeKeyState();

    if (akmHandler_->isCapturing())
        akmHandler_->elapse(services_.updateIntervalMs());
    // After a capture has its code, the rest of this update's input belongs to nobody: the keys
    // that answered the capture must not also act. Only quit still counts.
    bool dropInput = false;
    bool captured = false;
    consoleHandler_->beginEvents();
    SDL_Event event;
    while (backend_.pollEvent(event)) {
        services_.observeEvent(event);
        // Before any handler: a disabled console handler (the free camera) must not leave the
        // arrow where it stood while the clicks act elsewhere.
        followPointer(event);
        if (dropInput) {
            if (event.type == SDL_QUIT)
                services_.requestQuit();
            continue;
        }
        if (akmHandler_->isCapturing()) {
            if (event.type == SDL_QUIT) {
                akmHandler_->cancel("quit");
            } else if (AKMHandler::isCaptureEvent(event)) {
                // The held table still follows the keys, so nothing stays held after a capture.
                if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
                    keyOrButton(event.key.keysym.sym, false, event.type == SDL_KEYDOWN);
                else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
                    keyOrButton(event.button.button, false, event.type == SDL_MOUSEBUTTONDOWN);
                if (akmHandler_->feed(event) == AKMHandler::Step::kCaptured)
                    dropInput = captured = true;
                continue;
            }
        }
        const std::size_t queued = actions_.size();
        dispatch(event);
        // One action an update: the states take actions in the update they arrive in, and an
        // action often changes the state, which happens only at the next update. Two presses in
        // one update (a slow frame, a loading world) gave the second to a state about to go,
        // or lost it behind the first; the events after an action wait in the queue for the
        // next update, which comes within the same frame when the world is behind.
        if (actions_.size() > queued)
            break;
    }
    if (captured) {
        // The capture swallowed the release of whatever was pressed; the GUI gets a left-button
        // release at the pointer so that no button of it stays down.
        SDL_Event release{};
        release.type = SDL_MOUSEBUTTONUP;
        release.button.type = SDL_MOUSEBUTTONUP;
        release.button.button = SDL_BUTTON_LEFT;
        release.button.state = SDL_RELEASED;
        int x = 0, y = 0;
        backend_.mousePosition(x, y);
        release.button.x = static_cast<Uint16>(std::max(x, 0));
        release.button.y = static_cast<Uint16>(std::max(y, 0));
        backend_.pushEvent(release);
    }
    akmHandler_->deliver();

    for (const auto& [key, action] : holdBindings_)
        if (isKeyHeld(key))
            actions_.push_back(action);
}

void InputEngine::keyOrButton(int code, bool queueActions, bool down)
{
    std::string name;
    if (!keyMap_.getKeyName(code, name))
        return;
    heldKeys_[name] = down;
    if (!queueActions)
        return;
    const auto& table = down ? pressBindings_ : releaseBindings_;
    const auto it = table.find(name);
    if (it != table.end())
        actions_.push_back(it->second);
}

void InputEngine::toEnabledHandlers(void (AbstractInputHandler::*deliver)(const SDL_Event&), const SDL_Event& event)
{
    for (auto& entry : handlers_)
        if (entry.second->isEnabled())
            (entry.second->*deliver)(event);
}

void InputEngine::dispatch(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == InputServices::kRiderPushKey)
            services_.riderRequest(InputServices::RiderRequest::Push);
        else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == InputServices::kRiderToggleKey)
            services_.riderRequest(InputServices::RiderRequest::Toggle);
        keyOrButton(event.key.keysym.sym, true, event.type == SDL_KEYDOWN);
        if (keyboardEvents_)
            toEnabledHandlers(&AbstractInputHandler::onKeyboardEvent, event);
        break;
    case SDL_MOUSEMOTION:
        if (mouseEvents_)
            toEnabledHandlers(&AbstractInputHandler::onMouseEvent, event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        keyOrButton(event.button.button, true, event.type == SDL_MOUSEBUTTONDOWN);
        if (mouseEvents_)
            toEnabledHandlers(&AbstractInputHandler::onMouseEvent, event);
        break;
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        // Joystick events reach every handler, enabled or not.
        if (joystickEvents_)
            for (auto& entry : handlers_)
                entry.second->onJoystickEvent(event);
        break;
    case SDL_QUIT:
        services_.requestQuit();
        break;
    default:
        break;
    }
}

void InputEngine::updateHandlers()
{
    consoleHandler_->tick();
    int count = 0;
    const uint8_t* keys = backend_.keyState(count);
    cameraHandler_->tick(services_.updateIntervalMs(), keys, count);
}
