/*
 * Throws up snow around a target entity: a sprite spray along the board edge and, where hardware
 * physics is ready, rigid bodies for crashes, landings and outside requests. Init() builds both
 * sprays and must come before any emission. During a frame spraySurface() turns a ground contact
 * into spray; FrameMove() advances the physics, updates the sprays and allows the next contact.
 * The tweak values, the physics sources and the current entity are shared by the whole file, not
 * held per entity.
 */
#include "avalanche/AvalancheSystemEntity.h"

#include "utils/Log.h"

#include "avalanche/SnowSprayModels.h"
#include "avalanche/SprayEvents.h"
#include "debug/Tweaker.h"
#include "entity/AbstractGamePlayParams.h"
#include "entity/EntityFactory.h"
#include "particles/ParticleWorld.h"
#include "particles/SprayWorld.h"
#include "physic/HardwarePhysic.h"
#include "physic/SnowSpray.h"
#include "services/SetupData.h"
#include "utils/MathLib.h"

#include <cmath>
#include <cstdio>

QB_REGISTER_ENTITY(AvalancheSystemEntity, AvalancheSystemEntity::kTypeName)

namespace {

// The entity constructed last; instance() and the spray emitter reach the system through it.
AvalancheSystemEntity* current = nullptr;
PhysicEngine* sprayPhysics = nullptr;
PhysicEngine* (*gamePhysics)() = nullptr;
bool (*triggerSource)() = nullptr;

// Share of ice (rock) below which the ground counts as snow.
constexpr float kIceShare = 0.6f;
constexpr float kRockShare = 0.5f;
constexpr float kLandingBurstThreshold = 1.5f;
constexpr int kLandingBodies = 10;
constexpr float kCrashBodySize = 0.08f;
constexpr float kCrashBodySpeed = 4.0f;
constexpr float kBoardHalfBehind = 0.6f; // the segment's fixed end, from the rider along the board
constexpr int kKindLitSnow = 0;

// The entity's tweak values (group "spray"), one set for the run. Those no operation reads are
// kept: they show in the panel and its saved file.
struct SprayTweaks {
    float systemEnabled = 1.0f;
    float generic = 0.1f;
    float edgeForceDiv = 3.0f;
    float driftFactorDiv = 1.5f;
    float startFront = 0.0f;
    float spSizeFactor = 0.1f;
    float spSideFactor = -0.12f;
    float spStartHeight = 0.02f;
    float spHighFactor = 0.6f;
    float spRiderSpeedFactor = 1.0f;
    float spSideSprudelLimit = 0.2f;
    float spSideSprudel = 0.15f;
    float spHighSprudel = 0.15f;
    float spEdgeLength = 0.1f;
    float nxBombImpactPower = 0.2f;
    float nxSizeFactor = 0.12f;
    float nxSideFactor = -0.06f;
    float nxStartHeight = 0.02f;
    float nxHighFactor = 0.55f;
    float nxRiderSpeedFactor = 1.0f;
};
SprayTweaks tweaks;

void registerTweaks()
{
    // The panel is given the addresses of the shared tweaks, so one registration serves later
    // entities as well.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    struct Row {
        const char* name;
        float* value;
        float min, max, step;
    };
    SprayTweaks& w = tweaks;
    const Row rows[] = {
        {"AVALANCHE_SYSTEM_ENABLED:", &w.systemEnabled, 0, 1, 1},
        {"GENERIC:", &w.generic, -5, 5, 0.01f},
        {"EDGE_FORCE_DIV:", &w.edgeForceDiv, -5, 5, 0.1f},
        {"DRIFT_FACTOR_DIV:", &w.driftFactorDiv, -5, 5, 0.1f},
        {"START_FRONT:", &w.startFront, -5, 5, 0.01f},
        {"SP_SIZE_FACTOR:", &w.spSizeFactor, -5, 5, 0.01f},
        {"SP_SIDE_FACTOR:", &w.spSideFactor, -5, 5, 0.01f},
        {"SP_START_HEIGHT:", &w.spStartHeight, -5, 5, 0.01f},
        {"SP_HIGH_FACTOR:", &w.spHighFactor, -5, 5, 0.01f},
        {"SP_RIDER_SPEED_FACTOR:", &w.spRiderSpeedFactor, -5, 5, 0.05f},
        {"SP_SIDE_SPRUDEL_LIMIT:", &w.spSideSprudelLimit, 0, 5, 0.01f},
        {"SP_SIDE_SPRUDEL:", &w.spSideSprudel, 0, 5, 0.01f},
        {"SP_HIGH_SPRUDEL:", &w.spHighSprudel, 0, 5, 0.01f},
        {"SP_EDGE_LENGTH:", &w.spEdgeLength, 0, 5, 0.01f},
        {"NX_BOMB_IMPACT_POWER:", &w.nxBombImpactPower, 0, 15, 0.05f},
        {"NX_SIZE_FACTOR:", &w.nxSizeFactor, -5, 5, 0.01f},
        {"NX_SIDE_FACTOR:", &w.nxSideFactor, -5, 5, 0.01f},
        {"NX_START_HEIGHT:", &w.nxStartHeight, -5, 5, 0.01f},
        {"NX_HIGH_FACTOR:", &w.nxHighFactor, -5, 5, 0.01f},
        {"NX_RIDER_SPEED_FACTOR:", &w.nxRiderSpeedFactor, -5, 5, 0.05f},
    };
    for (const Row& r : rows)
        Tweaker::instance()->addTweakable(r.name, r.value, r.min, r.max, r.step, "spray");
}

