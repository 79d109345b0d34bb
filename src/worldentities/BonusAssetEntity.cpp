// The hidden equipment and its two states.

#include "worldentities/BonusAssetEntity.h"

#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "mesh/Cal3DObject.h"
#include "physic/PhysicEngine.h"
#include "physic/TriggerPhysicModels.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"
#include "utils/Random.h"
#include "worldentities/WorldEntityServices.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

// Puts a spinning pickup on the terrain and lets a rider take it. Init seats the entity, loads its
// model and registers a trigger with the physics engine. FrameMove then runs the current state,
// but only while the entity is in the view frustum. The idle state shows the model; a trigger from
// an entity of type "Rider" switches to the taken state, which hides it, and posts a message when
// there is an item to give. The states reach Render through the shown flag they set on the entity.
QB_REGISTER_ENTITY(BonusAssetEntity, "BonusAssetEntity")

namespace {

constexpr float kAbove = 1.0f;
constexpr float kHalfBox = 1.0f;
constexpr int kAnyMeshSet = 1000; // the model's materials before the category is shown
constexpr float kMarkerAlpha = 0.1f;
// Spin rates: radians per millisecond of the window system's clock.
constexpr float kIdleSpinPerMs = 0.5f / 500.0f;
constexpr float kTakenSpinPerMs = 0.5f / 100.0f;

// Both states turn the owner about the vertical axis by the millisecond clock.
class SpinState : public EntityState {
  public:
    SpinState(const char* name, BonusAssetEntity* owner, float perMs) : EntityState(name), owner_(owner), perMs_(perMs)
    {
    }
    // Entering takes a fresh time stamp, so the first update turns by the time since entry and not
    // by the time since the previous state's last update.
    void enter() override
    {
        lastTime_ = worldEntityServices().milliseconds();
        // The spin is the turn about the vertical axis: getEulerNASA's heading, fromEuler's middle
        // angle.
        getEulerNASA(owner_->getRotation(), spin_, attitude_, bank_);
    }
    void update() override
    {
        // The difference is unsigned, so it stays right when the clock wraps: from 0xFFFFFFF0 to
        // 0x10 is 32 ms. Frames without an update are made up in one step, for example 3000 ms out
        // of view add 3 radians in the idle state.
        const uint32_t now = worldEntityServices().milliseconds();
        spin_ += static_cast<float>(now - lastTime_) * perMs_;
        owner_->setRotation(entitymath::euler(bank_, spin_, attitude_));
        lastTime_ = now;
    }
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}

  protected:
    BonusAssetEntity* owner_;
    float perMs_;
    uint32_t lastTime_ = 0;
    float spin_ = 0.0f, attitude_ = 0.0f, bank_ = 0.0f;
};

class BonusAssetIdleState : public SpinState {
  public:
    explicit BonusAssetIdleState(BonusAssetEntity* owner) : SpinState("idle", owner, kIdleSpinPerMs) {}
    void enter() override
    {
        SpinState::enter();
        // Every asset starts at another angle.
        spin_ = spin_ * static_cast<float>(qb::rand()) / 32767.0f;
    }
    void update() override
    {
        SpinState::update();
        owner_->setModelShown(true);
    }
    void trigger(AbstractEntity* other, const PhysicTriggerInfo*, int) override
    {
        if (!other || std::strcmp(other->getTypeName(), "Rider") != 0)
            return;
        // At once: the further reports of this contact reach the taken state, which ignores them.
        owner_->setState("taken");
        // The state has already changed here, so an asset that gives nothing still disappears when
        // touched; it just posts no message.
        if (!owner_->givesItem())
            return;
        WorldEntityServices& services = worldEntityServices();
        BonusRider rider;
        services.bonusRider(other, rider);
        services.postMessage(
            new BonusAssetTriggered(rider.name, owner_->getName(), owner_->getCategory(), owner_->getItem()));
    }
};

// Inherits the empty trigger of SpinState, which is what keeps one asset from being given twice.
class BonusAssetTakenState : public SpinState {
  public:
    explicit BonusAssetTakenState(BonusAssetEntity* owner) : SpinState("taken", owner, kTakenSpinPerMs) {}
    void enter() override
    {
        SpinState::enter();
        owner_->setModelShown(false);
    }
    void update() override
    {
        owner_->setModelShown(false);
        SpinState::update();
    }
};

} // namespace

