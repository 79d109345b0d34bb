// The cloud generator's view of the running game: the scene's terrain, the cloud shape library
// and the editor's debug entity.
#include "editor/windows/CloudHUD.h"

#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "sky/CloudShape.h"
#include "terrain/HeightField.h"
#include "terrain/Terrain.h"
#include "worldentities/DebugEntity.h"

namespace editorui {

namespace {

// Joins two terrain objects behind one CloudGround: sample counts and spacing come from the height
// field, heights and normals from the terrain. Both are held by reference, so an instance must not
// outlive the scene they belong to.
class TerrainCloudGround : public CloudGround {
  public:
    TerrainCloudGround(const Terrain& terrain, const HeightField& field) : terrain_(terrain), field_(field) {}
    int samplesX() const override { return static_cast<int>(field_.getWidth()); }
    int samplesZ() const override { return static_cast<int>(field_.getHeight()); }
    float spacing() const override { return field_.getCellSize(); }
    bool heightAndNormal(float x, float z, float& height, Point3D& normal) const override
    {
        return terrain_.getHeightAndNormal(x, z, height, normal);
    }

  private:
    const Terrain& terrain_;
    const HeightField& field_;
};

// Gives null when there is no factory, no entity of that name, or an entity of another type, so
// callers test the result before use.
DebugEntity* debugEntity()
{
    EntityFactory* factory = EntityFactory::instance();
    return factory ? dynamic_cast<DebugEntity*>(factory->findEntity("EditorDebugEntity")) : nullptr;
}

} // namespace

CloudGeneratorServices gameCloudGeneratorServices()
{
    // The lambdas capture nothing and fetch the singletons on each call, so the struct can be
    // built before a scene exists and stays usable after the scene changes.
    CloudGeneratorServices s;
    s.ground = []() -> std::unique_ptr<CloudGround> {
        GameEngine* engine = GameEngine::instance();
        Terrain* terrain = engine ? engine->getTerrain() : nullptr;
        HeightField* field = terrain ? terrain->getHeightField() : nullptr;
        if (!field)
            return nullptr;
        return std::make_unique<TerrainCloudGround>(*terrain, *field);
    };
    s.presetCount = []() {
        CloudShapeLibrary* shapes = CloudShapeLibrary::instance();
        return shapes ? shapes->size() : 0;
    };
    // An index outside the library or an empty entry returns false and leaves extent untouched.
    // The extent is the box's full size: min.x -20 and max.x 30 give 50.
    s.shapeExtent = [](int shape, Point3D& extent) {
        CloudShapeLibrary* shapes = CloudShapeLibrary::instance();
        if (!shapes || shape < 0 || shape >= shapes->size() || !shapes->getShape(shape))
            return false;
        const BoundingBox& box = shapes->getShape(shape)->getBox();
        extent = Point3D(box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z);
        return true;
    };
    // Also enables the debug entity, which addMarker does not do, so this has to run before a
    // batch of markers.
    s.clearMarkers = []() {
        if (DebugEntity* debug = debugEntity()) {
            debug->clearShapes();
            debug->setEnabled(true);
        }
    };
    s.addMarker = [](const CloudMarker& marker) {
        DebugEntity* debug = debugEntity();
        if (!debug)
            return;
        DebugEntity::ShapeDesc desc;
        desc.position = marker.position;
        desc.scale = Point3D(10.0f, 10.0f, 10.0f);
        for (int i = 0; i < 3; ++i)
            desc.colour[i] = marker.colour[i];
        debug->addShape(desc);
    };
    return s;
}

} // namespace editorui
