// The records' world made of entities: buoy and HUD entities, beams, race lines.
#include "world/EntityRecordWorld.h"

#include "data/CourseLabel.h"
#include "utils/Assert.h"
#include "world/WorldEntities.h"
#include "world/WorldManager.h"

// The init string goes to the entity's creation, while the heading is applied afterwards through
// the buoy's control.
void EntityRecordWorld::placeBuoy(WorldManager* world, const std::string& name, const std::string& init,
                                  const Point3D& position, float heading)
{
    RefPtr<AbstractEntity> ent = createWorldEntity("Buoy", name.c_str(), init.c_str(), position, nullptr, nullptr);
    QB_ASSERT(ent);
    QB_ASSERT(world);
    world->addEntity(ent.get());
    if (BuoyEntityControl* buoy = findWorldEntity<BuoyEntityControl>(name)) {
        buoy->setHeading(heading);
        // Called after setHeading so that the pose is brought up to date with the new heading.
        buoy->updatePose();
    }
}

// Returns false without a HUD control or a label, but the entity is in the world by then and stays
// there until it is removed.
bool EntityRecordWorld::placeBuoyHud(WorldManager* world, const std::string& hudName, const Point3D& position,
                                     CourseLabel* label)
{
    RefPtr<AbstractEntity> hud_ent = createWorldEntity("HudEntity", hudName.c_str(), "", position, nullptr, nullptr);
    QB_ASSERT(hud_ent);
    QB_ASSERT(world);
    world->addEntity(hud_ent.get());
    HudEntityControl* hud = findWorldEntity<HudEntityControl>(hudName);
    if (!hud || !label)
        return false;
    // Shifts the window by 35 along the second axis from the entity's position.
    hud->setWindowOffset(0.0f, 35.0f, 0.0f);
    hud->setWindow(label->window());
    hud->setActive(true);
    return true;
}

void EntityRecordWorld::removeBuoy(WorldManager* world, const std::string& name)
{
    AbstractEntity* entity = EntityFactory::instance()->findEntity(name.c_str());
    // The cast gives null for a missing entity as well as for one that isn't a buoy, so both are
    // ignored.
    if (BuoyEntityControl* buoy = dynamic_cast<BuoyEntityControl*>(entity)) {
        // Holds a reference so that the entity outlives its removal from the world until this
        // block ends.
        RefPtr<AbstractEntity> keep(entity);
        buoy->removeTrack();
        world->removeEntity(entity);
    }
}

void EntityRecordWorld::removeBuoyHud(WorldManager* world, const std::string& hudName, CourseLabel* label)
{
    AbstractEntity* hudEntity = EntityFactory::instance()->findEntity(hudName.c_str());
    if (HudEntityControl* hud = dynamic_cast<HudEntityControl*>(hudEntity)) {
        RefPtr<AbstractEntity> keep(hudEntity);
        if (label)
            label->hide();
        // Detaches the label's window before the entity goes, so the HUD no longer refers to it.
        hud->setWindow(nullptr);
        hud->setActive(false);
        world->removeEntity(hudEntity);
    }
}

bool EntityRecordWorld::isBuoy(const std::string& name) const
{
    return findWorldEntity<BuoyEntityControl>(name) != nullptr;
}

// Not a pure read: it also removes the buoy's track, which buildBuoyTrack can build again. The
// outputs are untouched when false is returned.
bool EntityRecordWorld::readBuoy(const std::string& name, float& heading, Matrix4& translation)
{
    AbstractEntity* entity = EntityFactory::instance()->findEntity(name.c_str());
    BuoyEntityControl* buoy = dynamic_cast<BuoyEntityControl*>(entity);
    if (!buoy)
        return false;
    buoy->removeTrack();
    heading = buoy->getHeading();
    translation = entity->getTranslation();
    return true;
}

// Unlike readBuoy, leaves the track alone, so it suits callers that only need the position.
bool EntityRecordWorld::buoyTranslation(const std::string& name, Matrix4& translation) const
{
    AbstractEntity* entity = EntityFactory::instance()->findEntity(name.c_str());
    if (!dynamic_cast<BuoyEntityControl*>(entity))
        return false;
    translation = entity->getTranslation();
    return true;
}

// The colour counts only when switching on; switching off ignores the four components. An unknown
// buoy is skipped.
void EntityRecordWorld::switchBeam(const std::string& name, bool on, float red, float green, float blue, float alpha)
{
    BuoyEntityControl* buoy = findWorldEntity<BuoyEntityControl>(name);
    if (!buoy)
        return;
    buoy->setBeamOn(on);
    if (on)
        buoy->setBeamColour(red, green, blue, alpha);
}

void EntityRecordWorld::buildBuoyTrack(const std::string& name)
{
    if (BuoyEntityControl* buoy = findWorldEntity<BuoyEntityControl>(name))
        buoy->buildTrack(false);
}

// False tells the caller that no HUD entity has this name.
bool EntityRecordWorld::setHudActive(const std::string& hudName, bool on)
{
    HudEntityControl* hud = findWorldEntity<HudEntityControl>(hudName);
    if (!hud)
        return false;
    hud->setActive(on);
    return true;
}