bool particlesOn()
{
    return theSetupData().particlesEnabled;
}

bool systemOn()
{
    return tweaks.systemEnabled != 0.0f && particlesOn();
}

Point3D randomPoint3D(float low, float high)
{
    // Drawn in separate statements because C++ leaves the evaluation order of arguments open; this
    // way x, y and z take the random numbers in a fixed order.
    const float x = randomFloat(low, high);
    const float y = randomFloat(low, high);
    const float z = randomFloat(low, high);
    return Point3D(x, y, z);
}

} // namespace

AvalancheSystemEntity::AvalancheSystemEntity()
{
    setRenderOrder(kRenderOrder);
    current = this;
    registerTweaks();
    // The board's and the forest's contact reports and the bonus throw their bursts through here.
    setSnowSprayEmitter([](const SnowSprayRequest& r) {
        // Looks up current at the time of the call instead of capturing an entity, so a request
        // reaches the newest one or, after its destruction, none.
        if (current)
            current->emitSpray(r.count, r.size, r.spread, r.position, r.baseVelocity, r.direction, r.firstEmitter,
                               r.value);
    });
}

AvalancheSystemEntity::~AvalancheSystemEntity()
{
    // The rigid spray takes its bodies out of the physics engine before they go.
    hardwareSpray_.reset();
    spriteSpray_.reset();
    // A world torn down must not leave the contact reports calling a freed entity.
    if (current == this) {
        // Done only by the current entity: an older one destroyed later must not disconnect its
        // successor.
        current = nullptr;
        setSnowSprayEmitter(SnowSprayEmitter());
    }
}

AvalancheSystemEntity* AvalancheSystemEntity::instance()
{
    return current;
}

void AvalancheSystemEntity::setPhysicEngine(PhysicEngine* engine)
{
    sprayPhysics = engine;
}

PhysicEngine* AvalancheSystemEntity::physicEngine()
{
    // An engine set explicitly takes precedence over the game's source. With neither, the result
    // is null.
    if (sprayPhysics)
        return sprayPhysics;
    return gamePhysics ? gamePhysics() : nullptr;
}

void AvalancheSystemEntity::setGamePhysicsSource(PhysicEngine* (*source)())
{
    gamePhysics = source;
}

bool AvalancheSystemEntity::triggerRequested()
{
    return triggerSource && triggerSource();
}

void AvalancheSystemEntity::setTriggerSource(bool (*source)())
{
    triggerSource = source;
}

void AvalancheSystemEntity::setSystemEnabled(bool on)
{
    tweaks.systemEnabled = on ? 1.0f : 0.0f;
}

// Since initialised_ is set at the end of Init(), true also means that spriteSpray_ exists.
// hardwareSpray_ can still be null and needs its own test.
bool AvalancheSystemEntity::enabled() const
{
    return initialised_ && systemOn();
}

