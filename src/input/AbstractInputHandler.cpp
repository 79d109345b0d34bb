/*
 * Passes mouse, joystick and keyboard events to empty hooks while the handler is enabled, and
 * holds a snapshot of the key state for polling. The controller part supplies neutral defaults for
 * axes, buttons and flags.
 */
#include "input/AbstractInputHandler.h"
#include "input/AbstractController.h"

#include <algorithm>
#include <cstring>
#include <iterator>

void AbstractInputHandler::onMouseEvent(const SDL_Event&) {}
void AbstractInputHandler::onJoystickEvent(const SDL_Event&) {}
void AbstractInputHandler::onKeyboardEvent(const SDL_Event&) {}

void AbstractInputHandler::setKeyState(const uint8_t* state)
{
    // Copies a fixed kKeyStateSize bytes, so the source must be at least that long.
    std::memcpy(keyState_, state, kKeyStateSize);
}

bool AbstractInputHandler::keyHeld(int code) const
{
    // Codes outside the snapshot count as not held; enabled_ plays no part here.
    return code >= 0 && code < kKeyStateSize && keyState_[code] != 0;
}

void AbstractInputHandler::mouseEvent(const SDL_Event& event)
{
    if (enabled_)
        onMouseEvent(event);
}

void AbstractInputHandler::joystickEvent(const SDL_Event& event)
{
    if (enabled_)
        onJoystickEvent(event);
}

void AbstractInputHandler::keyboardEvent(const SDL_Event& event)
{
    if (enabled_)
        onKeyboardEvent(event);
}

bool AbstractController::update(Point3D)
{
    return true;
}

void AbstractController::reset()
{
    clearAxes();
    action_ = false;
    std::fill(std::begin(buttons_), std::end(buttons_), false);
    std::fill(std::begin(furtherFlags_), std::end(furtherFlags_), false);
}

void AbstractController::clearAxes()
{
    left_analog_X_axis_ = left_analog_Y_axis_ = 0.0f;
    right_analog_X_axis_ = right_analog_Y_axis_ = 0.0f;
}
