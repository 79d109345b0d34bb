#pragma once
// A ring of the last N samples of an entity's motion (position, velocity, acceleration).

#include "utils/Math3D.h"

#include <functional>
#include <vector>

class AbstractEntity;

class EntityTracker {
  public:
    // Every position starts at the entity's current one; n must be at least 2. intervalMs gives
    // the engine's update interval.
    EntityTracker(AbstractEntity* entity, int n, std::function<int()> intervalMs);
    virtual ~EntityTracker() = default;

    // Takes a new sample: position, velocity and acceleration from the previous sample over the
    // update interval (skipped while the interval is 0).
    virtual void update();

    // The sample i steps back from the newest, i in 0..N-1 (else a fatal assertion).
    Point3D getPosition(int i) const;
    Point3D getVelocity(int i) const;
    Point3D getAcceleration(int i) const;
    void setPosition(int i, const Point3D& p);
    void setVelocity(int i, const Point3D& v);
    void setAcceleration(int i, const Point3D& a);

  private:
    int slot(int nIndex) const;

    AbstractEntity* entity_;
    std::vector<Point3D> positions_, velocities_, accelerations_;
    int N_;
    int index_ = 0;
    std::function<int()> intervalMs_;
};