// Can be called again: the sprays are replaced and hardwareActive_ starts from false, so a rigid
// spray that fails to initialise is neither updated nor rendered.
void AvalancheSystemEntity::Init(const char*, float, float, float)
{
    spriteSpray_ = std::make_unique<SpriteSnowSpray>();
    spriteSpray_->init(theSetupData().shaderEnabled ? kFlakesWithShaders : kFlakesWithoutShaders);
    hardwareSpray_.reset();
    hardwareActive_ = false;
    // The fluid spray needs fluids, which the runtime refuses: with the switch set there is none.
    if (HardwarePhysic::exists() && HardwarePhysic::instance()->isReady() && !fluid_) {
        hardwareSpray_ = std::make_unique<RigidSnowSpray>(physicEngine());
        hardwareActive_ = hardwareSpray_->init(kRigidBodies);
    }
    logOutput(LOG_DEBUG, "/////////////////////////////////////\n");
    logOutput(LOG_DEBUG,
              hardwareActive_ ? "///// PHYSIC SCENE INITIALIZED //////\n" : "///// PHYSIC SCENE NOT INITIALIZED //\n");
    logOutput(LOG_DEBUG, "/////////////////////////////////////\n");
    initialised_ = true;
}

void AvalancheSystemEntity::FrameMove()
{
    if (!systemOn())
        return;
    if (HardwarePhysic::exists()) {
        HardwarePhysic* hw = HardwarePhysic::instance();
        // Milliseconds become seconds, so 20 gives 0.02. The results are fetched before the sprays
        // update, so the rigid spray works with this frame's body positions.
        hw->simulate(static_cast<float>(particleWorld().updateInterval()) / 1000.0f);
        hw->fetchResults();
    }
    if (!initialised_)
        return;
    if (hardwareActive_)
        hardwareSpray_->update();
    spriteSpray_->update();
    // Opens the next contact: spraySurface() accepts one contact between two calls of FrameMove().
    sprayed_ = false;
}

void AvalancheSystemEntity::Render()
{
    if (!enabled())
        return;
    if (hardwareActive_)
        hardwareSpray_->render();
    spriteSpray_->render();
    if (HardwarePhysic::exists())
        HardwarePhysic::instance()->debugRender();
}

void AvalancheSystemEntity::emitSpray(int count, float size, float speed, const Point3D& position,
                                      const Point3D& baseVelocity, const Point3D& direction, bool now, int kind)
{
    if (!enabled() || !hardwareSpray_)
        return;
    for (int i = 0; i < count; ++i) {
        // Each component is shifted by up to 0.5 before the direction is scaled to speed. For a
        // straight upward direction y stays between 0.5 and 1.5 while x and z vary around 0, so
        // the burst fans out but never points down before baseVelocity is added.
        Point3D v = direction + randomPoint3D(-0.5f, 0.5f);
        v = sprayUnit(v) * speed + baseVelocity;
        if (now)
            hardwareSpray_->emitNow(size, position, v, kind);
        else
            hardwareSpray_->emit(size, position, v, kind);
    }
}

// Only the first contact of a frame gets through to the sprays; later ones return at once because
// sprayed_ is set. Crash and landing bursts belong to snow, while the board edge sprays on every
// kind of ground and passes the kind on.
void AvalancheSystemEntity::spraySurface(float drift, float edgeForce, const Point3D& velocity,
                                         const Point3D& contactPoint)
{
    SprayWorld& world = sprayWorld();
    if (sprayed_ || !enabled() || !world.hasTerrain() || !target_)
        return;
    int kind = 0;
    float share = 0.0f;
    world.surfaceType(contactPoint.x, contactPoint.z, kind, share);
    // A thin share of ice or rock counts as snow. At a share of 0.55 ice becomes snow, as it is
    // below 0.6, but rock stays rock, as it is above 0.5.
    if ((kind == SpriteSnowSpray::kIce && share < kIceShare) || (kind == SpriteSnowSpray::kRock && share < kRockShare))
        kind = SpriteSnowSpray::kSnow;
    if (kind == SpriteSnowSpray::kSnow)
        sprayRiderEvents(target_->getPosition(), velocity);
    sprayBoardEdge(drift, edgeForce, velocity, kind);
    sprayed_ = true;
}

