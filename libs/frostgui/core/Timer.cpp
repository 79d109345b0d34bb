/*
 * Measures an interval by polling a millisecond clock. start lists the timer with the window
 * manager and stop takes it out; isDue is the check, and a true answer begins the next period.
 */
#include "frostgui/core/Timer.h"

#include "frostgui/core/Clock.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/WindowManager.h"

namespace Frost {

Timer::Timer(float interval) : interval_(interval) {}

Timer::~Timer()
{
    stop();
}

void Timer::start()
{
    FROST_ASSERT(interval() > 0);
    if (running_)
        return;
    running_ = true;
    lastTime_ = Clock::milliseconds();
    WindowManager::instance()->addTimer(this);
}

void Timer::stop()
{
    if (!running_)
        return;
    running_ = false;
    WindowManager::instance()->removeTimer(this);
}

bool Timer::isDue()
{
    if (!running_)
        return false;
    const uint32_t now = Clock::milliseconds();
    // Milliseconds compared as a difference, so the test holds however long the program runs.
    if (static_cast<double>(now - lastTime_) * 0.001 > static_cast<double>(interval_)) {
        // Counting restarts from now, so a late check is not made up for: with 0.05 s, firing at
        // 70 ms puts the next one after 120 ms.
        lastTime_ = now;
        return true;
    }
    return false;
}

void advanceRepeat(Timer& timer)
{
    if (timer.isRunning()) {
        timer.setInterval(kRepeatInterval);
    } else {
        timer.setInterval(kRepeatFirstDelay);
        timer.start();
    }
}

} // namespace Frost
