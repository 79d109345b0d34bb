#include "rider/TrickParams.h"

#include "RiderTick.h"

#include "utils/Assert.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kTrickPi = 3.14159265358979f;
constexpr float kTrickTwoPi = 2.0f * kTrickPi;
// A spin grows one level every 0.8 pi turned.
constexpr float kSpinStep = 0.8f * kTrickPi;
// A heading change above this between two updates is the angle wrapping, not a turn.
constexpr float kSpinWrap = kTrickPi / 2.0f;
// A pitch change above this between two updates is the angle jumping, not a flip.
constexpr float kFlipJump = kTrickPi;
// The pitch is an arc sine: a whole flip sums 2 pi of change, and a flip counts a little early.
constexpr float kFlipEarly = 1.2f;
constexpr int kFlipsNamed = 3;

const char* const kSpinNames[] = {"nix", "nix2", "180", "360", "540", "720", "900", "1080", "1260", "1440"};
const char* const kFlipNames[] = {"Front Flip", "2X Front Flip", "3X Front Flip",
                                  "Back Flip",  "2X Back Flip",  "3X Back Flip"};
constexpr int kFlipPoints[] = {1500, 2500, 3750};

} // namespace

// ---- spins ----

std::string SpinParams::name(int level)
{
    if (level < 0 || level > kTopLevel) {
        logOutput(LOG_DEBUG, "ID: %d\n", level);
        QB_ASSERT(level >= 0 && level <= kTopLevel);
        return std::string();
    }
    return kSpinNames[level];
}

int SpinParams::points(int level)
{
    if (level < kFirstNamedLevel || level > kTopLevel) {
        logOutput(LOG_DEBUG, "ID: %d\n", level);
        QB_ASSERT(level >= kFirstNamedLevel && level <= kTopLevel);
        return 0;
    }
    return (level - 1) * 500;
}

void SpinParams::reset()
{
    wholeRun.clear();
    onAir.clear();
    lastAngle = -1.0f;
    quietTimer = direction = level = 0;
}

void SpinParams::record()
{
    onAir.push_back(Record{level, spare});
    if (show)
        rider::hud().showTrickText(name(level), kRecordTextTime);
}

void SpinParams::update(bool isOnAir, float angle, float spinInput, bool on, int dt)
{
    show = on;
    if (!isOnAir)
        return;
    if (lastAngle == -1.0f) {
        lastAngle = angle;
        return;
    }
    delta = angle - lastAngle;
    lastAngle = angle;
    if (std::fabs(delta) > kSpinWrap)
        return;
    if (std::fabs(delta) < kQuietDelta) {
        quietTimer -= dt;
        delta = 0.0f;
    }
    if (quietTimer <= 0) {
        quietTimer = kQuietTime;
        direction = 0;
        if (level > 1)
            record();
        level = 0;
    }
    direction = delta > 0.0f ? 1 : delta < 0.0f ? -1 : 0;
    if (level == 0 && direction != 0 && spinInput != 0.0f) {
        startAngle = accumulatedAngle = angle;
        level = 1;
        startDirection = direction;
        spare = 0;
    }
    if (level > 0 && direction == startDirection) {
        accumulatedAngle += delta;
        const float turned = std::fabs(accumulatedAngle - startAngle);
        const int before = level;
        for (int l = kTopLevel; l >= kFirstNamedLevel; --l) {
            if (turned >= float(l - 1) * kSpinStep) {
                level = l;
                break;
            }
        }
        if (level >= kFirstNamedLevel && level != before && show) {
            rider::hud().showTrickText(name(level), kPassTextTime);
            logOutput(LOG_PROGRESS, "spin: %s\n", name(level).c_str());
            record();
        }
    } else if (level > 0) {
        if (level > 1)
            record();
        level = 0;
    }
}

int SpinParams::closeFlight(bool bailed)
{
    int sum = 0;
    if (!bailed) {
        const size_t flight = onAir.size();
        for (const Record& r : onAir) {
            wholeRun.push_back(r);
            sum += points(r.level);
        }
        logOutput(LOG_DEBUG, "Score:%d Spin OnAir List Score:%d List size: %d WholeRun List:%d\n", sum, sum,
                  int(flight), int(wholeRun.size()));
    }
    onAir.clear();
    level = quietTimer = direction = 0;
    return sum;
}

// ---- flips ----

std::string FlipParams::name(int level)
{
    if (level < kFrontFlip || level > kTopLevel) {
        logOutput(LOG_DEBUG, "ID: %d\n", level);
        QB_ASSERT(level >= kFrontFlip && level <= kTopLevel);
        return std::string();
    }
    return kFlipNames[level - kFrontFlip];
}

int FlipParams::points(int level)
{
    if (level < kFrontFlip || level > kTopLevel) {
        logOutput(LOG_DEBUG, "ID: %d\n", level);
        QB_ASSERT(level >= kFrontFlip && level <= kTopLevel);
        return 0;
    }
    return kFlipPoints[(level - kFrontFlip) % kFlipsNamed];
}

