// The world and asset editors' services in the running game: the hub's records, sky and
// terrain, the live drop guard and the debug entity "EditorDebugEntity".
#include "editor/EditorWorldServices.h"

#include "core/GameEngine.h"
#include "data/WorldStructManager.h"
#include "editor/DropGuard.h"
#include "entity/EntityFactory.h"
#include "mesh/MeshConfigManager.h"
#include "sky/CloudShape.h"
#include "sky/Enviro.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFunctions.h"
#include "terrain/Terrain.h"
#include "utils/Assert.h"
#include "worldentities/DebugEntity.h"

namespace {

// Looked up by name at each call, so no pointer to the entity is kept. Null if there is no
// factory, no such entity, or one that is not a DebugEntity.
DebugEntity* debugEntity()
{
    EntityFactory* factory = EntityFactory::instance();
    return factory ? dynamic_cast<DebugEntity*>(factory->findEntity("EditorDebugEntity")) : nullptr;
}

// The scatter's ground: the live terrain and the record's Perlin noise.
class TerrainGround : public AssetGenerationGround {
  public:
    // Keeps a reference to the terrain, so this must not outlive it. The cast cuts the octave
    // count: 3.9 becomes 3.
    TerrainGround(const Terrain& terrain, const NoiseDistributionParams& p)
        : terrain_(terrain), perlin_(static_cast<int>(p.octaves), p.amplitude, p.persistence, p.baseFrequency)
    {
    }
    float noise(float x, float z) override { return perlin_.getHeight(x, z); }
    // The return value is the terrain's own answer on whether it had a height there; the normal is
    // only needed to make the call.
    bool height(float x, float z, float& h) override
    {
        Point3D normal;
        return terrain_.getHeightAndNormal(x, z, h, normal);
    }
    // Both results are zeroed first, so they hold 0 where getSurfaceType writes nothing. The local
    // byte bridges its type to the interface's int.
    void surface(float x, float z, int& kind, float& share) override
    {
        std::uint8_t k = 0;
        share = 0.0f;
        terrain_.getSurfaceType(x, z, k, share);
        kind = k;
    }
    // Half the extent lies on each side of the centre: a centre x of 100 with an extent of 400
    // spans -100 to 300. Without a height field all four bounds are 0, an empty area.
    void extent(float& minX, float& maxX, float& minZ, float& maxZ) override
    {
        const HeightField* field = terrain_.getHeightField();
        if (!field) {
            minX = maxX = minZ = maxZ = 0.0f;
            return;
        }
        const Point3D& c = field->getCentre();
        minX = c.x - field->getExtentX() * 0.5f;
        maxX = c.x + field->getExtentX() * 0.5f;
        minZ = c.z - field->getExtentZ() * 0.5f;
        maxZ = c.z + field->getExtentZ() * 0.5f;
    }

  private:
    const Terrain& terrain_;
    PerlinHeightFunction perlin_;
};

// Holds no state: each call fetches the live object again. The first three getters can give null,
// which the editor tests for, and the box and shape calls do nothing while there is no DropGuard.
class HubServices : public EditorWorldServices {
  public:
    WorldStructManager* worlds() override { return WorldStructManager::instance(); }
    CloudShapeLibrary* cloudShapes() override { return CloudShapeLibrary::instance(); }
    Enviro* enviro() override { return Enviro::instance(); }
    // Returns a reference, so a missing queue cannot be reported to the caller and is asserted
    // instead. The engine has to exist by then.
    MessageQueue& messageQueue() override
    {
        MessageQueue* queue = GameEngine::instance()->getMessageQueue();
        QB_ASSERT(queue);
        return *queue;
    }

    void setBoxShown(bool on) override
    {
        guard([&](DropGuard& g) { g.setBoxShown(on); });
    }
    void setBoxDropMode(bool on) override
    {
        guard([&](DropGuard& g) { g.setBoxDropMode(on); });
    }
    void setBoxPosition(float x, float y, float z) override
    {
        guard([&](DropGuard& g) { g.setBoxPosition(x, y, z); });
    }
    void setBoxRotation(float x, float y, float z) override
    {
        guard([&](DropGuard& g) { g.setBoxRotation(x, y, z); });
    }
    // The editor passes height, width and depth in this order.
    void setBoxScale(float a, float b, float c) override
    {
        guard([&](DropGuard& g) { g.setBoxScale(a, b, c); });
    }
    void setMultiShapeMode(int mode) override
    {
        guard([&](DropGuard& g) { g.setMultiShapeMode(mode); });
    }
    void setMultiShapeKind(int kind) override
    {
        guard([&](DropGuard& g) { g.setMultiShapeKind(kind); });
    }
    void setMultiShapeStyle(int marker) override
    {
        guard([&](DropGuard& g) { g.setMultiShapeStyle(marker); });
    }
    void setMultiShapePosition(float x, float y, float z) override
    {
        guard([&](DropGuard& g) { g.setMultiShapePosition(x, y, z); });
    }
    void setMultiShapeRotation(float x, float y, float z) override
    {
        guard([&](DropGuard& g) { g.setMultiShapeRotation(x, y, z); });
    }
    void setMultiShapeSize(float x, float y, float z) override
    {
        guard([&](DropGuard& g) { g.setMultiShapeSize(x, y, z); });
    }
    void setMultiShapeRadii(float base, float top, float height) override
    {
        guard([&](DropGuard& g) { g.setMultiShapeRadii(base, top, height); });
    }

    std::map<std::string, int> bonusItems() override
    {
        MeshConfigManager* outfits = MeshConfigManager::instance();
        return outfits ? outfits->getCategoryMap() : std::map<std::string, int>();
    }
    // Starts an empty set of debug shapes; false means there is no entity to draw them, and
    // addDebugShape does nothing in that case too.
    bool resetDebugShapes() override
    {
        DebugEntity* debug = debugEntity();
        if (!debug)
            return false;
        debug->clearShapes();
        debug->setEnabled(true);
        return true;
    }
    // Adds to the shapes already there; resetDebugShapes is what clears them.
    void addDebugShape(const Point3D& position, const Point3D& rotation, const Point3D& size) override
    {
        DebugEntity* debug = debugEntity();
        if (!debug)
            return;
        debug->setEnabled(true);
        DebugEntity::ShapeDesc shape;
        shape.position = position;
        shape.rotation = rotation;
        shape.scale = size;
        debug->addShape(shape);
    }
    // Null without a terrain, so the caller has to test the result.
    std::unique_ptr<AssetGenerationGround> makeGround(const NoiseDistributionParams& params) override
    {
        Terrain* terrain = GameEngine::instance()->getTerrain();
        if (!terrain)
            return nullptr;
        return std::make_unique<TerrainGround>(*terrain, params);
    }

  private:
    // The action runs before this returns, so the lambdas can capture their arguments by
    // reference.
    template <class F> static void guard(F action)
    {
        if (DropGuard* g = DropGuard::instance())
            action(*g);
    }
};

} // namespace

std::unique_ptr<EditorWorldServices> makeHubEditorWorldServices()
{
    return std::make_unique<HubServices>();
}
