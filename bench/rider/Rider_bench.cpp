// The rider: its activation (board, ride control, body models and sounds, without the skinned
// model) on a physics engine of its own, and one tick of its gameplay rules.

#include "entity/EntityFactory.h"
#include "input/AbstractController.h"
#include "mesh/Cal3DObject.h"
#include "physic/PhysicEngine.h"
#include "rider/RideBoard.h"
#include "rider/RiderAnimHandling.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderInputHandling.h"
#include "rider/RiderServices.h"
#include "sound/SoundInputs.h"
#include "sound/SoundLogic.h"
#include "utils/Log.h"

#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The rider's services on a physics engine and a gentle slope of its own, no model, no hub.
class BenchWorld {
  public:
    BenchWorld() : engine_(std::make_unique<PhysicEngine>())
    {
        RiderServices& s = riderServices();
        // The lambda keeps this world's address and hands out the engine without giving up
        // ownership, so it is usable only while the world lives.
        s.physics = [this] { return engine_.get(); };
        s.findEntity = [](const std::string&) -> AbstractEntity* { return nullptr; };
        s.hasTerrain = [] { return true; };
        // The ground drops towards -z, the way weavingDown rides, with waves of 0.2 across x: at x
        // = 0, z = -10 the height is -0.5.
        s.groundHeight = [](float x, float z, float& h) {
            h = 0.05f * z + 0.2f * std::sin(0.1f * x);
            return true;
        };
        // Matches the 0.008 by which weavingDown advances its time each tick.
        s.updateInterval = [] { return 8; };
        s.setupConfigName = [] { return std::string("player"); };
        s.findConfiguration = [](const std::string&) -> RiderConfiguration* { return nullptr; };
        s.loadModel = [](const std::string&) { return RefPtr<Cal3DObject>(); };
        // The logger is shared by the whole process, so its mask is kept here and put back by the
        // destructor for the benchmarks that run afterwards.
        savedMask_ = Logger::instance().mask();
        Logger::instance().setMask(0);
    }
    ~BenchWorld()
    {
        Logger::instance().setMask(savedMask_);
        // The destructor body runs before engine_ is destroyed, so the services are reset while
        // the engine their lambda refers to still exists.
        resetRiderServices();
    }

  private:
    std::unique_ptr<PhysicEngine> engine_;
    int savedMask_ = 0;
};

