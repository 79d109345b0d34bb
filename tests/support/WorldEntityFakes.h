#pragma once
// Recording stand-ins for the entities the data managers place in the world (buoys, HUD
// entities, bonuses, assets, forests, the terrain), and a creator that makes them in place of
// the entity factory. Every call a fake receives is appended to fakeworld::log().
//
// Usage: a test installs the creator (FakeWorldScope does it) and uses the real hub's scene
// (GameEngine::instance()), so look-ups by name work as in the game.

#include "world/WorldEntities.h"
#include "world/WorldManager.h"

#include <set>
#include <string>
#include <vector>

namespace fakeworld {

std::vector<std::string>& log();
// Type names the fake creator refuses (as the factory refuses unregistered types). Starts with
// "BlurBonus" and "BlurShellEntity".
std::set<std::string>& refusedTypes();

class RecordingEntity : public AbstractEntity {
  public:
    RecordingEntity() = default;
    explicit RecordingEntity(std::string type) : type_(std::move(type)) {}
    AbstractEntity* clone() const override { return new RecordingEntity(type_); }
    const char* getTypeName() const override { return type_.c_str(); }
    bool isType(const std::type_info& t) const override { return t == typeid(*this); }
    void Init(const char* name, float x, float y, float z) override;
    void Render() override {}

    std::string type_ = "Recording";
    std::string initName;
    Point3D initPosition;
    bool hadParams = false;
    int paramType = -1;    // "type" of the creation context
    int paramPattern = -1; // "pattern"
    bool hadRotation = false;
    Matrix4 rotationAtCreation;
};

class FakeBuoy : public RecordingEntity, public BuoyEntityControl {
  public:
    FakeBuoy() : RecordingEntity("Buoy") {}
    void setHeading(float h) override;
    float getHeading() const override { return heading; }
    void updatePose() override;
    void buildTrack(bool rebuildNext) override;
    void removeTrack() override;
    void setBeamOn(bool on) override { beamOn = on; }
    void setBeamColour(float r, float g, float b, float a) override;

    float heading = 0.0f;
    bool beamOn = false;
    float colour[4] = {0, 0, 0, 0};
};

class FakeHud : public RecordingEntity, public HudEntityControl {
  public:
    FakeHud() : RecordingEntity("HudEntity") {}
    void setWindow(Frost::Window* w) override { window = w; }
    void setWindowOffset(float x, float y, float z) override { offset = Point3D(x, y, z); }
    void setActive(bool on) override { active = on; }

    Frost::Window* window = nullptr;
    Point3D offset;
    bool active = false;
};

class FakeForest : public RecordingEntity, public ForestEntityControl {
  public:
    FakeForest() : RecordingEntity("Forest") {}
    void setParameters(float w, float l, float d, float maxTrees, float maxG, float minG) override;
    void growTrees() override;
    float params[6] = {0, 0, 0, 0, 0, 0};
};

class FakeBonusAsset : public RecordingEntity, public BonusAssetEntityControl {
  public:
    FakeBonusAsset() : RecordingEntity("BonusAssetEntity") {}
    void setAssetKind(int kind) override { assetKind = kind; }
    int assetKind = -1;
};

class FakeTerrain : public RecordingEntity, public WorldTerrain {
  public:
    FakeTerrain() : RecordingEntity("Terrain") {}
    void setStatusCallback(StatusCallback* cb) override { callback = cb; }
    bool load(const std::string& worldName, TerrainStruct& terrainSet, int width, int height) override;

    StatusCallback* callback = nullptr;
    std::string loadedWorld;
    int loadWidth = 0, loadHeight = 0;
    std::string terrainSetName;
    int noiseCount = -1;
    double fractalOffset = 0;
    bool erosionEnabled = false;
};

// The creator installed by FakeWorldScope.
AbstractEntity* create(const char* typeName, const char* instanceName, const char* initName, const Point3D& position,
                       const Matrix4* rotation, EntityParams* params);
// Makes a FakeTerrain (the terrain maker of the world manager).
AbstractEntity* makeTerrain(const std::string& instanceName);

// Installs the creator and the terrain maker, creates the hub once, clears the log; on
// destruction restores the factory and checks nothing was left in the scene.
class FakeWorldScope {
  public:
    FakeWorldScope();
    ~FakeWorldScope();
    // The scene's entity of that name, or null.
    static AbstractEntity* find(const std::string& name);
    template <class T> static T* findAs(const std::string& name) { return dynamic_cast<T*>(find(name)); }
    static std::size_t sceneSize();

  private:
    std::size_t sceneSizeAtStart_;
};

} // namespace fakeworld
