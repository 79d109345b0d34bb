#pragma once
// The record managers' world made of entities: asset, bonus, buoy and HUD entities created
// through createWorldEntity, found by name in the entity factory and driven through their control
// interfaces (WorldEntities.h), added to and taken out of the world manager. The hub installs one
// as the records' world (setRecordWorld).

#include "data/RecordWorld.h"

class EntityRecordWorld : public RecordWorld {
  public:
    bool hasEntity(const std::string& name) const override;
    void removeEntity(WorldManager* world, const std::string& name) override;

    bool placeAsset(WorldManager* world, const AssetObject& asset, const std::string& typeName, const std::string& name,
                    const Matrix4& rotation, const int ints[2]) override;

    void placeBonus(WorldManager* world, const std::string& name, const Point3D& position) override;
    void removeBonus(WorldManager* world, const std::string& name) override;

    void placeBuoy(WorldManager* world, const std::string& name, const std::string& init, const Point3D& position,
                   float heading) override;
    bool placeBuoyHud(WorldManager* world, const std::string& hudName, const Point3D& position,
                      CourseLabel* label) override;
    void removeBuoy(WorldManager* world, const std::string& name) override;
    void removeBuoyHud(WorldManager* world, const std::string& hudName, CourseLabel* label) override;
    bool isBuoy(const std::string& name) const override;
    bool readBuoy(const std::string& name, float& heading, Matrix4& translation) override;
    bool buoyTranslation(const std::string& name, Matrix4& translation) const override;
    void switchBeam(const std::string& name, bool on, float red, float green, float blue, float alpha) override;
    void buildBuoyTrack(const std::string& name) override;
    bool setHudActive(const std::string& hudName, bool on) override;
};
