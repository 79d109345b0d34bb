/*
 * Forwards the input operations directly to SDL's global functions, with one shared backend object
 * for all callers. The quit check stands apart and leaves the event queue as it was.
 */
#include "input/InputBackend.h"

bool SdlInputBackend::pollEvent(SDL_Event& event)
{
    return SDL_PollEvent(&event) != 0;
}

const uint8_t* SdlInputBackend::keyState(int& count)
{
    count = 0;
    // The array belongs to SDL and changes as events are pumped, so callers must not free it.
    return SDL_GetKeyState(&count);
}

void SdlInputBackend::pushEvent(const SDL_Event& event)
{
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}

void SdlInputBackend::grabInput(bool on)
{
    SDL_WM_GrabInput(on ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

void SdlInputBackend::showCursor(bool on)
{
    SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void SdlInputBackend::mousePosition(int& x, int& y)
{
    SDL_GetMouseState(&x, &y);
}

void SdlInputBackend::warpMouse(int x, int y)
{
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
}

bool SdlInputBackend::openJoystick()
{
    // SDL hands out the same open joystick again, so the handlers share the one main opened.
    return SDL_NumJoysticks() > 0 && SDL_JoystickOpen(0) != nullptr;
}

InputBackend& sdlInputBackend()
{
    static SdlInputBackend backend;
    return backend;
}

bool sdlQuitPending()
{
    // Peeking does not gather new events itself, hence the pump. The quit event stays queued for
    // the normal event loop.
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}
