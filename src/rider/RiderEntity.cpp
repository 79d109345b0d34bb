/*
 * Builds a rider and holds its parts: named states, sound, model, board, ragdoll, trigger body,
 * input and animation handling. The constructor adds the states, Init loads what can exist without
 * a board, and onActivation then creates the board from the type Init chose and passes it to the
 * input handling and the ragdoll. Later changes go through setTransform, enablePhysics,
 * disablePhysics and resetRun, which share the board's kinematic switch. Engine, terrain and
 * loaders are reached through the hooks of riderServices, which are tested before they are called
 * because they may be unset.
 */
#include "rider/RiderEntity.h"

#include "RiderEntityStates.h"
#include "RiderSkeleton.h"
#include "RiderTuning.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "input/AbstractController.h"
#include "mesh/Cal3DObject.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicEngine.h"
#include "physic/RiderBodyWorld.h"
#include "physic/RiderRagdoll.h"
#include "physic/RiderTriggerPhysicModel.h"
#include "rider/BoardSpecs.h"
#include "rider/RiderAnimHandling.h"
#include "rider/RiderConfiguration.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderInputHandling.h"
#include "rider/RiderServices.h"
#include "sound/SoundLogic.h"
#include "terrain/SnowTrailManager.h"
#include "utils/Log.h"

#include <any>

#include <chrono>
#include <cmath>
#include <cstdio>

QB_REGISTER_ENTITY(RiderEntity, "Rider")

namespace {

constexpr float kImpactProtectionConfigured = 0.4f;
constexpr float kImpactProtectionNone = 1.0f;
// Half of the roughly 1.5 m the figure reaches above its origin.
constexpr float kShadowCentreLift = 0.75f;
const char* const kStarLine = "*-------------------------------------*";

struct SeatTuning {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One set of offsets serves all riders. It is a function static, so the addresses given to the
// tweaker and the references from the seatOffset accessors stay valid while the game runs.
SeatTuning& seatTuning()
{
    static SeatTuning values;
    return values;
}

void registerSeatTuning()
{
    // Each rider's constructor gets here, but the values may be added only once. The X entry
    // stands for all three, so they must be registered together.
    if (rider::isRegistered("heli", "TW_RiderImHeliPosX:"))
        return;
    SeatTuning& values = seatTuning();
    Tweaker* t = Tweaker::instance();
    t->addTweakable("TW_RiderImHeliPosX:", &values.x, -25.0f, 25.0f, 0.1f, "heli");
    t->addTweakable("TW_RiderImHeliPosY:", &values.y, -5.0f, 5.0f, 0.1f, "heli");
    t->addTweakable("TW_RiderImHeliPosZ:", &values.z, -25.0f, 25.0f, 0.1f, "heli");
}

long long nowMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. Its start is arbitrary, so
    // only differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Logs how long a section of the activation took.
class SectionTimer {
  public:
    explicit SectionTimer(const char* name) : name_(name), start_(nowMs()) {}
    ~SectionTimer()
    {
        logMessage(LOG_DEBUG, "Section(%s) took ....................... %d ms ms", name_,
                   static_cast<int>(nowMs() - start_));
    }

