/*
 * Flies a ufo by state objects that share one update step. That step turns the entity by its spin
 * angle, asks the state's retarget() for a new target_ and, if the answer is true, moves toward
 * it. The triggered states share a base that handles arrival, low clearance and heli0, and they
 * differ in enter() and onArrival(). Heights come from UfoEntity::groundHeight(), and the other
 * entities are looked up by name on each use. FrameMove() runs the current state first and then
 * updates the model.
 */
#include "worldentities/UfoEntity.h"

#include "entity/EntityFactory.h"
#include "mesh/Cal3DObject.h"
#include "services/ModelConfig.h"
#include "utils/Log.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"
#include "utils/Random.h"
#include "worldentities/WorldEntityServices.h"

#include <cmath>

QB_REGISTER_ENTITY(UfoEntity, "Ufo")

namespace {

constexpr float kUfoSpinPerMs = 0.5f / 100.0f; // 5 radians a second
constexpr float kArrived = 1.0f;
constexpr float kAppearHeight = 50.0f;
constexpr float kAppearDrop = 30.0f;

float randomUnit()
{
    return static_cast<float>(qb::rand()) / static_cast<float>(qb::Random::kMax);
}

unsigned int now()
{
    return worldEntityServices().milliseconds();
}

AbstractEntity* findEntity(const char* name)
{
    return EntityFactory::instance()->findEntity(name);
}

// ---- the five states ------------------------------------------------------------------------------

class UfoEntityIdleState : public UfoEntityState {
  public:
    static constexpr float kClearance = 50.0f;
    explicit UfoEntityIdleState(UfoEntity* owner) : UfoEntityState("idle", owner, 0.2f) {}
    void enter() override
    {
        startTick_ = lastTick_ = now();
        const Matrix4& r = owner_->getRotation();
        // Heading and bank are taken over from the present rotation, while spin_ starts at a
        // random share of the attitude; an attitude of 0 therefore gives a spin of 0.
        float attitude = 0.0f;
        getEulerNASA(r, heading_, attitude, bank_);
        spin_ = attitude * randomUnit();
    }

  protected:
    bool retarget(float h) override
    {
        const Point3D p = owner_->getPosition();
        // A new leg begins only above the clearance and adds 100 to 200 units to both x and z for
        // random values of 0 to 1: r1 = 0.5 gives an x offset of 150.
        if (std::sqrt(target_.dist2(p)) < kArrived && h > kClearance) {
            const float r1 = randomUnit(), r2 = randomUnit();
            target_ = p + Point3D(100.0f + 100.0f * r1, 0.0f, 100.0f + 100.0f * r2);
        }
        if (h < kClearance)
            target_ = p + Point3D(0.0f, kClearance, 0.0f);
        return true;
    }
};

// The triggered states share the low clearance and the shying.
class UfoTriggeredState : public UfoEntityState {
  public:
    static constexpr float kClearance = 10.0f;
    static constexpr float kClimb = 15.0f;
    using UfoEntityState::UfoEntityState;

  protected:
    bool retarget(float h) override
    {
        // update() has already used these angles for this frame, so zeroing them shows from the
        // next rotation on.
        heading_ = bank_ = 0.0f;
        const Point3D p = owner_->getPosition();
        if (std::sqrt(target_.dist2(p)) < kArrived && h > kClearance)
            onArrival(p);
        if (h < kClearance)
            target_ = p + Point3D(0.0f, kClimb, 0.0f);
        // Runs last so that a nearby heli0 overrides the targets chosen above.
        shyFromHelicopter();
        return true;
    }
    virtual void onArrival(const Point3D& p) = 0;
};

class UfoEntityTriggeredFromTotemState : public UfoTriggeredState {
  public:
    explicit UfoEntityTriggeredFromTotemState(UfoEntity* owner)
        : UfoTriggeredState("UfoEntityTriggeredFromTotemState", owner, 0.2f)
    {
    }
    void enter() override
    {
        startTick_ = lastTick_ = now();
        spin_ = 0.0f;
        // The ufo is put 50 above the ground and sent down 30, so its target is 20 above ground.
        // That is still over kClearance, which lets onArrival() run.
        target_ = hoverAboveGround(kAppearHeight) - Point3D(0.0f, kAppearDrop, 0.0f);
    }

