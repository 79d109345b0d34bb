// The buoy manager's side in the running world: buoy and HUD entities, beams, race lines.
#include "data/BuoyManager.h"

#include "data/WorldEntities.h"
#include "utils/Assert.h"
#include "world/WorldManager.h"

#include <cstdio>

bool BuoyManager::addBuoy(Matrix4 transform, float heading)
{
    // The heading is passed on its own; from the matrix only the translation in elements 12 to 14
    // is taken.
    return addBuoyAt(transform[12], transform[13], transform[14], heading);
}

void BuoyManager::removeBuoy(int i)
{
    // An index outside the list has to fail here, before the world or the list is changed.
    getBuoy(i); // range check first
    removeFromWorld(i);
    eraseBuoy(i);
}

void BuoyManager::addToWorld(int i)
{
    if (world_)
        createBuoyEntity(i);
}

void BuoyManager::removeFromWorld(int i)
{
    if (world_)
        removeBuoyEntity(i);
}

void BuoyManager::createBuoyEntity(int i)
{
    BuoyStruct& b = getBuoy(i);
    const std::string hudName = b.entity_name + "_hud";
    const std::string index = std::to_string(i);
    // A buoy that already has an entity is left as it is, which prevents a second entity under the
    // same name.
    if (!b.not_placed)
        return;
    const Point3D position(b.posx, b.posy, b.posz);
    const std::string init = courseName_ + ";" + index;
    RefPtr<AbstractEntity> ent =
        createWorldEntity("Buoy", b.entity_name.c_str(), init.c_str(), position, nullptr, nullptr);
    QB_ASSERT(ent);
    QB_ASSERT(world_);
    world_->addEntity(ent.get());
    // The position was given at creation, but the heading is set on the buoy's control, looked up
    // by name once the entity is in the world; updatePose follows so that it works with the new
    // heading.
    if (BuoyEntityControl* buoy = findWorldEntity<BuoyEntityControl>(b.entity_name)) {
        buoy->setHeading(b.heading);
        buoy->updatePose();
    }
    if (i == 0) {
        RefPtr<AbstractEntity> hud_ent =
            createWorldEntity("HudEntity", hudName.c_str(), "", position, nullptr, nullptr);
        QB_ASSERT(hud_ent);
        QB_ASSERT(world_);
        world_->addEntity(hud_ent.get());
        HudEntityControl* hud = findWorldEntity<HudEntityControl>(hudName);
        // The HUD entity is added even when there is no label; it then simply gets no window and
        // is not activated here.
        if (hud && label_) {
            hud->setWindowOffset(0.0f, 35.0f, 0.0f);
            hud->setWindow(label_->window());
            hud->setActive(true);
            label_->setLabel(labelText_);
            label_->show();
        }
    }
    b.not_placed = false;
}

void BuoyManager::removeBuoyEntity(int i)
{
    BuoyStruct& b = getBuoy(i);
    const std::string hudName = b.entity_name + "_hud";
    if (b.not_placed)
        return;
    AbstractEntity* entity = EntityFactory::instance()->findEntity(b.entity_name.c_str());
    // dynamic_cast yields null for a null pointer too, so a missing entity and one of another type
    // are both skipped.
    if (BuoyEntityControl* buoy = dynamic_cast<BuoyEntityControl*>(entity)) {
        // Holds a reference so the entity stays alive to the end of this block, even if the world
        // gives up the last other one.
        RefPtr<AbstractEntity> keep(entity);
        // The track is taken down while the buoy is still in the world.
        buoy->removeTrack();
        world_->removeEntity(entity);
    }
    if (i == 0) {
        AbstractEntity* hudEntity = EntityFactory::instance()->findEntity(hudName.c_str());
        if (HudEntityControl* hud = dynamic_cast<HudEntityControl*>(hudEntity)) {
            RefPtr<AbstractEntity> keep(hudEntity);
            if (label_)
                label_->hide();
            // The window is detached before the HUD entity leaves, because the label belongs to
            // this manager and is used again when buoy 0 is next placed.
            hud->setWindow(nullptr);
            hud->setActive(false);
            world_->removeEntity(hudEntity);
        }
    }
    // Set even when no entity was found, so the record can be placed again.
    b.not_placed = true;
}

void BuoyManager::readBuoyFromEntity(int i)
{
    BuoyStruct& b = getBuoy(i);
    AbstractEntity* entity = EntityFactory::instance()->findEntity(b.entity_name.c_str());
    BuoyEntityControl* buoy = dynamic_cast<BuoyEntityControl*>(entity);
    if (!buoy)
        return;
    // Reading the pose also takes down the buoy's track; it comes back only through another
    // buildTrack call.
    buoy->removeTrack();
    b.heading = buoy->getHeading();
    const Matrix4& t = entity->getTranslation();
    b.posx = t[12];
    b.posy = t[13];
    b.posz = t[14];
}

Matrix4 BuoyManager::getBuoyMatrix(int i) const
{
    const BuoyStruct& b = getBuoy(i);
    AbstractEntity* entity = EntityFactory::instance()->findEntity(b.entity_name.c_str());
    // Both conditions count: the entity must be a buoy and the record must be marked as placed, or
    // the stored position is returned instead.
    if (dynamic_cast<BuoyEntityControl*>(entity) && !b.not_placed)
        return entity->getTranslation();
    Matrix4 m;
    m[12] = b.posx;
    m[13] = b.posy;
    m[14] = b.posz;
    return m;
}

void BuoyManager::switchBeam(int i, bool on, float red, float green, float blue, float alpha)
{
    const BuoyStruct& b = getBuoy(i);
    BuoyEntityControl* buoy = findWorldEntity<BuoyEntityControl>(b.entity_name);
    if (!buoy || b.not_placed) {
        std::printf("Try to switch beam onoff failed%d %s\n", on ? 1 : 0, b.entity_name.c_str());
        return;
    }
    std::printf("Try to switch beam onoff %d %s\n", on ? 1 : 0, b.entity_name.c_str());
    buoy->setBeamOn(on);
    // The colour arguments are ignored when the beam is switched off.
    if (on)
        buoy->setBeamColour(red, green, blue, alpha);
}

void BuoyManager::buildTrack(int i)
{
    // With fewer than two buoys there is nothing to connect.
    if (buoys_.size() < 2)
        return;
    std::printf(" BuoyManager::buildTrack \n");
    if (i < 0)
        return;
    if (BuoyEntityControl* buoy = findWorldEntity<BuoyEntityControl>(getBuoyName(i)))
        buoy->buildTrack(false);
}

void BuoyManager::enableHud(bool on)
{
    if (buoys_.empty()) {
        std::printf("BAD BUOY\n");
        return;
    }
    // The HUD entity and the label are handled separately, so a missing HUD is reported but does
    // not stop the label from being switched.
    if (HudEntityControl* hud = findWorldEntity<HudEntityControl>(getHudName(0)))
        hud->setActive(on);
    else
        std::printf("BAD BUOY pHud->enableHudUpdate(onoff); != 0\n");
    if (!label_) {
        std::printf("BAD BUOY p_buoyinfo_msg_hud_ != 0\n");
        return;
    }
    if (on)
        label_->show();
    else
        label_->hide();
}