void AvalancheSystemEntity::sprayRiderEvents(const Point3D& position, const Point3D& velocity)
{
    if (!particlesOn())
        return;
    // A target whose parameters do not implement SprayEvents gets no bursts; its board edge still
    // sprays.
    const auto* events = dynamic_cast<const SprayEvents*>(target_->getGamePlayParams());
    if (!events)
        return;
    const Point3D up(0.0f, 1.0f, 0.0f);
    // A crash keeps its first state for 500 ms or more: bodies fly on every contact meanwhile.
    if (events->sprayBailing())
        emitSpray(1, kCrashBodySize, kCrashBodySpeed, position, velocity, up, false, kKindLitSnow);
    if (events->sprayLanded()) {
        // With the preset factor of 0.2 a landing needs a speed above 7.5 to pass the threshold of
        // 1.5. At speed 10 the power is 2, which throws ten bodies of size 2 * 0.12 * 0.1 = 0.024
        // at speed 2.
        const float power = sprayLength(velocity) * tweaks.nxBombImpactPower;
        if (power > kLandingBurstThreshold)
            emitSpray(kLandingBodies, power * tweaks.nxSizeFactor * 0.1f, power, position, velocity, up, true,
                      kKindLitSnow);
    }
}

void AvalancheSystemEntity::sprayBoardEdge(float drift, float edgeForce, const Point3D& velocity, int kind)
{
    if (!target_ || !enabled())
        return;
    const Point3D& v = velocity;
    const float speed = sprayLength(v);
    // Drift and edge force add up whatever their signs. With the preset divisors, drift 0.3 and
    // edge force 0.6 give 0.2 + 0.2 = 0.4.
    const float intensity = std::fabs(drift) / tweaks.driftFactorDiv + std::fabs(edgeForce) / tweaks.edgeForceDiv;
    const Point3D side = sprayHorizontalSide(v);
    // The spray starts from the rider's velocity and is then lifted and pushed sideways. At level
    // speed 10 and intensity 0.4 the lift is 0.6 * 10 * 0.4 = 2.4.
    Point3D s = v * tweaks.spRiderSpeedFactor;
    s.y += tweaks.spHighFactor * sprayLength(s) * intensity;
    // The length is taken again after the lift, so the order of these lines matters. Here the
    // signs count: drift and edge force choose the side. With drift 0.3 and edge force 0.6 the
    // factor is 1.2 * -0.12 = -0.144, which on a length of 10.28 pushes by about -1.48.
    s += side * ((2.0f * drift + edgeForce) * tweaks.spSideFactor * sprayLength(s));
    // A weak edge would give a thin, even line, so random scatter is added: at speed 10 up to 1.5
    // to either side and up to 1.5 upwards.
    if (intensity < tweaks.spSideSprudelLimit) {
        s += side * (randomFloat(-tweaks.spSideSprudel, tweaks.spSideSprudel) * speed);
        s.y += randomFloat(0.0f, tweaks.spHighSprudel) * speed;
    }
    const Point3D p = target_->getPosition();
    target_->updateAxes();
    const Point3D f = sprayUnit(target_->getForward());
    Point3D a, b;
    // The end leading in the direction of travel stretches with speed and the trailing end stays
    // 0.6 from the rider. At speed 10 the leading end is 1 away. Riding backwards swaps the roles
    // of a and b, and standing still takes the second branch, with a at the rider's position.
    if (v.dot(f) > 0.0f) {
        a = p - f * kBoardHalfBehind;
        b = p + f * (speed * tweaks.spEdgeLength);
    } else {
        a = p - f * (speed * tweaks.spEdgeLength);
        b = p + f * kBoardHalfBehind;
    }
    // The rider's velocity and the spray's velocity relative to it are passed separately. With the
    // preset speed factor of 1, s - v is just the lift, the sideways push and the scatter.
    spriteSpray_->setSpray(a, b, v, s - v, intensity, 0.0f, kind);
}