  private:
    // Only the pointer is kept, so the text must outlive the timer; the string literals passed in
    // this file do.
    const char* name_;
    long long start_;
};

// "ghost" is an int 1 or a bool true; any other type is logged and means no ghost.
bool readGhost(const EntityParams* params)
{
    if (!params)
        return false;
    auto it = params->find("ghost");
    if (it == params->end())
        return false;
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, which lets
    // the types be tried in turn. An int must be exactly 1: a 2 means no ghost.
    if (const int* i = std::any_cast<int>(&it->second))
        return *i == 1;
    if (const bool* b = std::any_cast<bool>(&it->second))
        return *b;
    logMessage(LOG_WARNING, "RiderEntity: creation parameter \"ghost\" has an unexpected type; no ghost");
    return false;
}

} // namespace

float& RiderEntity::seatOffsetX()
{
    return seatTuning().x;
}

float& RiderEntity::seatOffsetY()
{
    return seatTuning().y;
}

float& RiderEntity::seatOffsetZ()
{
    return seatTuning().z;
}

// The states are added here so that Init can already select "paused" by name.
RiderEntity::RiderEntity() : soundLogic_(new RiderSoundlogic)
{
    registerSeatTuning();
    AddState(new RiderEntity_Heli_State(this));
    AddState(new RiderEntity_Riding_State(this));
    AddState(new RiderEntity_Replay_State(this));
    AddState(new RiderEntity_Paused_State(this));
    logOutput(LOG_DEBUG, "RiderEntity::RiderEntity()\n");
    logOutput(LOG_DEBUG, "RiderEntity: Constructor:%s\n", getName().c_str());
    setCastsShadow(true);
    // The rider's origin is at the board; the crouched figure reaches about 1.5 m above it.
    setShadowCentreLift(kShadowCentreLift);
}

void RiderEntity::setGameInfo(FreerideGameInfo* info)
{
    gameInfo_ = info;
}

RiderEntity::~RiderEntity()
{
    logOutput(LOG_DEBUG, "RiderEntity::~RiderEntity()\n");
    // The input handling was built on the board pointer and the animation handling on the model
    // pointer, so both go before the board and the model.
    debugObject_.reset();
    inputHandling_.reset();
    animHandling_.reset();
    PhysicEngine* engine = physics();
    // Each model is taken out of the engine while this object still holds it, so the engine is not
    // left with a pointer to a deleted model.
    if (engine && triggers_)
        engine->RemoveModel(triggers_.get());
    if (engine && ragdoll_)
        engine->RemoveModel(ragdoll_.get());
    logMessage(LOG_DEBUG, "RiderEntity::Destroy");
    if (engine && board_) {
        logMessage(LOG_DEBUG, "RiderEntity::Destroy: Remove BoardPhysikModel");
        engine->RemoveModel(board_.get());
    }
    releaseTracks();
    soundLogic_.reset();
    timedItems_.clear();
    skeleton_.reset();
    model_ = nullptr;
}

// Gives the tracks back to the store that made them, which is why trailStore_ is cleared last. A
// repeated call does nothing, so Init and the destructor can both call it.
void RiderEntity::releaseTracks()
{
    for (int i = 0; i < 3; ++i) {
        if (trailStore_ && tracks_[i])
            trailStore_->releaseTrack(tracks_[i]);
        tracks_[i] = nullptr;
        trackIds_[i] = kNoTrack;
    }
    trailStore_ = nullptr;
}

RiderGamePlayParams* RiderEntity::getParams() const
{
    // The cast is unchecked: it relies on Init having installed a RiderGamePlayParams. Before
    // that, callers must expect null.
    return static_cast<RiderGamePlayParams*>(getGamePlayParams());
}

std::string RiderEntity::getStateName() const
{
    return getCurrentState() ? getCurrentState()->getName() : std::string();
}

// The first two callbacks fetch the services on each call and capture nothing, so they see hooks
// that are set later. The engine rays are tied to physics_ as it is now, so this must run after
// Init has fetched the engine.
RiderBodyWorld RiderEntity::bodyWorld() const
{
    RiderBodyWorld w;
    w.hasObject = [](const std::string& name) {
        RiderServices& s = riderServices();
        return s.findEntity && s.findEntity(name) != nullptr;
    };
    w.groundHeightAndNormal = [](float x, float z, float& height, Point3D& normal) {
        RiderServices& s = riderServices();
        if (!s.groundHeight || !s.groundHeight(x, z, height))
            return false;
        // The normal starts as straight up, so flat ground is assumed when there is no normal
        // hook. Only a missing height makes the query fail.
        normal = Point3D(0.0f, 1.0f, 0.0f);
        if (s.groundNormal)
            s.groundNormal(x, z, normal);
        return true;
    };
    if (physics_)
        RiderBodyWorld::useEngineRays(w, *physics_);
    return w;
}

void RiderEntity::Init(const char* name, float x, float y, float z)
{
    RiderServices& services = riderServices();
    logMessage(LOG_DEBUG, "RiderEntity: Init %s", getName().c_str());
    // Read first because it decides below whether a ragdoll is made, and in onActivation how the
    // board is built.
    ghost_ = readGhost(getCreationParams());
    if (ghost_) {
        logOutput(LOG_DEBUG, "/////////////////////////////////\n");
        logOutput(LOG_DEBUG, "///////G/H/O/S/T/R/I/D/E/R///////\n");
        logOutput(LOG_DEBUG, "/////////////////////////////////\n");
    } else {
        logOutput(LOG_DEBUG, "no ghost rider\n");
    }
    setState("paused");

    physics_ = services.physics ? services.physics() : nullptr;
    configName_ = services.setupConfigName ? services.setupConfigName() : std::string();
    // Must come before the animation handling, which receives this pointer, and before the impact
    // protection is set at the end.
    setGamePlayParams(new RiderGamePlayParams(getName(), configName_));

    // Without a terrain the ids stay -1 and no track is drawn.
    releaseTracks();
    if (SnowTrailManager* store = services.snowTrails ? services.snowTrails() : nullptr) {
        trailStore_ = store;
        // The index is the track number addTrackNode picks from the RiderSnowMarks constants, so
        // the order here has to match them.
        for (int i = 0; i < 3; ++i) {
            tracks_[i] = store->createTrack(kTrackNodes);
            trackIds_[i] = static_cast<int>(tracks_[i]->getId());
        }
    }

    Matrix4 identity;
    setRotation(identity);
    setPosition(Point3D(x, y, z));
    debugObject_.reset();
    debugRender_ = false;

    modelName_ = name ? name : "";
    model_ = services.loadModel ? services.loadModel(modelName_) : RefPtr<Cal3DObject>();
    if (model_) {
        model_->m_EntityName = getName();
        skeleton_.reset(new RiderSkeleton(model_.get()));
    }

    RiderAnimPlayer* player = services.makeAnimPlayer ? services.makeAnimPlayer(model_.get()) : nullptr;
    animHandling_.reset(new RiderAnimHandling(getParams(), model_.get(), player));
    // The trigger body is built on the skeleton, so a rider whose model did not load has neither.
    if (skeleton_) {
        triggers_ = new RiderTriggerPhysicModel(this, skeleton_.get(), getName());
        triggers_->setWorld(bodyWorld());
    }
    // A ghost gets no ragdoll; the other methods take a null ragdoll_ as a normal case.
    if (!ghost_) {
        ragdoll_ = new RiderRagdoll(this, modelName_);
        ragdoll_->setWorld(bodyWorld());
    }

    RiderConfiguration* config = services.findConfiguration ? services.findConfiguration(configName_) : nullptr;
    if (config) {
        boardType_ = config->getUnlocked(RiderConfiguration::kCategoryBoard);
        impactProtection_ = kImpactProtectionConfigured;
    } else {
        boardType_ = 1;
        impactProtection_ = kImpactProtectionNone;
    }
    // The factor is also kept in impactProtection_, because resetRun reinitialises the parameters
    // and has to set it again.
    getParams()->impact().setProtection(impactProtection_);
}

// Finishes what Init prepared, in a fixed order: the board comes first, since the input handling
// takes its pointer and buildRagdoll takes its actor.
void RiderEntity::onActivation()
{
    const long long start = nowMs();
    {
        SectionTimer t("BoardSpecs");
        BoardSpecs specs;
        specs.setBoardType(static_cast<unsigned>(boardType_));
        BoardPhysicParams description;
        specs.fillPhysicParams(description, getPosition());
        logOutput(LOG_DEBUG, "%s\n", kStarLine);
        logOutput(LOG_PROGRESS, "Loading BOARD: %d with SPEED: %g & HANDLING: %g\n", boardType_, specs.speed,
                  specs.handling);
        logOutput(LOG_DEBUG, "Rider Impact Protection Factor: %g\n", impactProtection_);
        logOutput(LOG_DEBUG, "%s\n", kStarLine);
        // Nested in the BoardSpecs section, so this time is counted in both. It is destroyed
        // first, so its line is logged before the outer one.
        SectionTimer create("CreateBoardModel");
        board_ = new BoardPhysicModel(this, description, ghost_);
        if (physics_) {
            physics_->AddModel(board_.get());
            board_->ResetMomentum();
        }
    }
    {
        SectionTimer t("RiderInpHandling");
        inputHandling_.reset(new RiderInputHandling(board_.get(), getParams()));
    }
    if (ragdoll_) {
        SectionTimer t("Ragdoll");
        buildRagdoll();
    }
    if (triggers_ && physics_) {
        SectionTimer t("triggermodel");
        physics_->AddModel(triggers_.get());
    }
    {
        SectionTimer t("ridersoundlogic");
        soundLogic_->init();
    }
    logMessage(LOG_DEBUG, "RiderEntity::Init() DONE");
    // The rider starts held, until enablePhysics releases it.
    physicsHeld_ = true;
    logMessage(LOG_DEBUG, "RiderEntity onActivation took ........ %d ms", static_cast<int>(nowMs() - start));
}

void RiderEntity::buildRagdoll()
{
    if (!physics_)
        return;
    physics_->AddModel(ragdoll_.get());
    ragdoll_->ownerOffset = getPosition();
    ragdoll_->legsEnabled = false;
    // The actor is read once here, so a board created later would have to be handed to the ragdoll
    // again.
    ragdoll_->boardActor = board_ ? board_->getActor() : nullptr;
    ragdoll_->UnlinkBoard();
    logOutput(LOG_DEBUG, "// BUILD CHARACTER-DOLL //\n");
    ragdoll_->LinkSkeleton(skeleton_.get());
    if (!skeleton_)
        return; // logged by the ragdoll: the rider rides without a body
    Matrix4 identity;
    // The joints connect the bodies, so the bodies are created first.
    ragdoll_->CreateBodies(skeleton_.get(), identity);
    ragdoll_->CreateJoints();
    ragdoll_->UpdateSkeleton(skeleton_.get(), getWorldMatrix(), false, true);
}

// ---- hand-over operations ----

void RiderEntity::setTransform(const Point3D& position, const Matrix4& given)
{
    // The rider is left held: the board ends up kinematic and stays so until enablePhysics or
    // stopBoard makes it dynamic.
    physicsHeld_ = true;
    // Callers hand over whole poses too (a run's start transform): only the rotation part is the
    // rotation, or its translation would be added to the position once more.
    Matrix4 rotation = given;
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    setRotation(rotation);
    Matrix4 translation;
    translation.m[12] = position.x;
    translation.m[13] = position.y;
    translation.m[14] = position.z;
    setTranslation(translation);
    if (!board_)
        return;
    // Dynamic first: the momentum is stopped only on a dynamic body.
    board_->SetKinematic(false);
    board_->ResetMomentum();
    // The board takes one matrix for its whole pose. Elements 12 to 14 hold the translation, so a
    // position of (5, 2, 9) gives m[12] = 5, m[13] = 2 and m[14] = 9.
    Matrix4 pose = rotation;
    pose.m[12] = position.x;
    pose.m[13] = position.y;
    pose.m[14] = position.z;
    board_->SetPose(pose, true);
    board_->SetKinematic(true);
}

// Reverses disablePhysics and also clears the control hold. The parameters are used without a
// test, so Init must have run.
void RiderEntity::enablePhysics()
{
    physicsHeld_ = false;
    if (board_)
        board_->SetKinematic(false);
    physicsDisabled_ = false;
    getParams()->control().hold = false;
}

void RiderEntity::disablePhysics()
{
    physicsHeld_ = true;
    if (board_)
        board_->SetKinematic(true);
    // setTransform sets physicsHeld_ but leaves this flag alone, so a rider who was merely placed
    // can be told from one whose physics were switched off.
    physicsDisabled_ = true;
}

void RiderEntity::resetRun()
{
    RiderGamePlayParams* params = getParams();
    params->init();
    // init() has just reset the parameters, so the rider's own protection factor is put back.
    params->impact().setProtection(impactProtection_);
    surfaceHardness_ = 0.0f;
    sinkBump_ = 0.0f;
    stopBoard();
    // Contacts still queued belong to the old run and would otherwise count as impacts in the new
    // one.
    contacts_.clear();
    if (AbstractController* c = getController())
        c->reset();
    if (inputHandling_)
        inputHandling_->reset();
    if (model_) {
        model_->m_bRagdollBlend = false;
        model_->m_RagdollWeightTarget = 0.0f;
    }
}

int RiderEntity::pausedPoseAnimation(int kind)
{
    // Entry 0 stands for no pose. Kind 3 gives animation 21, and 0 or 7 gives -1. If kPausedPoses
    // grows without a new number here, the added entry becomes 0, which playPausedPose would play
    // as a real animation.
    static constexpr int kAnimations[kPausedPoses + 1] = {-1, 25, 26, 21, 1, 2, 27};
    return (kind >= 1 && kind <= kPausedPoses) ? kAnimations[kind] : -1;
}

void RiderEntity::playPausedPose(int kind)
{
    if (model_) {
        // Running cycles and actions are dropped even when the kind has no animation, so nothing
        // old blends into the pose.
        model_->ClearAllCycles(0.5f);
        model_->RemoveAllActions();
    }
    const int animation = pausedPoseAnimation(kind);
    if (animation >= 0 && animHandling_)
        animHandling_->playAnim(static_cast<unsigned>(animation));
}

void RiderEntity::setDebugRender(bool on)
{
    if (on) {
        debugRender_ = true;
        return;
    }
    debugObject_.reset();
    debugRender_ = false;
}

void RiderEntity::stopBoard()
{
    if (!board_)
        return;
    // The board stays dynamic afterwards, even if it was kinematic before; a caller that wants it
    // held must switch it back.
    board_->SetKinematic(false);
    board_->ResetMomentum();
}

void RiderEntity::pushBoard(float strength)
{
    if (board_)
        board_->PushForward(strength);
}

float RiderEntity::pointLineDistance(const Point3D& point, const Point3D& origin, const Point3D& direction)
{
    const float len2 = direction.magsquared();
    // A direction of zero length describes no line, so the distance to the origin point is
    // returned instead of dividing by zero.
    if (len2 == 0.0f)
        return std::sqrt((point - origin).magsquared());
    const Point3D d = point - origin;
    // The cross product's length is the distance times the direction's length, so the direction
    // need not be a unit vector. For the point (3, 4, 0), origin zero and direction (2, 0, 0), it
    // is 64 / 4 = 16, whose root is 4.
    return std::sqrt(d.cross(direction).magsquared() / len2);
}

Point3D RiderEntity::getStoredBoardVelocity() const
{
    return getParams() ? getParams()->physics().velocity : Point3D();
}

void RiderEntity::getRiderMotion(RiderMotion& out) const
{
    out.ragdollUp = ragdollUpUnit_;
    const RiderGamePlayParams* p = getParams();
    // Without parameters only ragdollUp has been written, and the other fields keep what the
    // caller put in them.
    if (!p)
        return;
    out.velocity = p->physics().velocity;
    out.driftFactor = p->physics().driftFactor;
    out.speedRange = p->speed().speedRange;
    out.steer = p->control().steer;
    out.fakeyFactor = float(p->control().getFakeyFactor());
    // The board's current velocity is preferred; the stored one stands in while there is no board.
    out.boardVelocity = board_ ? board_->GetLinearVelocity() : p->physics().velocity;
    // The body as the cameras keep out of it: each ragdoll part's capsule where it is now (its
    // axis is the body's y axis, the way the parts are built along their bones).
    out.body.clear();
    if (!ragdoll_)
        return;
    for (int i = 0; i < kRagdollSlotCount; ++i) {
        const nx::NxActor* actor = ragdoll_->getBody(i);
        if (!actor)
            continue;
        const RagdollSlotData& slot = ragdoll_->slot(i);
        const Point3D centre = RiderRagdoll::GetBodyPosition(actor);
        const Matrix4 turn = RiderRagdoll::GetBodyOrientationMatrix(actor);
        // Elements 4 to 6 are the body's y axis in the world. With size.y 0.4 the capsule's ends
        // lie 0.2 either side of the centre.
        const Point3D half = Point3D(turn.m[4], turn.m[5], turn.m[6]) * (0.5f * slot.size.y);
        out.body.push_back(CameraSolid::capsule(centre - half, centre + half, ragdollCapsuleRadius(slot.size)));
    }
}
