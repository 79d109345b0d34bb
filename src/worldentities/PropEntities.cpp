// The totem, the broken tree and the rock bumper.

#include "worldentities/PropEntities.h"

#include "EntityMath.h"
#include "QuietState.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "mesh/Cal3DObject.h"
#include "physic/PhysicEngine.h"
#include "physic/StaticPhysicModels.h"
#include "terrain/HeightField.h"
#include "terrain/SurfaceDB.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "worldentities/WorldEntityServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>

QB_REGISTER_ENTITY(BrokenTreeEntity, "BrokenTree")
QB_REGISTER_ENTITY(BumperEntity, "Bumper")
QB_REGISTER_ENTITY(TotemEntity, "Totem")

namespace {

// The tree's single state. It overrides collide and inherits the empty operations for the rest; a
// contact is logged here and changes nothing on the rider or the tree.
class BrokenTreeIdleState : public QuietState {
  public:
    BrokenTreeIdleState() : QuietState("idle") {}
    void collide(AbstractEntity* other, const PhysicContactInfo*) override
    {
        // Contacts without an entity are skipped before the name is read. The names are compared
        // as text, since equal names need not share one pointer.
        if (other && std::strcmp(other->getTypeName(), "Rider") == 0) {
            logOutput(LOG_TRACE, "rider sliding treeslide\n");
            std::fflush(stdout);
        }
    }
};

// The totem model's fixed turn about its third axis.
constexpr float kTotemTurn = static_cast<float>(M_PI) - 0.6f;
// Half sizes: the box the totem's chunks are filed under reaches 50 to each side, while the
// entity's own box reaches 2.
const Point3D kTotemChunkHalfBox(50, 5, 50);
const Point3D kTotemHalfBox(2, 5, 2);
const Point3D kBrokenTreeHalfBox(5, 5, 5);
const Point3D kBumperHalfBox(1, 1, 1);
// How far a rock's origin goes below the ground, so that its foot does not show a gap on uneven
// terrain.
constexpr float kRockSink = 0.25f;
constexpr int kRockTerrainGradient = 2; // the cel gradients the terrain itself is shaded with
constexpr int kRockTerrainTexture = 3;

// Grippy and not bouncy: the rider slides along the trunk rather than off it.
nx::NxMaterialDesc barkMaterial()
{
    nx::NxMaterialDesc m;
    m.dynamicFriction = 0.5f;
    m.staticFriction = 1.0f;
    m.restitution = 0.0f;
    return m;
}

} // namespace

// ---- totem ---------------------------------------------------------------------------------------

TotemEntity::TotemEntity() : StaticSceneryEntity("TotemEntity", true)
{
    setRenderOrder(kRenderOrderWorldObject);
    // The states are registered here because Init selects "idle" by name.
    AddState(new QuietState("idle"));
    AddState(new QuietState("taken"));
}

void TotemEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "TotemEntity: Init ");
    setState("idle");
    attach();
    // Not put on the ground: the world file gives its height.
    setPosition(getPosition());
    const Point3D p = getPosition();
    models_.push_back(loadStaticModel("cal/totem.cfg", getName(), 0));
    // The world matrix is read after the position is set, so it carries the final place. The extra
    // turn is pi - 0.6, about 2.54 radians or 146 degrees.
    const Matrix4 m = entitymath::product(entitymath::swizzled(getWorldMatrix()), entitymath::euler(0, 0, kTotemTurn));
    BoundingBox box;
    entitymath::setBoxAround(box, p, kTotemChunkHalfBox);
    sets_.emplace_back(new StaticChunkSet(terrain_));
    sets_.back()->addWithBox(*models_.back(), m, box, StaticChunkSet::Look(), true);
    // Collision gets the same matrix and the loaded model's scale, so the totem is hit where it is
    // drawn. Change one and the other must follow.
    addCollision(m, models_.back()->m_Scale, "totem.obj", "TotemRef");
    entitymath::setBoxAround(getBoundingBox(), p, kTotemHalfBox);
}

// ---- broken tree ---------------------------------------------------------------------------------

BrokenTreeEntity::BrokenTreeEntity() : StaticSceneryEntity("BrokenTreeEntity", true)
{
    AddState(new BrokenTreeIdleState);
}

void BrokenTreeEntity::FrameMove()
{
    // The state can be missing, and then the frame leaves a trace line instead of calling through
    // a null pointer.
    if (getCurrentState())
        getCurrentState()->update();
    else
        logOutput(LOG_TRACE, "BrokenTree FRAME MOVE : NO STATE NO UPDATE\n");
}

