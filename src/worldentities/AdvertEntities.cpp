// The billboard, banner, tower, pennant and the advert flag.

#include "worldentities/AdvertEntities.h"

#include "EntityMath.h"
#include "QuietState.h"
#include "entity/EntityFactory.h"
#include "mesh/Cal3DObject.h"
#include "net/AdSpotManager.h"
#include "physic/PhysicEngine.h"
#include "physic/StaticPhysicModels.h"
#include "services/ResourceEngine.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "worldentities/WorldEntityServices.h"

#include <cstdio>

QB_REGISTER_ENTITY(AdBanner41Entity, "AdBanner41")
QB_REGISTER_ENTITY(AdvertBannerEntity, "AdvertBanner")
QB_REGISTER_ENTITY(AdvertFlagEntity, "AdvertFlag")
QB_REGISTER_ENTITY(AdvertTowerEntity, "AdvertTower")
QB_REGISTER_ENTITY(AdvertWimplEntity, "AdvertWimpl")

namespace {

// Depths subtracted from the ground height in placeOnTerrain: on ground at 12.0 a standing object
// sits at 11.99 and the flag at 11.8.
constexpr float kStandingSink = 0.01f;
constexpr float kFlagSink = 0.2f;
const Point3D kFlagHalfBox(5.0f, 5.0f, 5.0f);

} // namespace

// ---- shared -----------------------------------------------------------------------------------------

AdvertEntity::AdvertEntity(const Kind& kind) : kind_(kind)
{
    logOutput(LOG_DEBUG, "%s: Constructor:%s\n", kind_.className, getName().c_str());
    setRenderOrder(kRenderOrderWorldObject);
    setCastsShadow(false);
}

AdvertEntity::~AdvertEntity()
{
    logMessage(LOG_DEBUG, "%s: Destructor %s", kind_.className, getName().c_str());
    // The physics engine was given a bare pointer, so the model is withdrawn before its reference
    // is dropped. The null tests cover an entity destroyed before Init and one that ran without
    // physics.
    if (collision_ && physics_)
        physics_->RemoveModel(collision_.get());
    if (spot_ && spot_->getManager())
        spot_->getManager()->removeSpot(spot_.get());
    spot_ = nullptr;
    model_ = nullptr;
}

void AdvertEntity::Render()
{
    // Nothing is drawn until Init has loaded the model.
    if (model_)
        model_->Render(Cal3DObject::RenderCulled);
}

// Comes first in Init, since placement, collision and the destructor use the pointers stored here.
// Either may be null, and the users test for that.
void AdvertEntity::attach()
{
    logMessage(LOG_DEBUG, "%s: Init ", kind_.className);
    physics_ = worldEntityServices().physics();
    terrain_ = worldEntityServices().terrain();
}

// Changes only the height; x and z stay. Without a terrain h remains 0, so the object ends up at
// minus its sink, for example -0.01.
void AdvertEntity::placeOnTerrain()
{
    Point3D p = getPosition();
    float h = 0.0f;
    if (terrain_)
        terrain_->getHeight(p.x, p.z, h);
    p.y = h - kind_.sink;
    setPosition(p);
}

void AdvertEntity::loadModel(const char* file)
{
    model_ = ResourceEngine::instance()->get<Cal3DObject>(file);
    model_->m_EntityName = getName();
}

// Needs loadModel first, because the scale is read from the model. Without physics the collision
// model is still built but handed to nobody.
void AdvertEntity::addCollision(const Matrix4& pose)
{
    collision_ = new StaticPhysicModel(this);
    collision_->SetPose(pose);
    collision_->SetScale(model_->m_Scale);
    collision_->SetMesh(kind_.mesh, kind_.actor, nullptr);
    if (physics_)
        physics_->AddModel(collision_.get());
}

Matrix4 AdvertEntity::collisionPose()
{
    return entitymath::swizzled(getWorldMatrix());
}

// The pose is taken after placeOnTerrain, so that the collision shape stands at the ground height
// and not where the entity was created.
void AdvertEntity::initPlain()
{
    attach();
    placeOnTerrain();
    const Matrix4 pose = collisionPose();
    loadModel(kind_.model);
    addCollision(pose);
}

// ---- the four plain ones ----------------------------------------------------------------------------

