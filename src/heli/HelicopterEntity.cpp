/*
 * Ties the helicopter's flight states to its models, sound, rotor wash and physics box. The
 * constructor only sets flags and shared tuning values; Init must follow, as it adds the states
 * and loads the parts. Each tick then measures the last movement, works out the sway, lets the
 * current state move the helicopter, and passes the new pose on to the rest. Outside callers steer
 * through small methods that find a state by name and change its fields. Parts that fail to load
 * stay null and are skipped.
 */
#include "heli/HelicopterEntity.h"

#include "HeliStates.h"
#include "debug/Tweaker.h"
#include "entity/EntityFactory.h"
#include "heli/HeliServices.h"
#include "mesh/AnimManager.h"
#include "mesh/Cal3DObject.h"
#include "physic/CameraPhysicModels.h"
#include "physic/PhysicEngine.h"
#include "rider/HeliGamePlayParams.h"
#include "sound/SoundInputs.h"
#include "sound/SoundLogic.h"
#include "utils/Log.h"
#include "utils/Profiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

QB_REGISTER_ENTITY(HelicopterEntity, "Helicopter")

namespace {

// The scouting state's kHoverStep has the same value, so both agree on when the helicopter hovers.
constexpr float kStillSpeed = 0.01f;    // a tick's movement below this is hovering
// FrameMove has already zeroed movements below kStillSpeed, so this test in effect separates zero
// from the rest.
constexpr float kMovingSpeed = 0.0001f; // above this the tick counts as flown
constexpr float kHoverFall = 10.0f;     // the movement accumulator falls by this per hovering tick
constexpr float kBoundsHalfSize = 10.0f;
constexpr float kModelBoundsScale = 1.0f;
constexpr int kRotorAnimation = 0;
constexpr int kPilotAnimation = 0;

struct HeliTuning {
    float followSpeed = 1.0f;
    float steepSpacing = 1.0f;
    Point3D riderRotor;
    Point3D rotor;
    int render = 1;
};

// The tweaker is given pointers to these fields, so they need one fixed place that outlives each
// helicopter. All helicopters share the values.
HeliTuning& tuning()
{
    static HeliTuning values;
    return values;
}

bool isRegistered(const std::string& name)
{
    const auto& groups = Tweaker::instance()->groups();
    auto it = groups.find("heli");
    if (it == groups.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const auto& t) { return t->getName() == name; });
}

// Registered once per process (again only after the registry was emptied), so helicopters
// coming and going add no duplicates.
void registerTuning()
{
    // The first name stands for the whole group, which is always added together.
    if (isRegistered("helifollowspeed:"))
        return;
    HeliTuning& v = tuning();
    Tweaker* t = Tweaker::instance();
    t->addTweakable("helifollowspeed:", &v.followSpeed, 1.0f, 100.0f, 1.0f, "heli");
    t->addTweakable("moststeep:", &v.steepSpacing, 1.0f, 100.0f, 1.0f, "heli");
    t->addTweakable("TW_RiderHeliPosX:", &v.riderRotor.x, -25.0f, 25.0f, 0.1f, "heli");
    t->addTweakable("TW_RiderHeliPosY:", &v.riderRotor.y, -25.0f, 25.0f, 0.1f, "heli");
    t->addTweakable("TW_RiderHeliPosZ:", &v.riderRotor.z, -25.0f, 25.0f, 0.1f, "heli");
    t->addTweakable("TW_HeliRotorPosX:", &v.rotor.x, -25.0f, 25.0f, 0.1f, "heli");
    t->addTweakable("TW_HeliRotorPosY:", &v.rotor.y, -25.0f, 25.0f, 0.1f, "heli");
    t->addTweakable("TW_HeliRotorPosZ:", &v.rotor.z, -25.0f, 25.0f, 0.1f, "heli");
}

