// The camps: several models around the entity's ground point, each standing on the ground under
// its own offset point (never tilted), filed in the terrain's geometry map without collision.

#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "mesh/Cal3DObject.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "worldentities/StaticModelEntities.h"

#include <cstdio>
#include <iterator>

QB_REGISTER_ENTITY(HeliBaseEntity, "HeliBase")
QB_REGISTER_ENTITY(MilitaryBaseEntity, "MilitaryBase")
QB_REGISTER_ENTITY(ScienceBaseEntity, "ScienceBase")
QB_REGISTER_ENTITY(UfoBaseEntity, "UfoBase")

namespace {

// Marks a part that keeps the model's own heading; buildCamp compares against exactly this value.
constexpr float kNoYaw = 0.0f;
// The two turns are 60 and 90 degrees, a sixth and a quarter of a full circle.
constexpr float kSixth = 1.0471976f; // pi / 3
constexpr float kQuarter = 1.5708f;  // pi / 2

using CampPart = StaticSceneryEntity::CampPart;

// A row holds the model file, the log text, the offset from the camp's centre, the height above
// the ground and the yaw. The log text does not choose the model: the row labelled akhut2 loads a
// gun. The first row is the centre piece, and buildCamp logs it differently, so the order matters.
const CampPart kMilitary[] = {
    {"cal/mil_landing.cfg", " mainbase init height: ", 0, 0, 1.0f, kNoYaw},
    {"cal/mil_base.cfg", " mil_base init height: ", 10, 10, 0.0f, kNoYaw},
    {"cal/mil_tents.cfg", " cargo init height: ", 25, 12, 0.25f, kNoYaw},
    {"cal/mil_tents.cfg", " akhut1 init height: ", -10, -10, 0.25f, -kSixth},
    {"cal/mil_gun.cfg", " akhut2 init height: ", -20, -10, 0.0f, kSixth},
    {"cal/mil_gun.cfg", " snowmobile init height: ", -5, -5, 0.0f, kSixth},
};

const CampPart kScience[] = {
    {"cal/science_helipad.cfg", " science mainbase init height: ", 0, 0, 0.5f, kNoYaw},
    {"cal/science_satdish.cfg", " science satdish init height: ", 10, 10, 0.0f, kNoYaw},
    {"cal/science_base.cfg", " science dome init height: ", 20, -10, -0.5f, kNoYaw},
    {"cal/drillcont.cfg", " drillbase init height: ", -4, -16, 0.25f, kNoYaw},
    {"cal/drillbase.cfg", " science cargo init height: ", 14, -26, 0.0f, kNoYaw},
    {"cal/snowmobile.cfg", " science snowmobile init height: ", 4, -6, 0.0f, kSixth},
};

// The helicopter base's lines name the fuel tanks "cargo" and the cargo container "tank".
const CampPart kHeliBase[] = {
    {"cal/helibase_mini.cfg", " mainbase init height: ", 0, 0, 0.5f, kNoYaw},
    {"cal/helibase_sat.cfg", " satdish init height: ", 10, 10, 0.0f, kNoYaw},
    {"cal/tanks.cfg", " cargo init height: ", 0, 16, 0.0f, kNoYaw},
    {"cal/akhut.cfg", " akhut1 init height: ", -10, -10, 0.0f, -kSixth},
    {"cal/akhut2.cfg", " akhut2 init height: ", 0, -15, 0.0f, -kSixth},
    {"cal/snowmobile.cfg", " snowmobile init height: ", 4, -6, 0.0f, kSixth},
    {"cal/helibase_cargo.cfg", " tank init height: ", 15, 5, 0.0f, -kQuarter},
};

// Half sizes of the one box each camp gets around its centre. A part moved further out in a table
// must still fit: the science camp's farthest offset is 26, within its 40.
const Point3D kMilitaryHalfBox(50, 10, 50);
const Point3D kScienceHalfBox(40, 10, 40);
const Point3D kHeliBaseHalfBox(30, 10, 30);
const Point3D kUfoBaseHalfBox(20, 10, 20);
// Only x and z of this offset count; the 10 in the middle is replaced by the ground height.
const Point3D kUfoCargoOffset(20, 10, 10);
constexpr float kUfoCargoSink = 0.5f;

} // namespace