  protected:
    void onArrival(const Point3D& p) override { target_ = p - Point3D(100.0f, 0.0f, 100.0f); }
};

class UfoEntityTriggeredFromInsertionState : public UfoTriggeredState {
  public:
    static constexpr float kAboveHeli = 30.0f;
    static constexpr float kBesideHeli = 35.0f;
    explicit UfoEntityTriggeredFromInsertionState(UfoEntity* owner)
        : UfoTriggeredState("UfoEntityTriggeredFromInsertionState", owner, 0.1f)
    {
    }
    void enter() override
    {
        restart();
        Point3D p = owner_->getPosition();
        if (AbstractEntity* heli = findEntity("heli0")) {
            heli->updateAxes();
            p = heli->getPosition() + Point3D(0.0f, kAboveHeli, 0.0f) + heli->getRight() * kBesideHeli;
        }
        const float ground = UfoEntity::groundHeight(p.x, p.z);
        // Above ground, the height taken from heli0 is replaced: with ground at 100 and a level
        // heli0 at 160, p.y goes from 190 to 150 and the target lies at 120.
        if (p.y > ground)
            p.y = ground + kAppearHeight;
        owner_->setPosition(p);
        target_ = p - Point3D(0.0f, kAppearDrop, 0.0f);
    }

  protected:
    void onArrival(const Point3D& p) override
    {
        // The draw order r1, r3, r2 decides which random number reaches which axis; r3 goes to y.
        // Each offset lies between -10 and 10.
        const float r1 = randomUnit(), r3 = randomUnit(), r2 = randomUnit();
        target_ = p + Point3D(-10.0f + 20.0f * r1, -10.0f + 20.0f * r3, -10.0f + 20.0f * r2);
    }
};

class UfoEntityTriggeredFromAlienDropState : public UfoTriggeredState {
  public:
    explicit UfoEntityTriggeredFromAlienDropState(UfoEntity* owner)
        : UfoTriggeredState("UfoEntityTriggeredFromAlienDropState", owner, 0.1f)
    {
    }
    void enter() override
    {
        restart();
        // The target is the very spot the ufo was just moved to, and onArrival() is empty, so a
        // new target comes only from low clearance or heli0.
        target_ = hoverAboveGround(kAppearHeight);
    }

  protected:
    void onArrival(const Point3D&) override {}
};

class UfoEntityBringAlienHomeState : public UfoEntityState {
  public:
    static constexpr float kAboveAlien = 100.0f;
    static constexpr float kNearAlien = 2.0f;
    explicit UfoEntityBringAlienHomeState(UfoEntity* owner)
        : UfoEntityState("UfoEntityBringAlienHomeState", owner, 0.8f)
    {
    }
    void enter() override
    {
        restart();
        aimAboveAlien();
    }

  protected:
    bool retarget(float) override
    {
        heading_ = bank_ = 0.0f;
        AbstractEntity* alien = findEntity("alien0");
        if (alien && std::sqrt(alien->getPosition().dist2(owner_->getPosition())) <= kNearAlien)
            return true;
        aimAboveAlien();
        return false;
    }

  private:
    // If alien0 is not found, target_ keeps its earlier value.
    void aimAboveAlien()
    {
        if (AbstractEntity* alien = findEntity("alien0")) {
            const Point3D a = alien->getPosition();
            target_ = Point3D(a.x, UfoEntity::groundHeight(a.x, a.z) + kAboveAlien, a.z);
        }
    }
};

} // namespace

// ---- shared state steps ---------------------------------------------------------------------------

void UfoEntityState::restart()
{
    heading_ = spin_ = bank_ = 0.0f;
    startTick_ = lastTick_ = now();
}