// Times onActivation alone. Each pass activates a newly created rider, and both the creation and
// the release of the reference happen with the clock paused. The world is declared outside the
// loop, so its engine and services are there for every rider.
void BM_RiderOnActivation(benchmark::State& state)
{
    qbbench::QuietStdout quiet;
    BenchWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<AbstractEntity> rider(
            EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", Point3D(0, 5, 0), nullptr, nullptr));
        state.ResumeTiming();
        rider->onActivation();
        state.PauseTiming();
        rider = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RiderOnActivation)->Unit(benchmark::kMillisecond);

// A rider weaving down the slope at 10 m/s, tick by tick.
RiderTickInput weavingDown(int tick)
{
    RiderTickInput in;
    in.forward = Point3D(0, 0, -1);
    in.right = Point3D(1, 0, 0);
    in.up = Point3D(0, 1, 0);
    // One tick is 0.008 s, so tick 125 gives t = 1: position (0.84, 0, -10) and velocity (0.54, 0,
    // -10).
    const float t = 0.008f * float(tick);
    in.position = Point3D(std::sin(t), 0.0f, -10.0f * t);
    // The derivative of the position above, so the two inputs agree: sin(t) becomes cos(t) and
    // -10t becomes -10.
    in.velocity = Point3D(std::cos(t), 0.0f, -10.0f);
    in.eulerHeading = 0.3f * std::sin(t);
    return in;
}

// Runs the rules on a params object of its own, with no rider entity or board behind it; the loop
// supplies the motion and the contacts by hand.
void BM_RiderGamePlayParamsUpdate(benchmark::State& state)
{
    qbbench::QuietStdout quiet;
    BenchWorld world;
    RiderGamePlayParams params("rider0", "player");
    int tick = 0;
    for (auto _ : state) {
        const RiderTickInput in = weavingDown(tick++);
        params.airGround().setContacts(1, 100.0f);
        params.update(in);
        // Using a result of the update keeps the compiler from treating it as unused.
        benchmark::DoNotOptimize(params.edgeTracker().carvingStrength);
    }
}
BENCHMARK(BM_RiderGamePlayParamsUpdate)->Unit(benchmark::kMicrosecond);

// A board that takes every call and does nothing: the ride control's own cost.
class StillBoard : public RideBoard {
  public:
    void WakeUp() override {}
    bool IsSleeping() const override { return false; }
    void SetKinematic(bool) override {}
    // A constant speed close to weavingDown's 10 m/s, so the ride control sees a moving board
    // although its commands change nothing.
    Point3D GetLinearVelocity() const override { return Point3D(0.5f, 0.0f, -10.0f); }
    void SetMaxAngularVelocity(float) override {}
    void SetLinearDampingScaled(float) override {}
    void SetAngularDampingScaled(float) override {}
    void SetFriction(float, bool, float) override {}
    void SetControlInput(const BoardControlInput&) override {}
    void Steer() override {}
    void ApplyAirTorques() override {}
    void SetAngularVelocityAlong(const Point3D&, float) override {}
    void SetSpinRate(float) override {}
    void AddUpwardForce(float, float) override {}
    void SetForwardVelocity(float) override {}
    void AddTorque(float, float, float, float) override {}
    void SetCentreBallRadius(float) override {}
    void SetCentreBallPosition(float, float, float) override {}
    void SetCentreOfMassOffset(const Point3D&) override {}
    void GatherBoardBalls(float) override {}
    void ResetBoardShapes() override {}
    void SetBoardBailSlideBalls(float, float) override {}
};

class SwayController : public AbstractController {
  public:
    bool update(Point3D) override
    {
        // The stick swings smoothly between -1 and 1; a full swing takes about 628 calls, or 5 s
        // of ticks.
        right_analog_X_axis_ = std::sin(0.01f * float(++ticks));
        return true;
    }
    int ticks = 0;
};

// The rider's per-tick logic without physics and skinning: ride control, gameplay rules, board
// contacts, pose, animation choice and sound snapshot with its drivers (no effects loaded).
void BM_RiderLogicTick(benchmark::State& state)
{
    qbbench::QuietStdout quiet;
    BenchWorld world;
    // The rider is created but not activated. It is declared before the objects that take its
    // params, and locals are destroyed in reverse order, so they go before this reference does.
    RefPtr<AbstractEntity> entity(
        EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", Point3D(0, 5, 0), nullptr, nullptr));
    // The cast is unchecked and relies on the factory making a RiderEntity for "Rider".
    auto* rider = static_cast<RiderEntity*>(entity.get());
    RiderGamePlayParams& params = *rider->getParams();
    StillBoard board;
    RiderInputHandling ride(&board, &params);
    RiderAnimHandling anim(&params, nullptr, nullptr);
    RiderSoundlogic sound;
    SwayController controller;
    int tick = 0;
    for (auto _ : state) {
        const RiderTickInput in = weavingDown(tick++);
        rider->setPosition(in.position);
        ride.update(&controller, rider->getRotation(), in.position);
        params.update(in);
        // Four contacts with ids 2 to 5, at x offsets -0.3, -0.1, 0.1 and 0.3 from the rider. They
        // are added before processContacts so that it has this tick's contacts to work on.
        for (int k = 0; k < 4; ++k)
            rider->addContactPoint(k + 2, in.position + Point3D(0.2f * float(k) - 0.3f, 0.0f, 0.1f), Point3D(0, 200, 0),
                                   Point3D(1, 0, 0));
        rider->processContacts();
        rider->updateModelPose(false);
        benchmark::DoNotOptimize(anim.update());
        // A new snapshot each tick, so no value is carried over from the last one; the sound sees
        // the rules only through it.
        snd::RiderSoundState snapshot;
        params.fillSoundState(snapshot);
        sound.update(snapshot);
    }
}
BENCHMARK(BM_RiderLogicTick)->Unit(benchmark::kMicrosecond);

} // namespace
