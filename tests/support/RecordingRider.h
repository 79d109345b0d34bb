#pragma once
// A stand-in rider for the physic models that report to their rider: records every call as text,
// and every snow spray thrown while it exists.

#include "entity/AbstractEntity.h"
#include "physic/RiderPhysicOwner.h"
#include "physic/SnowSpray.h"

#include <string>
#include <vector>

namespace ptest {

class RecordingRider : public AbstractEntity, public RiderPhysicOwner {
  public:
    RecordingRider();
    explicit RecordingRider(const std::string& name);
    ~RecordingRider() override;
    QB_ENTITY_TYPE(RecordingRider, "RecordingRider")
    void Init(const char*, float, float, float) override {}
    void Render() override {}

    void updateBoardBase(int kind, const Point3D& point, const Point3D& vector) override;
    void addContactPoint(int ball, const Point3D& position, const Point3D& normalForce,
                         const Point3D& frictionForce) override;
    Point3D getRiderPosition() const override { return getPosition(); }
    Point3D getStoredBoardVelocity() const override { return boardVelocity; }

    struct BoardBase {
        int kind;
        Point3D point, vector;
    };
    struct ContactPoint {
        int ball;
        Point3D position, normalForce, frictionForce;
    };
    std::vector<BoardBase> boardBases;
    std::vector<ContactPoint> contactPoints;
    std::vector<SnowSprayRequest> sprays;
    Point3D boardVelocity;
    void clear();
};

} // namespace ptest