// Moves the owner as well as computing the point: x and z stay, y becomes ground plus height, and
// the new position is returned for use as a target.
Point3D UfoEntityState::hoverAboveGround(float height)
{
    Point3D p = owner_->getPosition();
    p.y = UfoEntity::groundHeight(p.x, p.z) + height;
    owner_->setPosition(p);
    return p;
}

void UfoEntityState::shyFromHelicopter()
{
    AbstractEntity* heli = findEntity("heli0");
    if (!heli)
        return;
    const Point3D p = owner_->getPosition();
    const Point3D towards = heli->getPosition() - p;
    // The new target lies on the line through the ufo and heli0, kHeliShyStep from the ufo; the
    // sign of that constant picks the side.
    if (std::sqrt(towards.magsquared()) < UfoEntity::kHeliShyRange)
        target_ = p + towards.unit() * UfoEntity::kHeliShyStep;
}

void UfoEntityState::update()
{
    const unsigned int t = now();
    // Unsigned subtraction stays right when the millisecond counter wraps. A gap of 20 ms adds 0.1
    // radians.
    spin_ += static_cast<float>(t - lastTick_) * kUfoSpinPerMs;
    Matrix4 r;
    Matrix4::fromEuler(r, heading_, spin_, bank_);
    owner_->setRotation(r);
    lastTick_ = t;

    const Point3D p = owner_->getPosition();
    const float h = p.y - UfoEntity::groundHeight(p.x, p.z);
    // A false result leaves the position alone for this frame, though the rotation is already set.
    if (!retarget(h))
        return;
    // The step length follows updateIntervalMs(), not the measured time: speed 0.2 at 20 ms gives
    // 0.2 * 20 * 0.1 = 0.4 units.
    const Point3D step =
        (target_ - p).unit() * (speed_ * static_cast<float>(worldEntityServices().updateIntervalMs()) * 0.1f);
    owner_->setPosition(p + step);
}

// ---- the entity -----------------------------------------------------------------------------------

UfoEntity::UfoEntity() : soundLogic_(std::make_unique<UfoSoundlogic>())
{
    setCastsShadow(false);
    AddState(new UfoEntityIdleState(this));
    AddState(new UfoEntityTriggeredFromTotemState(this));
    AddState(new UfoEntityTriggeredFromInsertionState(this));
    AddState(new UfoEntityTriggeredFromAlienDropState(this));
    AddState(new UfoEntityBringAlienHomeState(this));
}

UfoEntity::~UfoEntity()
{
    logMessage(LOG_DEBUG, "UfoEntity: Destructor %s", getName().c_str());
}

float UfoEntity::groundHeight(float x, float z)
{
    float h = 0.0f;
    worldEntityServices().ground()->height(x, z, h);
    return h;
}

void UfoEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "UfoEntity: Init ");
    // Entering idle reads the entity's rotation, so it sees the one held before Init(), not the
    // identity assigned on the next line.
    setState("idle");
    setRotation(Matrix4());
    model_ = new Cal3DObject("ufo");
    model_->m_EntityName = getName();
    model_->Load(false, 1.0f);
    ModelConfig* config = ModelConfig::instance();
    if (config)
        config->init("ufo");
    // Without a config, slot 0 gets set 0 and the other slots get kUnset.
    for (int slot = 0; slot < ModelConfig::kSlots; ++slot)
        model_->AssignMaterialSet(slot, config ? config->getValue(slot) : (slot == 0 ? 0 : ModelConfig::kUnset));
    model_->UpdateMaterials();
}

void UfoEntity::FrameMove()
{
    QB_PROFILE("UfoEntity_FrameMove");
    updateCurrentState();
    if (model_) {
        model_->StopAnimations(0.0f);
        // The model is updated with an identity matrix; the entity's transform is not passed in
        // here.
        const Matrix4 identity;
        model_->Update(identity.element(0));
    }
}

void UfoEntity::Render()
{
    QB_PROFILE("UfoEntity_Render");
    if (renderEnabled_ && model_ && getRenderMode() == kRenderModeNormal)
        model_->Render(Cal3DObject::RenderCulled);
}