BonusAssetEntity::BonusAssetEntity()
{
    logOutput(LOG_DEBUG, "BonusAssetEntity: Constructor:%s\n", getName().c_str());
    setCastsShadow(false);
    setRenderOrder(kRenderOrderWorldObject);
    // The states are looked up by the names they pass to their base, so "idle" and "taken" must
    // match the strings given to setState.
    AddState(new BonusAssetIdleState(this));
    AddState(new BonusAssetTakenState(this));
}

BonusAssetEntity::~BonusAssetEntity()
{
    logMessage(LOG_DEBUG, "BonusAssetEntity: Destructor %s", getName().c_str());
    // The engine was handed a raw pointer, so the model is taken out before physicModel_ lets go
    // of it.
    if (physicModel_ && physics_)
        physics_->RemoveModel(physicModel_.get());
}

void BonusAssetEntity::setAssetKind(int kind)
{
    if (kind < 0 || kind >= kCategories) {
        // The category picks a mesh set and is saved into the rider configuration: a world file
        // naming another one must not reach either.
        logMessage(&LOG_ERROR, "BonusAssetEntity: %s has the category %d outside 0..%d; it gives nothing",
                   getName().c_str(), kind, kCategories - 1);
        // The earlier category_ stays untouched, since FrameMove goes on using it as a material
        // set.
        categoryValid_ = false;
        return;
    }
    category_ = kind;
    categoryValid_ = true;
}

void BonusAssetEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "BonusAssetEntity: Init ");
    setState("idle");
    WorldEntityServices& services = worldEntityServices();
    terrain_ = services.terrain();
    physics_ = services.physics();
    Point3D p = getPosition();
    // Zero is the ground height when there is no terrain. With ground at 12.5 the asset ends up at
    // 13.5.
    p.y = 0.0f;
    if (terrain_)
        terrain_->getHeight(p.x, p.z, p.y);
    p.y += kAbove;
    setPosition(p);
    setRotation(Matrix4());

    // Its own model, not the cached one: the category's mesh set is this asset's.
    model_ = new Cal3DObject("bonus");
    model_->Load(false, 1.0f);
    model_->m_EntityName = getName();
    for (int slot = 0; slot < Cal3DObject::kSlotsPerSet; ++slot)
        model_->AssignMaterialSet(slot, kAnyMeshSet);
    model_->UpdateMaterials();

    physicModel_ = new BonusPhysicModel(this, 1);
    // Must follow setPosition and setRotation above, because the trigger takes its place from the
    // world matrix.
    physicModel_->SetPose(getWorldMatrix());
    if (physics_)
        physics_->AddModel(physicModel_.get());
    entitymath::setBoxAround(getBoundingBox(), getPosition(), Point3D(kHalfBox, kHalfBox, kHalfBox));
}

void BonusAssetEntity::FrameMove()
{
    QB_PROFILE("BonusAssetEntity_FrameMove");
    if (!inFrustum())
        return;
    WorldEntityServices& services = worldEntityServices();
    editorMode_ = services.gameStateName() == "Editor";
    // Assigned on each visible frame, so a category set after Init shows up without reloading the
    // model.
    if (model_)
        model_->AssignMaterialSet(0, category_);
    updateCurrentState();
    if (model_) {
        model_->StopAnimations(0.0f);
        const Matrix4 identity;
        model_->Update(identity.element(0));
    }
    // Refreshed for the destructor, which removes the trigger from this engine.
    physics_ = services.physics();
}

void BonusAssetEntity::Render()
{
    QB_PROFILE("BonusAssetEntity_Render");
    // The marker does not depend on modelShown_, so a taken asset can still be found in the
    // editor. Its vertex is the local origin, so the entity's transform must already be in the
    // model-view matrix.
    if (editorMode_) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        if (markerColour_ == kMarkerGreen)
            glColor4f(0.0f, 1.0f, 0.0f, kMarkerAlpha);
        else if (markerColour_ == kMarkerBlue)
            glColor4f(0.0f, 0.0f, 1.0f, kMarkerAlpha);
        else
            glColor4f(1.0f, 0.0f, 0.0f, kMarkerAlpha);
        glPointSize(markerSize_);
        glBegin(GL_POINTS);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glEnd();
        // The current colour is global GL state; white keeps the marker's tint off whatever is
        // drawn next.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (modelShown_ && model_ && getRenderMode() == kRenderModeNormal)
        model_->Render(Cal3DObject::RenderUnculled);
}