void registerRenderToggle()
{
    // Checked by its own name, since it is added by Init and not along with the constructor's
    // group.
    if (!isRegistered("Toggle Heli Render"))
        Tweaker::instance()->addTweakable("Toggle Heli Render", &tuning().render, 0, 1, 1, "heli");
}

// "heli" -> 1, "heli_ec" -> 0, "heli_ch" -> 2; -1 for another name.
int variantOf(const std::string& name)
{
    if (name == "heli")
        return HelicopterEntity::kVariantHeli;
    if (name == "heli_ec")
        return HelicopterEntity::kVariantEc;
    if (name == "heli_ch")
        return HelicopterEntity::kVariantCabin;
    return -1;
}

const char* rotorModelName(int variant)
{
    switch (variant) {
    case HelicopterEntity::kVariantHeli:
        return "helirotor";
    case HelicopterEntity::kVariantCabin:
        return "helirotor_ch";
    // The default matches Init, which turns an unknown name into the "heli_ec" variant.
    default:
        return "helirotor_ec";
    }
}

RefPtr<Cal3DObject> load(const std::string& name, HeliModelKind kind, const std::string& entityName)
{
    const HeliServices& s = heliServices();
    // A missing loader and a failed load both give null, which the callers test for.
    RefPtr<Cal3DObject> model = s.loadModel ? s.loadModel(name, kind) : RefPtr<Cal3DObject>();
    if (model)
        model->m_EntityName = entityName;
    return model;
}

} // namespace

HelicopterEntity::PrivImpl::~PrivImpl() = default;

float& HelicopterEntity::followSpeed()
{
    return tuning().followSpeed;
}

float& HelicopterEntity::steepSpacing()
{
    return tuning().steepSpacing;
}

int& HelicopterEntity::renderEnabled()
{
    return tuning().render;
}

Point3D& HelicopterEntity::riderRotorOffset()
{
    return tuning().riderRotor;
}

Point3D& HelicopterEntity::rotorOffset()
{
    return tuning().rotor;
}

HelicopterEntity::HelicopterEntity() : parts_(new PrivImpl)
{
    registerTuning();
    setCastsShadow(true);
    setMotionBlurred(true);
    setRenderOrder(kRenderOrderHelicopter);
    // Starts from the current position, so the first tick does not take the distance from the
    // origin as a movement.
    resetMotion();
}

HelicopterEntity::~HelicopterEntity()
{
    // The animation managers were built on raw pointers to the models, so they go before parts_
    // lets go of those models.
    bodyAnim_.reset();
    rotorAnim_.reset();
    pilotAnim_.reset();
    doorAnim_.reset();
    // The engine was handed a raw pointer to the physic model, so that has to be taken back while
    // parts_ still holds the model.
    if (physics_ && parts_->physicModel)
        physics_->RemoveModel(parts_->physicModel.get());
    downwash_.reset();
    soundLogic_.reset();
    parts_ = nullptr;
}

HeliGamePlayParams* HelicopterEntity::getParams() const
{
    // The unchecked cast relies on Init having set parameters of this type. Callers test the
    // result for null.
    return static_cast<HeliGamePlayParams*>(getGamePlayParams());
}

void HelicopterEntity::setTouchedGround(bool touched)
{
    if (HeliGamePlayParams* p = getParams())
        p->touchedGround = touched;
}

void HelicopterEntity::setParamsPosition(const Point3D& position)
{
    if (HeliGamePlayParams* p = getParams())
        p->position = position;
}

void HelicopterEntity::resetMotion()
{
    // After this the next tick sees only movement made from here on, not a jump from before the
    // state change.
    previousPosition_ = getPosition();
    velocity_ = Point3D();
    // Zero movement means full sway, so a newly entered state starts out swaying like a hovering
    // helicopter.
    movement_ = 0.0f;
}

void HelicopterEntity::enterFlight()
{
    swayPhase_ = 0.0f;
    resetMotion();
}

