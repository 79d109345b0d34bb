// Board grabs: which grab the player holds in the air, for how long and how far the rider
// turned meanwhile.
#include "rider/TrickParams.h"

#include "RiderTick.h"

#include "utils/Assert.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;
constexpr float kIndyPointsPerMs = 0.1f;
constexpr float kBacksidePointsPerMs = 0.11f;
// Turns a held grab can be named with, in degrees.
constexpr int kTurns[] = {180, 360, 540, 720, 960, 1080};

} // namespace

std::string GrabParams::name(int kind)
{
    switch (kind) {
    case kIndyAir:
        return "Indy Air";
    case kBacksideAir:
        return "Backside Air";
    default:
        logOutput(LOG_DEBUG, "ID: %d\n", kind);
        QB_ASSERT(kind == kIndyAir || kind == kBacksideAir);
        return std::string();
    }
}

// Duration is in milliseconds and the fraction is cut off: 2000 ms give 200 points for an Indy Air
// and 220 for a Backside Air.
int GrabParams::points(int kind, int duration)
{
    switch (kind) {
    case kIndyAir:
        return static_cast<int>(float(duration) * kIndyPointsPerMs);
    case kBacksideAir:
        return static_cast<int>(float(duration) * kBacksidePointsPerMs);
    default:
        logOutput(LOG_DEBUG, "ID: %d\n", kind);
        QB_ASSERT(kind == kIndyAir || kind == kBacksideAir);
        return 0;
    }
}

void GrabParams::reset()
{
    wholeRun.clear();
    onAir.clear();
    constant = 0;
    kind = kNone;
}

// Reads the kind, duration and angles of the held grab from the members, so callers must run it
// before overwriting them for the next grab. The stored angle changes are signed and in radians.
void GrabParams::record()
{
    Record r{kind, duration, {}};
    for (int i = 0; i < 3; ++i)
        r.angleChange[i] = currentAngles[i] - startAngles[i];
    onAir.push_back(r);
    logOutput(LOG_DEBUG, "CURRENTLY FINISHED GRABTRICK:\n");
    if (show) {
        rider::hud().showTrickText(name(kind), kTextTime);
        logOutput(LOG_PROGRESS, "grab: %s\n", name(kind).c_str());
    }
}

// Driven by the change between the held kind and grabKind: a release records the grab, a press
// starts one, the same kind extends it, and a different kind closes one and opens the next.
void GrabParams::update(int grabKind, int, int, const float (&angles)[3], int dt)
{
    constant = kConstant;
    if (grabKind == kNone && kind != kNone) {
        logOutput(LOG_DEBUG, "finished grabtrick\n");
        record();
        kind = kNone;
    }
    // Start and current angles begin equal, so a grab let go at once records no turn.
    if (kind == kNone && grabKind > kNone) {
        kind = grabKind;
        duration = dt;
        for (int i = 0; i < 3; ++i)
            startAngles[i] = currentAngles[i] = angles[i];
        logOutput(LOG_DEBUG, "start recording a new grabtrick \n");
    }
    if (kind == grabKind && grabKind > kNone && duration >= 1) {
        for (int i = 0; i < 3; ++i)
            currentAngles[i] = angles[i];
        duration += dt;
        logMessage(LOG_TRACE, "continue recording an active grabtrick with duration: %d", duration);
        if (show)
            rider::hud().setMessageText(name(kind) + " (" + std::to_string(duration) + ")");
    } else if (kind != grabKind && kind != kNone && grabKind > kNone) {
        // Switching grabs: the held one ends, the new one starts without duration.
        for (int i = 0; i < 3; ++i)
            currentAngles[i] = angles[i];
        // The angles were brought up to date just before, so the ended grab includes the turn up
        // to this update.
        record();
        kind = grabKind;
        for (int i = 0; i < 3; ++i)
            startAngles[i] = angles[i];
        duration = 0;
    }
}

// Only grabs already released or switched are in onAir. One still held at the landing is dropped
// without points, and a bail discards the whole flight.
int GrabParams::closeFlight(bool bailed)
{
    int sum = 0;
    if (!bailed) {
        for (const Record& r : onAir) {
            wholeRun.push_back(r);
            sum += points(r.kind, r.duration);
        }
    }
    onAir.clear();
    kind = kNone;
    return sum;
}

// Scores differently from points: each grab gives its milliseconds plus its three signed angle
// changes in degrees. A grab of 1500 ms with one angle changed by 180 degrees adds 1680.
int GrabParams::getRunScore() const
{
    int sum = 0;
    for (const Record& r : wholeRun) {
        float value = float(r.duration);
        for (float change : r.angleChange)
            value += change * kDegreesPerRadian;
        sum += static_cast<int>(value);
    }
    return sum;
}

// Describes the grab in progress; with none held it returns false and leaves both outputs
// untouched.
bool GrabParams::getGrabSummary(std::string& out, int& held) const
{
    if (kind == kNone)
        return false;
    out = name(kind);
    const float turned = std::fabs(currentAngles[0] - startAngles[0]) * kDegreesPerRadian;
    // Searches from the largest turn down and takes the first one exceeded: 400 degrees of an Indy
    // Air give "Indy Air 360", while exactly 180 adds no number.
    for (int i = int(sizeof(kTurns) / sizeof(kTurns[0])) - 1; i >= 0; --i) {
        if (turned > float(kTurns[i])) {
            out += " " + std::to_string(kTurns[i]);
            break;
        }
    }
    held = duration;
    return true;
}