void BrokenTreeEntity::Init(const char*, float, float, float)
{
    setState("idle");
    attach();
    Point3D p = getPosition();
    // Unlike the totem, the tree takes its height from the terrain and ignores the one it was
    // created with.
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    const Matrix4 frame = getSlopeFrame(terrain_, p);
    setRotation(frame);
    // getSlopeFrame may move the point it is given, so the position is read back from the entity.
    // Model, collision and bounding box below then all use that one point.
    p = getPosition();
    models_.push_back(loadStaticModel("cal/tree_broken.cfg", getName(), 0));
    // The translation is added before the swizzle, so the axes of the whole transform are
    // exchanged together. This matrix serves both the drawn chunks and the collision pose.
    const Matrix4 m = entitymath::swizzled(entitymath::withTranslation(frame, p));
    sets_.emplace_back(new StaticChunkSet(terrain_));
    sets_.back()->add(*models_.back(), m, p, StaticChunkSet::Look(), true);
    // Without a physics engine the tree is still drawn but has no collision.
    if (physics_) {
        // Static, so the description is built once for all trees and its address stays valid after
        // Init returns.
        static const nx::NxMaterialDesc bark = barkMaterial();
        collision_ = new StaticPhysicModel(this);
        collision_->SetPose(m);
        // The scale comes from the loaded model, so the collision mesh matches the drawn size.
        // Pose, scale and mesh are all set before the engine receives the model.
        collision_->SetScale(models_.back()->m_Scale);
        collision_->SetMesh("brokentree.obj", "BrokenTreeRef", &bark);
        physics_->AddModel(collision_.get());
    }
    entitymath::setBoxAround(getBoundingBox(), p, kBrokenTreeHalfBox);
}

// ---- rock bumper ---------------------------------------------------------------------------------

BumperEntity::BumperEntity()
{
    logOutput(LOG_DEBUG, "BumperEntity: Constructor:%s\n", getName().c_str());
    setCastsShadow(false);
}

BumperEntity::~BumperEntity()
{
    // The chunk set was filled from model_, so it goes first, while the mesh still exists. The
    // physics model then leaves the engine before bump_ gives up its reference.
    set_.reset();
    if (bump_ && physics_)
        physics_->RemoveModel(bump_.get());
    bump_ = nullptr;
}

// One entity places the rocks for the whole map: it walks the height field and puts a rock on each
// vertex whose surface flags carry kPlacement. The entity's own position has no part in where they
// stand.
void BumperEntity::Init(const char*, float, float, float)
{
    physics_ = worldEntityServices().physics();
    Terrain* terrain = worldEntityServices().terrain();
    Effect* rockEffect = fx::Get("Rock");

    model_ = new Cal3DObject("rock");
    model_->Load(false, 1.0f);
    model_->m_EntityName = getName();
    for (int slot = 0; slot < Cal3DObject::kSlotsPerSet; ++slot)
        model_->AssignMaterialSet(slot, 0);
    model_->BlendCycle(0, 1.0f, 0.0f);
    logOutput(LOG_DEBUG, "Scale = %f\n", model_->m_Scale);

    // Built after Load because it needs the model's scale. It joins the engine still empty, and
    // the loop below adds one bump for each rock.
    bump_ = new BumpPhysicModel(this, model_->m_Scale);
    if (physics_)
        physics_->AddModel(bump_.get());

    set_.reset(new StaticChunkSet(terrain));
    const HeightField* field = terrain ? terrain->getHeightField() : nullptr;
    const SurfaceDB* surface = terrain ? terrain->getSurfaceDB() : nullptr;
    // The same x and z index both maps, so their sizes must agree. A 256 x 256 surface over a 512
    // x 512 field places no rocks at all, and the same goes for a missing map.
    if (field && surface && surface->width() == field->getWidth() && surface->height() == field->getHeight()) {
        const Matrix4 halfTurn = entitymath::euler(0.0f, static_cast<float>(M_PI), 0.0f);
        // One block of parameters is shared by all rocks. Shade and texture are set once, weights
        // and normal are overwritten for each rock, so the values belong to a given rock only
        // until the next one is prepared.
        EffectParams params;
        params.Set(EffectSlot::kRockShade, terrain->getCelGradientTexture(kRockTerrainGradient));
        params.Set(EffectSlot::kRockTexture, terrain->getCelGradientTexture(kRockTerrainTexture));
        for (unsigned z = 0; z < field->getHeight(); ++z)
            for (unsigned x = 0; x < field->getWidth(); ++x) {
                if (!surface->testFlags(x, z, SurfaceDB::kPlacement))
                    continue;
                const float h = field->getHeightAt(x, z);
                Point3D n;
                field->getNormal(x, z, n);
                float wx = 0, wz = 0;
                // Height and normal are read by grid index, but the rock and the material weights
                // need world coordinates.
                terrain->gridToWorld(static_cast<int>(x), static_cast<int>(z), wx, wz);
                Point3D ground(wx, h, wz);
                // Kept apart from ground, which getSlopeFrame may change. At height 10 the rock's
                // origin lies at 9.75.
                const Point3D rock(wx, h - kRockSink, wz);
                const Matrix4 frame =
                    entitymath::withTranslation(entitymath::product(getSlopeFrame(terrain, ground), halfTurn), rock);
                // The zeros are what the effect gets if the terrain fills in no weights.
                float weights[2] = {0, 0};
                terrain->getMaterialWeights(wx, wz, weights);
                params.Set(EffectSlot::kRockWeights, Point3D(weights[0], weights[1], 0.0f));
                params.Set(EffectSlot::kRockNormal, n);
                StaticChunkSet::Look look;
                look.effect = rockEffect;
                look.params = &params;
                set_->add(*model_, frame, rock, look);
                // The bump takes the very frame the rock is drawn with, sunk height included, so
                // the two coincide.
                bump_->AddBump(frame);
                ++rocks_;
            }
    }
    // This box surrounds the entity's own point, not the rocks spread over the map.
    entitymath::setBoxAround(getBoundingBox(), getPosition(), kBumperHalfBox);
}