void HelicopterEntity::Init(const char* name, float, float, float)
{
    registerRenderToggle();
    PrivImpl* p = parts_.get();
    // The methods further down find states by name and cast them unchecked, so each name must stay
    // with its class.
    AddState(new HeliLiftOffState(this, p));
    AddState(new HeliSDPState(this, p));
    AddState(new HeliFreerideInsertionState(this, p));
    AddState(new HeliFreerideRunState(this, p));
    AddState(new HeliChaseCamState(this, p));

    // A null name becomes an empty one and so takes the unknown-model branch below.
    modelName_ = name ? name : "";
    modelVariant_ = variantOf(modelName_);
    if (modelVariant_ < 0) {
        logMessage(LOG_ERROR, "HelicopterEntity: unknown model \"%s\"; flying as \"heli_ec\"", modelName_.c_str());
        modelVariant_ = kVariantEc;
    }
    swayPhase_ = 0.0f;
    soundLogic_.reset(new HeliSoundlogic);
    const HeliServices& s = heliServices();
    // Null is allowed: the physic model is still made and posed, but not added to an engine.
    physics_ = s.physics ? s.physics() : nullptr;
    auto* params = new HeliGamePlayParams("heli", "");
    params->init();
    params->modelVariant = modelVariant_;
    setGamePlayParams(params);

    // Models and their animation managers (the manager picks its rules by the model's name).
    p->body = load(modelName_, HeliModelKind::Configured, getName());
    p->rotor = load(rotorModelName(modelVariant_), HeliModelKind::Configured, getName());
    p->doorFigure = load("helijorout", HeliModelKind::DoorFigure, getName());
    p->pilot = load("pilot", HeliModelKind::Bare, getName());
    p->board = load("board", HeliModelKind::Board, getName());
    // Managers exist only for loaded models, so updateModels can test the manager alone before
    // using the model. The board gets none.
    if (p->body)
        bodyAnim_.reset(new AnimManager(p->body.get()));
    if (p->rotor)
        rotorAnim_.reset(new AnimManager(p->rotor.get()));
    if (p->doorFigure)
        doorAnim_.reset(new AnimManager(p->doorFigure.get()));
    if (p->pilot)
        pilotAnim_.reset(new AnimManager(p->pilot.get()));

    downwash_.reset(s.makeDownwash ? s.makeDownwash() : nullptr);

    // The actor is a small box in proportion to the body.
    float width = 0.0f, height = 0.0f, depth = 0.0f;
    // Without a body the sizes stay 0, and so does the box.
    if (p->body)
        p->body->GetBoundsSize(width, height, depth);
    // Depth goes to x and width to z. A body 10 wide, 4 high and 12 deep gives a box of 1.2, 0.8
    // and 0.5.
    physicsBox_ = Point3D(0.1f * depth, 0.2f * height, 0.05f * width);
    const Point3D at = getPosition();
    logOutput(LOG_DEBUG, "helipos physik init: %g : %g : %g\n", at.x, at.y, at.z);
    p->physicModel = new HeliPhysicModel(this, at, physicsBox_, getRotation(), modelVariant_);
    if (physics_)
        physics_->AddModel(p->physicModel.get());

    soundLogic_->init();

    hasTerrain_ = s.hasTerrain && s.hasTerrain();
    if (hasTerrain_)
        previousPosition_ = getPosition();
    movement_ = 0.0f;
}

