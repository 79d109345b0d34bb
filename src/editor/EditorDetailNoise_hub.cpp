// The detail-noise editor's services in the running game: the hub's terrain, the debug-shape
// entity, the drop guard, the window manager and the message queue.
#include "editor/EditorDetailNoise.h"

#include "editor/DropGuard.h"
#include "editor/EditorTerrain.h"

#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "terrain/HeightField.h"
#include "terrain/Terrain.h"
#include "worldentities/DebugEntity.h"

#include "frostgui/core/WindowManager.h"

namespace {

// Holds no state: each method looks up the terrain, debug entity, drop guard or window manager
// again on every call, so no pointer is kept that could outlive a terrain change or a removed
// entity.
class HubDetailNoiseServices : public DetailNoiseServices {
  public:
    // On false the two outputs stay as the caller set them. distribute() presets both to 0 and
    // ignores the result, so without a terrain its loops run from 0 to below 0 and nothing is
    // placed.
    bool terrainExtent(float& alongX, float& alongZ) override
    {
        Terrain* terrain = GameEngine::instance()->getTerrain();
        HeightField* field = terrain ? terrain->getHeightField() : nullptr;
        if (!field)
            return false;
        // The field counts cells, and the cell size turns that count into a world length.
        alongX = static_cast<float>(field->getWidth()) * Terrain::kCellSize;
        alongZ = static_cast<float>(field->getHeight()) * Terrain::kCellSize;
        return true;
    }
    // Without a terrain, height and normal keep the values the caller put in, so they must be
    // initialised before the call.
    void heightAndNormal(float x, float z, float& height, Point3D& normal) override
    {
        if (Terrain* terrain = GameEngine::instance()->getTerrain())
            terrain->getHeightAndNormal(x, z, height, normal);
    }
    // The result tells distribute() whether to add marks at all. Clearing comes first so that the
    // marks of an earlier scatter do not mix with the new ones.
    bool resetDebugShapes() override
    {
        DebugEntity* shapes = debugEntity();
        if (!shapes)
            return false;
        shapes->clearShapes();
        shapes->setEnabled(true);
        return true;
    }
    void addDebugShape(const Point3D& position, const Point3D& normal, const Point3D& size,
                       const Point3D& colour) override
    {
        DebugEntity* shapes = debugEntity();
        if (!shapes)
            return;
        DebugEntity::ShapeDesc desc;
        desc.position = position;
        // The surface normal travels in the rotation field as it is, with no conversion to angles
        // here.
        desc.rotation = normal;
        desc.scale = size;
        // The point's x, y and z are the three colour components in order. distribute() varies
        // only the first, from 0 upwards with the number placed.
        desc.colour[0] = colour.x;
        desc.colour[1] = colour.y;
        desc.colour[2] = colour.z;
        shapes->addShape(desc);
    }
    void setMultiShapeMode(int mode) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setMultiShapeMode(mode);
    }
    void setMultiShapeKind(int kind) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setMultiShapeKind(kind);
    }
    void setMultiShapeStyle(int marker) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setMultiShapeStyle(marker);
    }
    void setMultiShapePosition(float x, float y, float z) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setMultiShapePosition(x, y, z);
    }
    void setMultiShapeRotation(float x, float y, float z) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setMultiShapeRotation(x, y, z);
    }
    void setMultiShapeSize(float x, float y, float z) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setMultiShapeSize(x, y, z);
    }
    void setMultiShapeRadii(float base, float top, float height) override
    {
        if (DropGuard* guard = DropGuard::instance())
            guard->setMultiShapeRadii(base, top, height);
    }
    // A null window is ignored here, as in removeWindow().
    void addWindow(Frost::Window* window) override
    {
        if (window)
            Frost::WindowManager::instance()->addWindow(window);
    }
    void removeWindow(Frost::Window* window) override
    {
        if (window)
            Frost::WindowManager::instance()->removeWindow(window);
    }
    // A reference cannot say "none", so the engine must have its message queue before this is
    // called.
    MessageQueue& messages() override { return *GameEngine::instance()->getMessageQueue(); }

  private:
    // The cast gives null both when no entity has this name and when the one found is of another
    // class, so callers need a single check.
    static DebugEntity* debugEntity()
    {
        return dynamic_cast<DebugEntity*>(EntityFactory::instance()->findEntity(TerrainSetEditor::kDebugEntityName));
    }
};

} // namespace

std::unique_ptr<DetailNoiseServices> makeHubDetailNoiseServices()
{
    return std::make_unique<HubDetailNoiseServices>();
}
