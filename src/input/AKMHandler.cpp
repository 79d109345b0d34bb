/*
 * Captures one key or button as a small state machine: startCapture arms it, feed waits for a
 * press and then for a release, and elapse or cancel can end it early. These steps only store the
 * outcome; the callback runs when deliver is called, which also returns the handler to idle. Until
 * then startCapture refuses a new capture.
 */
#include "input/AbstractKeyMapper.h"

#include "utils/Log.h"

namespace {
// Key symbols a release never answers with (they are the steering codes of mouse and joystick).
bool ignoredRelease(int sym)
{
    return sym == AbstractKeyMapper::kMouseControl || sym == AbstractKeyMapper::kJoystickControl;
}
} // namespace

bool AKMHandler::startCapture(Done done)
{
    if (phase_ != Phase::kIdle)
        return false;
    phase_ = Phase::kWaitPress;
    done_ = std::move(done);
    code_ = AbstractKeyMapper::kNoCode;
    joystick_ = false;
    waitedMs_ = 0;
    return true;
}

bool AKMHandler::isCaptureEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return true;
    default:
        return false;
    }
}

AKMHandler::Step AKMHandler::feed(const SDL_Event& event)
{
    if (!isCapturing())
        return Step::kWaiting;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
        cancel("Escape");
        return Step::kCancelled;
    }
    // A release that arrives before any press is passed over, so letting go of the key that opened
    // the capture does not count as the answer.
    if (phase_ == Phase::kWaitPress) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_JOYBUTTONDOWN)
            phase_ = Phase::kWaitRelease;
        return Step::kWaiting;
    }
    // The code is the released input's, whatever was pressed first.
    switch (event.type) {
    case SDL_KEYUP:
        if (ignoredRelease(event.key.keysym.sym))
            return Step::kWaiting;
        code_ = event.key.keysym.sym;
        break;
    case SDL_MOUSEBUTTONUP:
        code_ = event.button.button;
        break;
    case SDL_JOYBUTTONUP:
        // The base keeps joystick buttons apart from key symbols and mouse buttons, which are
        // stored with their raw numbers.
        code_ = AbstractKeyMapper::kJoystickButtonBase + event.jbutton.button;
        joystick_ = true;
        break;
    default:
        return Step::kWaiting;
    }
    phase_ = Phase::kFinished;
    return Step::kCaptured;
}

AKMHandler::Step AKMHandler::elapse(int ms)
{
    if (!isCapturing())
        return Step::kWaiting;
    // Time adds up from startCapture on, and a press does not restart it. Reaching the limit
    // exactly already cancels.
    waitedMs_ += ms;
    if (waitedMs_ < kCaptureTimeoutMs)
        return Step::kWaiting;
    cancel("no answer within 10 s");
    return Step::kCancelled;
}

void AKMHandler::cancel(const char* reason)
{
    if (!isCapturing())
        return;
    logMessage(LOG_PROGRESS, "AbstractKeyMapper: key capture cancelled (%s)", reason);
    code_ = AbstractKeyMapper::kNoCode;
    joystick_ = false;
    phase_ = Phase::kFinished;
}

void AKMHandler::deliver()
{
    if (phase_ != Phase::kFinished)
        return;
    // Phase and callback are cleared before the call; clearing them afterwards would wipe out a
    // capture started from inside it.
    phase_ = Phase::kIdle;
    // The callback may start the next capture.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(code_, joystick_);
}
