// The igloo, the huts, the trunk and the parked helicopter: one model each.

#include "worldentities/StaticModelEntities.h"

#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "mesh/Cal3DObject.h"
#include "terrain/Terrain.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

QB_REGISTER_ENTITY(IgloEntity, "Iglo")
QB_REGISTER_ENTITY(InnuitHutBigEntity, "InnuitHutBig")
QB_REGISTER_ENTITY(InnuitHutsEntity, "InnuitHuts")
QB_REGISTER_ENTITY(StrunkEntity, "Strunk")
QB_REGISTER_ENTITY(StaticHeliEntity, "StaticHeli")

namespace {

constexpr float kHalfTurn = static_cast<float>(M_PI);
// The igloo mesh is modelled at double size.
constexpr float kIgloCollisionScale = 0.5f;
const Point3D kHutHalfBox(10.0f, 10.0f, 10.0f);
const Point3D kHeliHalfBox(5.0f, 5.0f, 5.0f);

void setBox(AbstractEntity& e, const Point3D& half)
{
    entitymath::setBoxAround(e.getBoundingBox(), e.getPosition(), half);
}

} // namespace

// ---- igloo and trunk: on the ground, slope frame ------------------------------------------------

IgloEntity::IgloEntity() : StaticSceneryEntity("IgloEntity", true) {}

void IgloEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "IgloEntity: Init ");
    attach();
    Point3D p = getPosition();
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    setRotation(entitymath::product(getSlopeFrame(terrain_, p), entitymath::euler(0.0f, kHalfTurn, 0.0f)));
    const Matrix4 world = getWorldMatrix();
    Cal3DObject& model = placeModel("cal/iglo.cfg", 0, world, p);
    Matrix4 pose = world;
    swizzleModelMatrix(pose);
    addCollision(pose, model.m_Scale * kIgloCollisionScale, "iglo.obj", "IgloRef");
}

StrunkEntity::StrunkEntity() : StaticSceneryEntity(nullptr, false) {}

void StrunkEntity::Init(const char*, float, float, float)
{
    attach();
    Point3D p = getPosition();
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    const Matrix4 world = getWorldMatrix();
    Cal3DObject& model = placeModel("cal/strunk.cfg", 0, world, p);
    Matrix4 pose = world;
    swizzleModelMatrix(pose);
    // A mesh of its own: the igloo's dome would block the rider beside a trunk. Modelled at
    // double size like the igloo's.
    addCollision(pose, model.m_Scale * kIgloCollisionScale, "strunk.obj", "StrunkRef");
}

// ---- huts: on the ground, upright with the creator's rotation ----------------------------------

InnuitHutBigEntity::InnuitHutBigEntity() : StaticSceneryEntity("InnuitHutBigEntity", true) {}

void InnuitHutBigEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "InnuitHutBigEntity: Init ");
    initHut(" LARGE hut init height: ", "cal/inuhut_large.cfg", "hutbig.obj", "LargehutRef");
    setBox(*this, kHutHalfBox);
}

InnuitHutsEntity::InnuitHutsEntity() : StaticSceneryEntity("InnuitHutsEntity", true) {}

void InnuitHutsEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "InnuitHutsEntity: Init ");
    initHut(" SMALL hut init height: ", "cal/inuhut_small.cfg", "hutsmall.obj", "SmallHutRef");
    setBox(*this, kHutHalfBox);
}

// ---- parked helicopter: where the creator put it ------------------------------------------------

StaticHeliEntity::StaticHeliEntity() : StaticSceneryEntity("StaticHeliEntity", true) {}

void StaticHeliEntity::Init(const char* name, float, float, float)
{
    logMessage(LOG_DEBUG, "StaticHeliEntity: Init ");
    attach();
    // Only game code names the variant: another name is a programming error.
    const std::string variant = name ? name : "";
    if (variant != "staticheli" && variant != "staticheli_ec" && variant != "staticheli_ch")
        QB_ASSERT(0);
    placeModel("cal/" + variant + ".cfg", 0, getWorldMatrix(), getPosition());
    setBox(*this, kHeliHalfBox);
}
