#include "RideReplay.h"

#include "ReliefSurvey.h"
#include "utils/Math3D.h"

#include <cmath>

namespace qb::framerate {

namespace {

// One engine tick: the replay's entries carry the game's own tick length.
constexpr int kTickMs = 8;
constexpr float kMsPerSecond = 1000.0f;
constexpr float kTwoPi = 6.28318531f;
// The rider is set this high over the snow and settles onto it.
constexpr float kAboveSnow = 0.5f;
// The steering axis of the four (the right stick's x).
constexpr int kSteerAxis = 2;

} // namespace

RideStart defaultRideStart()
{
    RideStart s;
    // 23 degrees; the fall line below runs some 300 m over open snow of 16 degrees on average,
    // then into the forest below the first camp's south-west slope (found from the field and the
    // forests' rectangles the media generator reports).
    s.x = -1439.0f;
    s.z = -2166.9f;
    s.headingOffset = 0.0f;
    s.seconds = 60.0f;
    s.steer = 0.35f;
    s.turnPeriod = 5.0f;
    return s;
}

bool rideReplay(const HeightField& field, const RideStart& start, ReplayRecord& record)
{
    float ux = 0, uz = 0;
    if (!survey::fallLineDirection(field, start.x, start.z, ux, uz))
        return false;
    // The rider's pose turns its board's nose (the model's z axis) to (-sin, cos) of the heading.
    const float heading = std::atan2(-ux, uz) + start.headingOffset;
    Matrix4 pose;
    Matrix4::fromEuler(pose, 0.0f, heading, 0.0f);
    pose.m[12] = start.x;
    pose.m[13] = survey::groundHeight(field, start.x, start.z) + kAboveSnow;
    pose.m[14] = start.z;
    ReplayRecord r;
    for (int i = 0; i < ReplayRecord::kBlockWords; ++i)
        r.start[i] = r.end[i] = pose.m[i];
    const int ticks = static_cast<int>(start.seconds * kMsPerSecond) / kTickMs;
    r.entries.resize(static_cast<std::size_t>(ticks));
    for (int t = 0; t < ticks; ++t) {
        ReplayEntry& e = r.entries[static_cast<std::size_t>(t)];
        const float seconds = static_cast<float>(t * kTickMs) / kMsPerSecond;
        e.axes[kSteerAxis] =
            start.turnPeriod > 0.0f ? start.steer * std::sin(kTwoPi * seconds / start.turnPeriod) : 0.0f;
        e.tickLength = kTickMs;
    }
    if (!r.entries.empty())
        r.entries.back().endMarker = -1;
    record = r;
    return true;
}

} // namespace qb::framerate