// Puts the entity on the ground first, then loads and places the parts in table order. It moves
// the entity, so callers read the position for their bounding box afterwards.
void StaticSceneryEntity::buildCamp(const CampPart* parts, size_t count)
{
    Point3D p = getPosition();
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    for (size_t i = 0; i < count; ++i) {
        const CampPart& part = parts[i];
        const float x = p.x + part.dx, z = p.z + part.dz;
        // The ground is asked again under each part, so a camp on a slope follows it in steps.
        // With the centre at x 100, z 200, the first tents stand at x 125, z 212; ground at 30
        // there puts them at 30.25.
        const float h = groundHeight(x, z);
        const Point3D at(x, h + part.dy, z);
        // The first part logs the height it stands at, the others the bare ground: those tents log
        // 30, not 30.25.
        logOutput(LOG_DEBUG, "%s%f\n", part.label, i == 0 ? h + part.dy : h);
        // Turned about the vertical axis alone, so parts stay upright whatever the slope.
        const Matrix4 turn = part.yaw != kNoYaw ? entitymath::euler(0.0f, part.yaw, 0.0f) : Matrix4();
        placeModel(part.file, 1, entitymath::withTranslation(turn, at), at);
    }
}

MilitaryBaseEntity::MilitaryBaseEntity() : StaticSceneryEntity("MilitaryBaseEntity", false) {}

void MilitaryBaseEntity::Init(const char*, float, float, float)
{
    attach();
    buildCamp(kMilitary, std::size(kMilitary));
    // The box is centred on the position buildCamp has just put on the ground, so it cannot be set
    // earlier.
    entitymath::setBoxAround(getBoundingBox(), getPosition(), kMilitaryHalfBox);
}

ScienceBaseEntity::ScienceBaseEntity() : StaticSceneryEntity("ScienceBaseEntity", true) {}

void ScienceBaseEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "ScienceBaseEntity: Init ");
    attach();
    buildCamp(kScience, std::size(kScience));
    entitymath::setBoxAround(getBoundingBox(), getPosition(), kScienceHalfBox);
}

HeliBaseEntity::HeliBaseEntity() : StaticSceneryEntity("HeliBaseEntity", true) {}

void HeliBaseEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "HeliBaseEntity: Init ");
    attach();
    buildCamp(kHeliBase, std::size(kHeliBase));
    entitymath::setBoxAround(getBoundingBox(), getPosition(), kHeliBaseHalfBox);
}

UfoBaseEntity::UfoBaseEntity() : StaticSceneryEntity("UfoBaseEntity", true) {}

// Places its two models directly instead of through a table. Both get an unrotated matrix, and the
// entity's own rotation is reset to match.
void UfoBaseEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "UfoBaseEntity: Init ");
    attach();
    Point3D p = getPosition();
    p.y = groundHeight(p.x, p.z);
    setRotation(Matrix4());
    setPosition(p);
    placeModel("cal/ufo.cfg", 1, entitymath::withTranslation(Matrix4(), p), p);
    logOutput(LOG_DEBUG, " mainbase init height: %f\n", p.y);
    Point3D c = p + kUfoCargoOffset;
    // The cargo has its own ground height, as the terrain may differ from that under the ufo. A
    // ufo at x 100, z 200 has its cargo at x 120, z 210.
    c.y = groundHeight(c.x, c.z);
    logOutput(LOG_DEBUG, " cargo init height: %f\n", c.y);
    // Ground at 28 puts the container at 27.5, while the line above logs 28.
    const Point3D sunk(c.x, c.y - kUfoCargoSink, c.z);
    placeModel("cal/helibase_cargo.cfg", 1, entitymath::withTranslation(Matrix4(), sunk), sunk);
    entitymath::setBoxAround(getBoundingBox(), getPosition(), kUfoBaseHalfBox);
}
