// The bonus trail and its idle state.

#include "worldentities/BonusEntity.h"

#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "gfx/GeoChunk.h"
#include "mesh/Cal3DObject.h"
#include "net/AdSpotManager.h"
#include "physic/PhysicEngine.h"
#include "physic/SnowSpray.h"
#include "physic/TriggerPhysicModels.h"
#include "rider/RiderSpeedParams.h"
#include "services/ResourceEngine.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"
#include "worldentities/WorldEntityServices.h"

#include <cstdio>
#include <cstring>

// Lays a trail of icons down the slope from the entity, each with its own render chunks and
// trigger sphere. Init picks the sponsored or plain look and builds both. FrameMove keeps the
// spheres in the physics scene while the eye is near, lets the idle state turn the entity, then
// passes that turn on to the chunks of the icons not yet taken. A rider's contact reaches the
// state's trigger, which finds the icon, removes its chunks, credits the rider and throws up snow.
// The state and the entity each keep their own record of taken icons.
QB_REGISTER_ENTITY(BonusEntity, "Bonus")

namespace {

constexpr float kIconSpacing = 3.0f;
constexpr float kSponsorLift = 0.25f; // above the snow
// Added to the sponsor lift, so plain icons float 1.25 above the snow.
constexpr float kPlainExtraLift = 1.0f;
constexpr float kSteepestSpacing = 1.0f;
// 0.002 radians per millisecond: a 16 ms frame turns the icons by 0.032, and a full turn takes
// about 3.14 seconds.
constexpr float kSpinPerMs = 1.0f / 500.0f;
constexpr float kFullTurn = 6.2831854820251465f;
constexpr float kEntityHalfBox = 10.0f;
constexpr float kPlacedAbove = 1.0f;
// The snow puff at the rider.
constexpr int kSprayCount = 10;
constexpr float kSpraySize = 0.1f;
constexpr float kSpraySpeed = 10.0f;
constexpr int kSpraySponsor = 1;
constexpr int kSprayPlain = 2;

float groundAt(const Terrain* terrain, float x, float z)
{
    // Stays 0 when there is no terrain, so callers need no check of their own.
    float h = 0.0f;
    if (terrain)
        terrain->getHeight(x, z, h);
    return h;
}

class BonusIdleState : public EntityState {
  public:
    explicit BonusIdleState(BonusEntity* owner) : EntityState("idle"), owner_(owner) {}

    void enter() override
    {
        // The spin is the turn about the vertical axis: getEulerNASA's heading, fromEuler's middle
        // angle.
        getEulerNASA(owner_->getRotation(), spin_, attitude_, bank_);
        // Entering the state makes all icons collectable again here; the entity's taken_ is
        // cleared separately at the end of Init. Both have to be reset for a trail to start
        // afresh.
        for (unsigned char& c : collected_)
            c = 0;
    }
    void update() override
    {
        // Uses the frame interval and not the clock, so time spent out of view or out of range is
        // not made up later.
        spin_ += static_cast<float>(worldEntityServices().updateIntervalMs()) * kSpinPerMs;
        // Keeps the angle below one turn. The overshoot is dropped: 6.30 becomes 0, a jump of
        // about 0.02 radians.
        if (spin_ >= kFullTurn)
            spin_ = 0.0f;
        owner_->setRotation(entitymath::euler(bank_, spin_, attitude_));
    }
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity* other, const PhysicTriggerInfo* report, int icon) override;
    void exit() override {}

  private:
    BonusEntity* owner_;
    float spin_ = 0.0f, attitude_ = 0.0f, bank_ = 0.0f;
    unsigned char collected_[BonusEntity::kIcons] = {0, 0, 0, 0, 0};
};