float FlipParams::pitchOf(const Matrix4& rotation)
{
    const float* m = rotation.m;
    // The lateral axis stays level through a flip; the direction across it is the travel.
    Point3D lateral(m[0], 0.0f, m[2]);
    if (lateral.magsquared() < 1e-12f)
        return 0.0f;
    lateral = lateral.unit();
    const Point3D travel = lateral.cross(Point3D(0.0f, 1.0f, 0.0f));
    const Point3D up(m[4], m[5], m[6]);
    return std::asin(std::max(-1.0f, std::min(1.0f, up.dot(travel))));
}

void FlipParams::reset()
{
    wholeRun.clear();
    onAir.clear();
    lastAngle = -1.0f;
    quietCountdown = -1;
    currentAngle = spareValue = offset = total = 0.0f;
    level = 0;
    direction = 1;
}

void FlipParams::record()
{
    onAir.push_back(Record{level, spareInt});
    if (show) {
        rider::hud().showTrickText(name(level), kTextTime);
        logOutput(LOG_PROGRESS, "flip2: %s\n", name(level).c_str());
    }
}

void FlipParams::update(bool isOnAir, float angle, float flipInput, bool on, int dt)
{
    currentAngle = angle;
    show = on;
    if (!isOnAir)
        return;
    if (lastAngle == -1.0f) {
        if (std::fabs(flipInput) > 0.0f) {
            lastAngle = angle;
            // Leaning back (positive input) turns the rider backwards.
            direction = flipInput > 0.0f ? -1 : 1;
        }
        return;
    }
    delta = std::fabs(angle - lastAngle);
    lastAngle = angle;
    if (delta > kFlipJump) {
        logOutput(LOG_TRACE, "TRICK-Pitch: ignored due to delta of: %f\n", delta);
        return;
    }
    bool expired = false;
    if (delta < kQuietDelta) {
        logMessage(LOG_TRACE, "too less pitchdelta - starting pitchdelta timeout ");
        delta = 0.0f;
        // Quiet updates in a row count down, each by its length in milliseconds, so a flip
        // ends about a third of a second after the rider stops turning, well inside a flight.
        // (One step per update took 2.6 s of calm at 8 ms a tick: the landing nearly always
        // came first and the flip was never recorded.) A turning update stops the countdown.
        if (quietCountdown < 0)
            quietCountdown = kQuietUpdates;
        quietCountdown -= std::max(1, dt);
        expired = quietCountdown <= 0;
    } else {
        quietCountdown = -1;
    }
    if (expired) {
        logOutput(LOG_TRACE, "TRICK-Pitch: yaw inactivity detected: canceling pitch-flip\n");
        quietCountdown = -1;
        spareValue = 0.0f;
        if (level > 1)
            record();
        level = 0;
    }
    if (level == 0) {
        logOutput(LOG_TRACE, "new flip trick detected with pitch-start:%f\n", delta);
        offset = 0.0f;
        level = 1;
        copiedSpareValue = spareValue;
        spareInt = 0;
        total = delta;
        return;
    }
    total += delta;
    const float x = float(direction) * (total - offset);
    logMessage(LOG_TRACE, "flip trick active with total pitch:%f pitch:%f", x, delta);
    const int before = level;
    for (int n = kFlipsNamed; n >= 1; --n) {
        if (x >= float(n) * kTrickTwoPi - kFlipEarly) {
            level = kFrontFlip + n - 1;
            break;
        }
    }
    for (int n = kFlipsNamed; n >= 1; --n) {
        if (x <= -(float(n) * kTrickTwoPi + kFlipEarly)) {
            level = kBackFlip + n - 1;
            break;
        }
    }
    if (level != before && level >= kFrontFlip) {
        rider::hud().showTrickText(name(level), kTextTime);
        logOutput(LOG_PROGRESS, "flip1: %s\n", name(level).c_str());
    }
    logMessage(LOG_TRACE, "active flip trick:%d", level);
}

int FlipParams::closeFlight(bool bailed)
{
    if (bailed) {
        logOutput(LOG_TRACE, "flip trick still active - return 0 score\n");
        onAir.clear();
        level = 0;
        return 0;
    }
    // Only flips the quiet countdown ended in flight were recorded: one still turning at the
    // landing earns nothing.
    int sum = 0;
    const size_t flight = onAir.size();
    for (const Record& r : onAir) {
        wholeRun.push_back(r);
        sum += points(r.level);
    }
    logOutput(LOG_DEBUG, "Score:%d Flip OnAir List:%d WholeRun List:%d\n", sum, int(flight), int(wholeRun.size()));
    onAir.clear();
    level = 0;
    return sum;
}

// ---- score ----

void ScoreCounter::update(int dt)
{
    if (total > displayed)
        displayed = std::min(static_cast<int>(float(dt) * 0.5f + float(displayed)), total);
}
