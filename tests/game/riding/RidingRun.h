#pragma once
// A real ride for the riding state's rules: the game of this process (the default world), a rider
// of its own file dropped from the helicopter and riding on the real terrain with its real physics.
// Two places serve: the fixture's own drop point, a gentle slope where the rider glides at 15 to
// 21 km/h (0.11 to 0.15 of full speed) for half a minute, and a steep even slope west of the
// camp where it runs at about 40 km/h, its nose downhill.

#include "camera/Camera.h"
#include "game/FreeRideRun.h"
#include "physic/BoardPhysicModel.h"

#include "../freeride/InterruptRide.h"

#include <string>
#include <vector>

namespace ridingtest {

using interrupts::hub;
using interrupts::riding;
using qbtest::GameFlow;

// One update of a ride as the tests look at it: the camera before and after, what the rider's
// parameters said when the riding state read them (before the update moves the rider) and what
// the state holds afterwards.
struct Tick {
    int at = 0; // ms of riding since the trace began
    int cameraBefore = 0, cameraAfter = 0;
    float speed = 0.0f, airTime = 0.0f, groundTime = 0.0f, height = 0.0f;
    int treeContact = -1, cameraLock = -1;

    // The state started a timed camera transition in this update.
    bool switched() const { return cameraAfter == CAM_TRANSITION && cameraBefore != CAM_TRANSITION; }
};

class RidingRules : public interrupts::InterruptRide {
  protected:
    FreeRide_Run& run() { return state<FreeRide_Run>(FreeRide_Run::kName); }

    // Snow of about 28 degrees on the mountain's west side, some 900 m west of the camp, falling
    // towards -x. A place of the terrain itself: the camp may move, the mountain does not.
    void dropOnTheSteepSlope()
    {
        dropAt(Point3D(-2144.0f, 0.0f, -1840.0f));
        info->dropHeading_ = 0.0f;
    }

    // Into the run and past the flying start, the chase camera behind the rider.
    void rideOffPastTheFlyingStart()
    {
        rideOff();
        until([&] { return run().isFlyingStartDone(); }, 800);
        ASSERT_TRUE(run().isFlyingStartDone());
    }

    // Updates until done() holds or ms of game time passed while riding; whether it holds.
    template <class Done> bool rideUntil(Done done, int ms)
    {
        GameFlow& f = GameFlow::get();
        const int dt = static_cast<int>(hub().getUpdateInterval());
        for (int passed = 0; passed < ms && f.stack() == riding() && !done(); passed += dt)
            f.update();
        return done();
    }

    // One update recorded; between(tick) runs before it (to post what the physics would).
    template <class Between> Tick step(Between between)
    {
        Tick t;
        t.at = traced_;
        t.cameraBefore = qbtest::camera().getCamID();
        const RiderGamePlayParams& p = *rider->getParams();
        t.speed = p.speed().getNormalizedSpeed();
        t.airTime = p.airGround().airTime;
        t.groundTime = p.airGround().groundTime;
        t.height = p.airGround().height;
        between();
        GameFlow::get().update();
        t.cameraAfter = qbtest::camera().getCamID();
        t.treeContact = run().getTreeContact();
        t.cameraLock = run().getCameraLock();
        traced_ += static_cast<int>(hub().getUpdateInterval());
        return t;
    }

    // ms of riding recorded (stops early when the run is left).
    template <class Between> std::vector<Tick> trace(int ms, Between between)
    {
        std::vector<Tick> ticks;
        const int end = traced_ + ms;
        while (traced_ < end && GameFlow::get().stack() == riding())
            ticks.push_back(step(between));
        return ticks;
    }
    std::vector<Tick> trace(int ms)
    {
        return trace(ms, [] {});
    }

    // The rider set down h above the snow where it is, running on at its speed, as a lip or a
    // cliff throws it (placing the rider stops its board).
    void throwUp(float h)
    {
        const Point3D p = rider->getPosition();
        const float speed = rider->getBoardModel()->GetLinearVelocity().mag();
        rider->setTransform(Point3D(p.x, interrupts::snowAt(p.x, p.z) + h, p.z), rider->getRotation());
        rider->enablePhysics();
        rider->getBoardModel()->SetForwardVelocity(speed);
    }

  private:
    int traced_ = 0;
};

inline std::vector<Tick> switchesIn(const std::vector<Tick>& ticks)
{
    std::vector<Tick> out;
    for (const Tick& t : ticks)
        if (t.switched())
            out.push_back(t);
    return out;
}

} // namespace ridingtest