void BonusIdleState::trigger(AbstractEntity* other, const PhysicTriggerInfo* report, int icon)
{
    if (!other || std::strcmp(other->getTypeName(), "Rider") != 0)
        return;
    // The physics layer also forwards every report with icon 0; the sphere that reported names
    // the icon, so those repeats land on the icon already taken.
    const int i = owner_->iconOf(report, icon);
    // The sphere of a taken icon stays in the physics scene and may report again; this test makes
    // the rest of the method run once per icon.
    if (i < 0 || collected_[i])
        return;
    owner_->takeIcon(i);
    collected_[i] = 1;

    WorldEntityServices& services = worldEntityServices();
    BonusRider rider;
    // Set beforehand so that the snow puff has a place even when bonusRider returns false.
    rider.position = other->getPosition();
    if (services.bonusRider(other, rider)) {
        if (rider.counters)
            rider.counters->collect();
        services.addGlobalBonus(rider.name);
    }
    int screenW = 0, screenH = 0;
    services.screenSize(screenW, screenH);
    // One pickup forces an impression on each spot of the trail, whichever icon was taken. On a
    // plain trail Init adds no spots, so the loop only logs.
    for (int s = 0; s < BonusEntity::kIcons; ++s) {
        if (AdSpot* spot = owner_->getSpot(s)) {
            spot->forceImpression(1, screenW, screenH, 0);
            logOutput(LOG_DEBUG, "force BONI %d Impression!!\n", i);
        } else {
            logOutput(LOG_DEBUG, "force BONI %d failed ;( \n", i);
        }
        std::fflush(stdout);
    }
    logOutput(LOG_DEBUG, "particle BONI:  %d\n", i);
    std::fflush(stdout);

    SnowSprayRequest spray;
    spray.count = kSprayCount;
    spray.size = kSpraySize;
    spray.spread = kSpraySpeed;
    spray.position = rider.position;
    // The rider's velocity is the base, so the upward puff travels along with the board.
    spray.baseVelocity = rider.boardVelocity;
    spray.direction = Point3D(0.0f, 1.0f, 0.0f);
    spray.firstEmitter = true;
    spray.value = owner_->getIconKind() == BonusEntity::kIconKindSponsor ? kSpraySponsor : kSprayPlain;
    emitSnowSpray(spray);
}

} // namespace

BonusEntity::BonusEntity()
{
    logOutput(LOG_DEBUG, "BonusEntity: Constructor:%s\n", getName().c_str());
    setCastsShadow(false);
    setRenderOrder(kRenderOrderWorldObject);
    AddState(new BonusIdleState(this));
}

BonusEntity::~BonusEntity()
{
    logMessage(LOG_DEBUG, "BonusEntity: Destructor %s", getName().c_str());
    for (int i = 0; i < kIcons; ++i) {
        // The manager is told while the spot is still referenced here; a spot without a manager
        // needs no removal.
        if (spots_[i] && spots_[i]->getManager())
            spots_[i]->getManager()->removeSpot(spots_[i].get());
        // spheresInScene_ mirrors what FrameMove did, so spheres that are not in the scene are not
        // removed a second time.
        if (triggers_[i] && spheresInScene_ && physics_)
            physics_->RemoveModel(triggers_[i].get());
    }
    for (auto& set : iconChunks_)
        set.reset();
}

// Checks the parameters without storing them: Init sets the pattern and the icon kind by itself.
void BonusEntity::readCreationParams()
{
    EntityParams* params = getCreationParams();
    if (!params)
        return;
    for (const char* key : {"type", "pattern"}) {
        auto it = params->find(key);
        // The pointer form of any_cast returns null on another type where the reference form would
        // throw, so a bad parameter is logged and Init goes on.
        if (it != params->end() && !std::any_cast<int>(&it->second))
            logMessage(&LOG_ERROR, "BonusEntity: creation parameter \"%s\" of %s is no integer; ignored", key,
                       getName().c_str());
    }
}

void BonusEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "BonusEntity: Init ");
    setState("idle");
    readCreationParams();
    WorldEntityServices& services = worldEntityServices();
    physics_ = services.physics();
    AdSpotManager* adverts = services.adverts();
    // Without an advert manager or without content the trail falls back to plain icons and spots_
    // stays unfilled.
    const bool sponsored = adverts && adverts->hasContent(kAdZone, kAdMediaCode, "0");
    iconKind_ = sponsored ? kIconKindSponsor : kIconKindPlain;
    pattern_ = kPatternTrail;
    if (sponsored)
        for (RefPtr<AdSpot>& spot : spots_) {
            spot = adverts->addInfoSpot(kAdCellId, kAdMediaCode, kAdZone);
            if (spot) {
                spot->tracked = false;
                spot->width = 1.0f;
                spot->height = 1.0f;
            }
        }

    terrain_ = services.terrain();
    Point3D p = getPosition();
    p.y = groundAt(terrain_, p.x, p.z) + kPlacedAbove;
    setPosition(p);
    setRotation(Matrix4());

    model_ = ResourceEngine::instance()->get<Cal3DObject>(sponsored ? "cal/adicon_o.cfg" : "cal/icon.cfg");
    for (int slot = 0; slot < Cal3DObject::kSlotsPerSet; ++slot)
        model_->AssignMaterialSet(slot, 0);
    model_->UpdateMaterials();

    // Needs the position and iconKind_ set above, since the trail starts at the one and takes its
    // lift from the other.
    layoutIcons();
    const Point3D facing = Point3D(getWorldMatrix().m[0], getWorldMatrix().m[1], getWorldMatrix().m[2]).unit();
    for (int i = 0; i < kIcons; ++i) {
        const Point3D& q = iconPositions_[i];
        const Matrix4 m = iconMatrix(q);
        iconChunks_[i].reset(new StaticChunkSet(terrain_));
        iconChunks_[i]->add(*model_, m, q, StaticChunkSet::Look(), true);
        triggers_[i] = new BonusPhysicModel(this, 1);
        triggers_[i]->SetPose(m);
        // The spheres are only posed and tagged here. FrameMove adds them to the physics scene
        // once the eye is in range.
        triggers_[i]->triggerTag_ = i;
        if (spots_[i]) {
            spots_[i]->position = q;
            spots_[i]->facing = facing;
        }
    }
    entitymath::setBoxAround(getBoundingBox(), getPosition(), Point3D(kEntityHalfBox, kEntityHalfBox, kEntityHalfBox));
    for (unsigned char& t : taken_)
        t = 0;
}