namespace {
// Each kind gives the class name for the log, the model configuration, the collision mesh, the
// actor in it and the sink depth.
const AdvertEntity::Kind kBillboard{"AdBanner41Entity", "cal/banner4.cfg", "adboard4.obj", "AdRef", kStandingSink};
const AdvertEntity::Kind kBanner{"AdvertBannerEntity", "cal/adbanner.cfg", "adbanner.obj", "adbannerref",
                                 kStandingSink};
const AdvertEntity::Kind kTower{"AdvertTowerEntity", "cal/adtower.cfg", "tower.obj", "towerref", kStandingSink};
const AdvertEntity::Kind kPennant{"AdvertWimplEntity", "cal/miniflag.cfg", "miniflag.obj", "wimpelref", kStandingSink};
// The flag's model depends on the content; the kind names the one without.
const AdvertEntity::Kind kFlag{"AdvertFlagEntity", "cal/adflagmm.cfg", "flag.obj", "flagref", kFlagSink};
} // namespace

AdBanner41Entity::AdBanner41Entity() : AdvertEntity(kBillboard)
{
    // Added in the constructor because Init selects the state by this name.
    AddState(new QuietState("idle"));
}

void AdBanner41Entity::Init(const char*, float, float, float)
{
    attach();
    setState("idle");
    placeOnTerrain();
    const Matrix4 pose = collisionPose();
    loadModel(kind_.model);
    addCollision(pose);
}

// The billboard's shape is turned by -90 degrees through the second Euler angle relative to its
// world matrix, where the base version passes the swizzled world matrix.
Matrix4 AdBanner41Entity::collisionPose()
{
    return entitymath::product(getWorldMatrix(), entitymath::euler(0.0f, static_cast<float>(-M_PI / 2.0), 0.0f));
}

AdvertBannerEntity::AdvertBannerEntity() : AdvertEntity(kBanner) {}
AdvertTowerEntity::AdvertTowerEntity() : AdvertEntity(kTower) {}
AdvertWimplEntity::AdvertWimplEntity() : AdvertEntity(kPennant) {}

// ---- the flag ---------------------------------------------------------------------------------------

AdvertFlagEntity::AdvertFlagEntity() : AdvertEntity(kFlag) {}

void AdvertFlagEntity::Init(const char*, float, float, float)
{
    attach();
    placeOnTerrain();
    const Matrix4 pose = collisionPose();
    WorldEntityServices& services = worldEntityServices();
    AdSpotManager* adverts = services.adverts();
    // The manager is tested before it is asked, so having none counts as no content: the flag then
    // gets its plain model and no spot.
    const bool hasContent = adverts && adverts->hasContent(kAdZone, kAdMediaCode, "0");
    // The spot first: it is named after the cloth texture of the content-ready model, so that
    // the model's texture loads as the advert instead of the file.
    if (hasContent)
        spot_ = adverts->addSpot(services.mediaDir() + kClothTexture, kAdCellId, kAdMediaCode, kAdZone);
    loadModel(hasContent ? "cal/adflagmm_o.cfg" : kind_.model);
    addCollision(pose);
    // Filled in only now, although the spot was created before the model. It needs the position
    // that placeOnTerrain settled, raised by kSpotAbove to lie above the flag's foot.
    if (spot_) {
        spot_->width = kSpotWidth;
        spot_->height = kSpotHeight;
        spot_->position = getPosition() + Point3D(0.0f, kSpotAbove, 0.0f);
        const Matrix4& w = getWorldMatrix();
        // The first three elements are the flag's local x axis in the world, so the spot faces
        // against it: an unrotated flag gives (-1, 0, 0). unit() removes any scale the matrix
        // carries.
        spot_->facing = Point3D(-w.m[0], -w.m[1], -w.m[2]).unit();
    }
    // Scene3D updates the frustum flag only for boxes whose max is not below min, so the flag
    // needs a proper box to be culled and shown correctly.
    entitymath::setBoxAround(getBoundingBox(), getPosition(), kFlagHalfBox);
}

// Repeats the placement on each update, so the flag follows the ground when the terrain height
// under it changes after Init.
void AdvertFlagEntity::FrameMove()
{
    placeOnTerrain();
}
