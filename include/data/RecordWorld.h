#pragma once
// The running world as the record managers see it. The managers keep the records and the names
// of their entities; the world's side makes the entities, finds them by those names and takes
// them out. The records reach it through recordWorld(): without a world's side installed nothing
// is made and nothing is found, so the records stay records (tools that only read and write
// files). The world's pointer is handed through as the managers hold it.

#include "utils/Math3D.h"

#include <string>

class AssetObject;
class CourseLabel;
class WorldManager;

class RecordWorld {
  public:
    virtual ~RecordWorld() = default;

    // True while an entity of that name exists.
    virtual bool hasEntity(const std::string& name) const;
    // Takes the entity of that name out of world; nothing when there is none.
    virtual void removeEntity(WorldManager* world, const std::string& name);

    // ---- assets ----
    // Makes asset's entity of type typeName named name, turned by rotation, and adds it to world;
    // ints are the whole-number parameters a bonus (kind, pattern) or a bonus asset (kind) takes.
    // False when no entity of that type can be made (nothing added).
    virtual bool placeAsset(WorldManager* world, const AssetObject& asset, const std::string& typeName,
                            const std::string& name, const Matrix4& rotation, const int ints[2]);

    // ---- bonuses ----
    virtual void placeBonus(WorldManager* world, const std::string& name, const Point3D& position);
    virtual void removeBonus(WorldManager* world, const std::string& name);

    // ---- buoys ----
    // The buoy's entity (made with init as its initialisation text), turned to heading.
    virtual void placeBuoy(WorldManager* world, const std::string& name, const std::string& init,
                           const Point3D& position, float heading);
    // The HUD entity that carries label's window over the first buoy; true when it took the
    // window (a HUD entity was made and there is a label).
    virtual bool placeBuoyHud(WorldManager* world, const std::string& hudName, const Point3D& position,
                              CourseLabel* label);
    // Takes the buoy's race line away and its entity out of world.
    virtual void removeBuoy(WorldManager* world, const std::string& name);
    // Hides label, takes its window off the HUD entity and the entity out of world.
    virtual void removeBuoyHud(WorldManager* world, const std::string& hudName, CourseLabel* label);
    // True when a buoy of that name exists.
    virtual bool isBuoy(const std::string& name) const;
    // A buoy moved in the editor: its race line goes; its heading and translation are read.
    // False (nothing read) when there is no such buoy.
    virtual bool readBuoy(const std::string& name, float& heading, Matrix4& translation);
    // The buoy's translation; false when there is no such buoy.
    virtual bool buoyTranslation(const std::string& name, Matrix4& translation) const;
    virtual void switchBeam(const std::string& name, bool on, float red, float green, float blue, float alpha);
    // Lets the buoy lay its race line from its predecessor.
    virtual void buildBuoyTrack(const std::string& name);
    // Switches the HUD entity of that name on or off; false when there is none.
    virtual bool setHudActive(const std::string& hudName, bool on);
};

// The installed world's side, or one that makes and finds nothing.
RecordWorld& recordWorld();
// Installs world (null: back to the one that makes and finds nothing); not owned.
void setRecordWorld(RecordWorld* world);
