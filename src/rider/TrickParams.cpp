#include "rider/TrickParams.h"

#include <algorithm>

// The detection and scoring rules of the three detectors live with the trick detection; here
// they are reset and closed without points.

void SpinParams::reset()
{
    wholeRun.clear();
    onAir.clear();
    lastAngle = -1.0f;
    quietTimer = direction = level = 0;
}

void SpinParams::update(bool, float, float, bool on)
{
    show = on;
}

int SpinParams::closeFlight(bool)
{
    onAir.clear();
    level = quietTimer = direction = 0;
    return 0;
}

void FlipParams::reset()
{
    wholeRun.clear();
    onAir.clear();
    lastAngle = -1.0f;
    quietCountdown = -1;
    currentAngle = spareValue = offset = total = 0.0f;
    level = 0;
}

void FlipParams::update(bool, float angle, float, bool on)
{
    currentAngle = angle;
    show = on;
}

int FlipParams::closeFlight(bool)
{
    onAir.clear();
    level = 0;
    return 0;
}

void GrabParams::reset()
{
    wholeRun.clear();
    onAir.clear();
    constant = 0;
    kind = kNone;
}

void GrabParams::update(int, int, int, const float (&)[3]) {}

int GrabParams::closeFlight(bool)
{
    onAir.clear();
    kind = kNone;
    return 0;
}

void ScoreCounter::update(int dt)
{
    if (total > displayed)
        displayed = std::min(static_cast<int>(float(dt) * 0.5f + float(displayed)), total);
}
