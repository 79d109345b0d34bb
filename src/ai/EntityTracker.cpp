/*
 * Keeps the last N_ samples of an entity's position, with velocity and acceleration derived from
 * neighbouring samples, in three ring buffers that share one index. Age 0 is the newest sample and
 * N_ - 1 the oldest. update() should run once per interval, because it divides by that interval.
 */
#include "ai/EntityTracker.h"

#include "entity/AbstractEntity.h"
#include "utils/Assert.h"

namespace {
constexpr float kTrackerMsPerSecond = 1000.0f;
}

EntityTracker::EntityTracker(AbstractEntity* entity, int n, std::function<int()> intervalMs)
    : entity_(entity), N_(n), intervalMs_(std::move(intervalMs))
{
    QB_ASSERT(N_ >= 2);
    positions_.assign(N_, entity_ ? entity_->getPosition() : Point3D());
    velocities_.assign(N_, Point3D());
    accelerations_.assign(N_, Point3D());
}

int EntityTracker::slot(int nIndex) const
{
    if (!(nIndex < N_ && nIndex >= 0))
        QB_FATAL("nIndex<N_ && nIndex>=0");
    // Adding N_ keeps the operand from going negative: with N_ 4 and index_ 1, age 3 gives (1 - 3
    // + 4) % 4 = 2, the slot overwritten next.
    return (index_ - nIndex + N_) % N_;
}

void EntityTracker::update()
{
    const float dt = (intervalMs_ ? intervalMs_() : 0) / kTrackerMsPerSecond;
    // Without a time step the history stays as it is, which also avoids a division by zero.
    if (dt <= 0.0f || !entity_)
        return;
    const int previous = index_;
    index_ = (index_ + 1) % N_;
    const Point3D p = entity_->getPosition();
    const Point3D v = (p - positions_[previous]) / dt;
    accelerations_[index_] = (v - velocities_[previous]) / dt;
    positions_[index_] = p;
    velocities_[index_] = v;
}

Point3D EntityTracker::getPosition(int i) const
{
    return positions_[slot(i)];
}
Point3D EntityTracker::getVelocity(int i) const
{
    return velocities_[slot(i)];
}
Point3D EntityTracker::getAcceleration(int i) const
{
    return accelerations_[slot(i)];
}
void EntityTracker::setPosition(int i, const Point3D& p)
{
    positions_[slot(i)] = p;
}
void EntityTracker::setVelocity(int i, const Point3D& v)
{
    velocities_[slot(i)] = v;
}
void EntityTracker::setAcceleration(int i, const Point3D& a)
{
    accelerations_[slot(i)] = a;
}
