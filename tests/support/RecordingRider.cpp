/*
 * A rider that appends each board base, contact point and snow spray request to a list, in order
 * of arrival, for tests to read and clear.
 */
#include "RecordingRider.h"

namespace ptest {

RecordingRider::RecordingRider() : RecordingRider("rider0") {}

RecordingRider::RecordingRider(const std::string& name) : AbstractEntity(name)
{
    setSnowSprayEmitter([this](const SnowSprayRequest& r) { sprays.push_back(r); });
}

RecordingRider::~RecordingRider()
{
    // The emitter writes into this object's list, so it is removed before the members are
    // destroyed.
    setSnowSprayEmitter(nullptr);
}

void RecordingRider::updateBoardBase(int kind, const Point3D& point, const Point3D& vector)
{
    boardBases.push_back({kind, point, vector});
}

void RecordingRider::addContactPoint(int ball, const Point3D& position, const Point3D& normalForce,
                                     const Point3D& frictionForce)
{
    contactPoints.push_back({ball, position, normalForce, frictionForce});
}

void RecordingRider::clear()
{
    boardBases.clear();
    contactPoints.clear();
    sprays.clear();
}

} // namespace ptest
