#pragma once
// What the course and world managers need of the entities they place, and how they create and
// find them. The entity classes (BuoyEntity, HudEntity, ForestEntity, BonusAssetEntity) implement
// these small interfaces beside AbstractEntity; a look-up that finds no entity, or one that does
// not implement the interface, counts as not found.

#include "entity/AbstractEntity.h"
#include "entity/EntityFactory.h"

namespace Frost {
class Window;
}

// The race buoy ("Buoy").
class BuoyEntityControl {
  public:
    virtual ~BuoyEntityControl() = default;
    // Heading in hundredths of pi; the buoy stands on the terrain and turns by it.
    virtual void setHeading(float heading) = 0;
    virtual float getHeading() const = 0;
    // Pushes the world matrix to the physic model.
    virtual void updatePose() = 0;
    // Lays the race line from the previous buoy to this one (rebuildNext: the next one too).
    virtual void buildTrack(bool rebuildNext) = 0;
    virtual void removeTrack() = 0;
    // The beam byte and the beam colour.
    virtual void setBeamOn(bool on) = 0;
    virtual void setBeamColour(float r, float g, float b, float a) = 0;
};

// The entity that keeps a GUI window over its world position ("HudEntity").
class HudEntityControl {
  public:
    virtual ~HudEntityControl() = default;
    virtual void setWindow(Frost::Window* window) = 0;
    virtual void setWindowOffset(float x, float y, float z) = 0;
    // While on, the window follows the entity's projected position.
    virtual void setActive(bool on) = 0;
};

// The forest area ("Forest").
class ForestEntityControl {
  public:
    virtual ~ForestEntityControl() = default;
    virtual void setParameters(float width, float length, float density, float maxTrees, float maxGradient,
                               float minGradient) = 0;
    virtual void growTrees() = 0;
};

// The hidden bonus asset ("BonusAssetEntity").
class BonusAssetEntityControl {
  public:
    virtual ~BonusAssetEntityControl() = default;
    virtual void setAssetKind(int kind) = 0;
};

// Creates an entity as EntityFactory::createEntity does (null for an unknown type). Tests
// install their own creator; null restores the factory.
using WorldEntityCreator = AbstractEntity* (*)(const char* typeName, const char* instanceName, const char* initName,
                                               const Point3D& position, const Matrix4* rotation, EntityParams* params);
void setWorldEntityCreator(WorldEntityCreator creator);
AbstractEntity* createWorldEntity(const char* typeName, const char* instanceName, const char* initName,
                                  const Point3D& position, const Matrix4* rotation, EntityParams* params);

// The live entity of that name as T (a control interface or an entity class), or null.
template <class T> T* findWorldEntity(const std::string& name)
{
    return dynamic_cast<T*>(EntityFactory::instance()->findEntity(name.c_str()));
}