void HelicopterEntity::updateSway(int interval)
{
    // Runs from 0 to kWindImages - 1 and starts over, one step per tick whatever the interval.
    if (++windCounter_ >= kWindImages)
        windCounter_ = 0;
    swayPhase_ += static_cast<float>(interval) * kSwayPhasePerMs;
    if (swayPhase_ > kSwayPhaseWrap)
        swayPhase_ = 0.0f;
    const float t = swayPhase_;
    // Sines and cosines of different periods keep the motion from looking like a plain swing. At
    // phase 0 the offset is (0, 0.08, 0.05), and z never exceeds 0.16 either way.
    swayOffset_ = Point3D(std::sin(t / 100.0f) * 0.002f, std::cos(t / 80.0f) * 0.08f,
                          std::sin(t / 50.0f) * 0.11f + std::cos(t / 35.0f) * 0.05f);
    // With a rider attached the cabin variant is held steady.
    if (modelVariant_ == kVariantCabin && riderAttached_)
        swayOffset_ = Point3D();
    const float s = std::sqrt(velocity_.magsquared());
    // Movement adds up while flying, to a cap, and drains by 10 per hovering tick, so the sway
    // returns gradually after a flight instead of jumping back.
    if (s > kMovingSpeed)
        movement_ = std::min(movement_ + s, kMaxMovement);
    else
        movement_ = std::max(movement_ - kHoverFall, 0.0f);
    // Full sway up to kHoverFade, none at kMaxMovement, and a straight line between them: halfway
    // gives 0.5.
    const float fade = movement_ <= kHoverFade ? 1.0f : 1.0f - (movement_ - kHoverFade) / (kMaxMovement - kHoverFade);
    swayOffset_ *= fade;
}

void HelicopterEntity::FrameMove()
{
    // The toggle halts the whole tick, including states, sound and physics pose, and not only the
    // drawing.
    if (!renderEnabled())
        return;
    const Point3D position = getPosition();
    const Point3D half(kBoundsHalfSize, kBoundsHalfSize, kBoundsHalfSize);
    getBoundingBox().min = position - half;
    getBoundingBox().max = position + half;
    // Measured before the state runs, so this is the movement since the previous tick's
    // measurement, including any lift from a trigger.
    velocity_ = position - previousPosition_;
    previousPosition_ = position;
    // Tiny steps count as standing still; otherwise the slow end of an approach would keep the
    // sway suppressed.
    if (std::sqrt(velocity_.magsquared()) < kStillSpeed)
        velocity_ = Point3D();

    const HeliServices& s = heliServices();
    QB_PROFILE("HelicopterEntity_FrameMove");
    {
        QB_PROFILE("HelicopterEntity_FM_WindCounter");
        updateSway(s.updateInterval ? s.updateInterval() : 8);
    }
    {
        QB_PROFILE("HelicopterEntity_FM_SubStateOnUpdate");
        // Comes before the wash, sound, physics and models below, so that they all use the
        // position reached in this tick.
        updateCurrentState();
    }
    {
        QB_PROFILE("HelicopterEntity_FM_SubStateHandling");
        updateDownwash();
        // Must precede the sound update, which reads the position back from the parameters.
        setParamsPosition(getPosition());
        if (soundLogic_ && getParams()) {
            snd::HeliSoundState sound;
            sound.variant = modelVariant_;
            sound.released = getParams()->touchedGround ? 1 : 0;
            sound.position = getParams()->position;
            soundLogic_->update(sound);
        }
        if (parts_->physicModel)
            parts_->physicModel->SetPose(getWorldMatrix());
        updateModels();
    }
}

void HelicopterEntity::updateDownwash()
{
    QB_PROFILE("HelicopterEntity_FrameMoveParticleHandling");
    const HeliServices& s = heliServices();
    Point3D hit;
    float distance = 0.0f;
    // The flag is set even without a wash object. A failed query short-circuits, so distance is
    // compared only when it was filled in.
    downwashActive_ = s.groundBelow && s.groundBelow(getPosition(), hit, distance) && distance < kDownwashReach;
    if (!downwash_)
        return;
    if (downwashActive_)
        downwash_->start(hit, distance);
    else
        downwash_->stop();
    // Also runs after a stop, so the particle systems keep advancing.
    downwash_->update();
}