// Walks the trail icon by icon: each step starts at the previous icon and asks for the steepest
// direction there, so the row bends with the slope.
void BonusEntity::layoutIcons()
{
    Point3D q = getPosition();
    const float lift = iconKind_ == kIconKindSponsor ? kSponsorLift : kSponsorLift + kPlainExtraLift;
    for (Point3D& icon : iconPositions_) {
        const Point3D d = queryMostSteepestDirection(terrain_, q, kSteepestSpacing).unit();
        // The step is 3 along the direction, whose height part is then replaced by the ground
        // height. A direction of (0.8, -0.6, 0) thus moves the icon 2.4 sideways, not 3.
        q = q + d * kIconSpacing;
        q.y = groundAt(terrain_, q.x, q.z) + lift;
        icon = q;
    }
}

Matrix4 BonusEntity::iconMatrix(const Point3D& q)
{
    // The entity's rotation with the icon's place: turning the one entity turns the whole row,
    // each icon about its own axis.
    const Matrix4 m = entitymath::withTranslation(getWorldMatrix(), q);
    return iconKind_ == kIconKindSponsor ? entitymath::swizzled(m) : m;
}

void BonusEntity::FrameMove()
{
    QB_PROFILE("BonusEntity_FrameMove");
    if (!inFrustum())
        return;
    WorldEntityServices& services = worldEntityServices();
    Point3D eye;
    // Compares squared lengths, which needs no root. When no eye position is available the trail
    // counts as far away.
    const bool near = services.eyePosition(eye) && (eye - getPosition()).magsquared() <= kSphereRange * kSphereRange;
    // Far away the spheres leave the scene and the method returns early, so the icons also stop
    // turning. The flag makes each change happen once and not on each frame.
    if (!near) {
        if (spheresInScene_ && physics_)
            for (RefPtr<BonusPhysicModel>& t : triggers_)
                physics_->RemoveModel(t.get());
        spheresInScene_ = false;
        return;
    }
    if (!spheresInScene_ && physics_) {
        for (RefPtr<BonusPhysicModel>& t : triggers_)
            physics_->AddModel(t.get());
        spheresInScene_ = true;
    }
    // The state must run before the matrices are built below, or the chunks would show the
    // previous frame's turn.
    updateCurrentState();
    layoutIcons();
    for (int i = 0; i < kIcons; ++i) {
        if (taken_[i])
            continue; // its chunks left the map when it was taken
        const Matrix4 m = iconMatrix(iconPositions_[i]);
        for (const RefPtr<GeoChunk>& chunk : iconChunks_[i]->chunks())
            chunk->SetWorldMatrix(m);
    }
}

void BonusEntity::takeIcon(int i)
{
    // Guards the index and makes a second call for the same icon harmless.
    if (i < 0 || i >= kIcons || taken_[i])
        return;
    taken_[i] = 1;
    // Out of the map rather than moved to the origin: the map files a chunk by its box, which
    // would stay in the old cell and show the icon at the origin whenever that cell is drawn.
    if (iconChunks_[i])
        iconChunks_[i]->clear();
}

int BonusEntity::iconOf(const PhysicTriggerInfo* report, int icon) const
{
    // A report without its own shape leaves just the passed number, used if it is in range. With a
    // shape the sphere decides: sphere 3 reported with icon 0 gives 3, and a shape that is not one
    // of the trail's gives -1.
    if (!report || !report->own)
        return icon >= 0 && icon < kIcons ? icon : -1;
    for (int i = 0; i < kIcons; ++i)
        if (triggers_[i] && report->own->model == triggers_[i].get())
            return i;
    return -1;
}
