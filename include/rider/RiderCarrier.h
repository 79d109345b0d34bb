#pragma once
// The helicopter as the rider sees it while riding in it (the rider's "heli" state): the
// helicopter entity implements it. The rider follows the entity's transform and axes and asks
// these.

#include "utils/Math3D.h"

class RiderCarrier {
  public:
    // The model that seats the rider in the cabin rather than in the door.
    static constexpr int kCabinVariant = 2;

    virtual ~RiderCarrier() = default;
    // 0, 1 or 2 ("heli_ec", "heli", "heli_ch").
    virtual int getModelVariant() const = 0;
    // Raised by the rider every tick it sits inside, cleared when it leaves.
    virtual void setRiderAttached(bool attached) = 0;
    // The helicopter's sway, used as Euler angles and as an offset when drawing the rider.
    virtual Point3D getSwayOffset() const = 0;
};