void HelicopterEntity::updateModels()
{
    PrivImpl& p = *parts_;
    for (Cal3DObject* m : {p.body.get(), p.rotor.get(), p.pilot.get(), p.doorFigure.get(), p.board.get()})
        if (m)
            m->SetBoundsScale(kModelBoundsScale);
    const float* world = getWorldMatrix().m;
    const bool inView = inFrustum();
    // The pilot and the door figure are left out for the cabin variant and whenever the helicopter
    // is out of view.
    const bool crew = inView && modelVariant_ != kVariantCabin;
    if (p.board) {
        // The board has no animation manager, so its animations are stopped here on each tick, in
        // view or not.
        p.board->StopAnimations(0.0f);
        if (inView)
            p.board->Update(world);
    }
    if (bodyAnim_) {
        bodyAnim_->type_ = bodyAnimation;
        if (inView) {
            bodyAnim_->PlayAnimation();
            p.body->Update(world);
        }
    }
    // Unlike the other models, the rotor is animated and updated out of view as well.
    if (rotorAnim_) {
        rotorAnim_->type_ = kRotorAnimation;
        rotorAnim_->PlayAnimation();
        p.rotor->Update(world);
    }
    if (pilotAnim_ && crew) {
        pilotAnim_->type_ = kPilotAnimation;
        pilotAnim_->PlayAnimation();
        p.pilot->Update(world);
    }
    if (doorAnim_ && doorFigureShown && crew) {
        doorAnim_->type_ = doorFigureAnimation;
        doorAnim_->PlayAnimation();
        p.doorFigure->Update(world);
    }
}

void HelicopterEntity::yaw(float input)
{
    const HeliServices& s = heliServices();
    const float interval = static_cast<float>(s.updateInterval ? s.updateInterval() : 8);
    // Limits the turn rate: an input of 0.5 becomes 0.1, which at 8 ms gives 8 * 0.1 / 64 = 0.0125
    // per call.
    input = std::max(-0.1f, std::min(0.1f, input));
    Matrix4 rotation = getWorldMatrix();
    // Only the rotation may go into setRotation, so the position part of the world matrix is
    // cleared first.
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    setRotation(rotation);
    rotate(kAxisY, interval * input / 64.0f);
}

void HelicopterEntity::yawWhenTurned(float input)
{
    auto* sdp = static_cast<HeliSDPState*>(findState("SDP"));
    // During a turn the scouting state overwrites the rotation on each update, so a yaw made then
    // would be lost.
    if (sdp && sdp->turnProgress >= 1.0f)
        yaw(input);
}

void HelicopterEntity::setDropTarget(float x, float y, float z)
{
    // The state picks the target up at the end of its next update. Entering the state empties it,
    // so a target set beforehand is dropped.
    if (auto* sdp = static_cast<HeliSDPState*>(findState("SDP")))
        sdp->dropTarget.set(x, y, z);
}

void HelicopterEntity::pullDropTargetIn()
{
    if (auto* sdp = static_cast<HeliSDPState*>(findState("SDP")))
        sdp->pullIn();
}

bool HelicopterEntity::isLiftedOff() const
{
    auto* state = static_cast<HeliLiftOffState*>(findState("LiftOff"));
    // False as well when the state has not been added yet.
    return state && state->liftedOff;
}

void HelicopterEntity::setLiftedOff(bool liftedOff)
{
    if (auto* state = static_cast<HeliLiftOffState*>(findState("LiftOff")))
        state->liftedOff = liftedOff;
}

void HelicopterEntity::setFreerideRunFlag(bool flag)
{
    if (auto* state = static_cast<HeliFreerideRunState*>(findState("FreerideRun")))
        state->runFlag = flag;
}

float HelicopterEntity::getHeightAboveTerrain() const
{
    const Point3D p = getPosition();
    const HeliServices& s = heliServices();
    float ground = 0.0f;
    // With no known ground the height is measured from 0, so the result is the helicopter's own y.
    if (!s.groundHeight || !s.groundHeight(p.x, p.z, ground))
        ground = 0.0f;
    return p.y - ground;
}
