// The cameras' services in the running game: the hub's clock, screen, scene, terrain, input and
// physics.

#include "core/HubServices.h"

#include "camera/CameraServices.h"

#include "core/GameEngine.h"
#include "entity/AbstractEntity.h"
#include "forest/ForestManager.h"
#include "terrain/Terrain.h"

namespace {

// The scene's terrain as the cameras' ground; positions off the field have none.
class TerrainGround : public CameraGround {
  public:
    // Set by HubCameraServices::ground() before this object is handed out. The methods below use
    // it without a null check, so they may be called only while it points to a terrain.
    Terrain* terrain = nullptr;

    bool height(float x, float z, float& h) const override { return terrain->getHeight(x, z, h); }
    bool pickRay(const Point3D& origin, const Point3D& direction, Point3D& hit) const override
    {
        // The array carries the direction in elements 0 to 2 and the origin in 3 to 5, the reverse
        // of the parameter order.
        const float ray[6] = {direction.x, direction.y, direction.z, origin.x, origin.y, origin.z};
        return terrain->pickRay(ray, hit);
    }
    Point3D averagedNormal(const Point3D& p, float spacing) const override
    {
        return getAveragedTerrainNormal(terrain, p, spacing);
    }
};

class HubCameraServices : public CameraServices {
  public:
    int updateInterval() const override { return static_cast<int>(hub()->getUpdateInterval()); }
    int gameTicks() const override { return hub()->getGameTicks(); }
    void screenSize(int& width, int& height) const override { hub()->getScreenSize(width, height); }
    bool findTarget(const std::string& name, CameraTarget& out) override
    {
        AbstractEntity* entity = hub()->getObject(name);
        if (!entity)
            return false;
        // Comes before the forward, up and right reads below, so keep it ahead of them.
        entity->updateAxes();
        out.position = entity->getPosition();
        out.forward = entity->getForward();
        out.up = entity->getUp();
        out.right = entity->getRight();
        const auto* rider = dynamic_cast<const RiderMotionSource*>(entity);
        out.isRider = rider != nullptr;
        // Reset first, so a target that is no rider gets default motion instead of values left in
        // out from an earlier target.
        out.rider = RiderMotion();
        if (rider)
            rider->getRiderMotion(out.rider);
        const auto* hover = dynamic_cast<const HoverSwaySource*>(entity);
        // An entity without the sway interface makes the cast null and gets a default Point3D.
        out.sway = hover ? hover->getSwayOffset() : Point3D();
        return true;
    }
    const CameraGround* ground() override
    {
        // Looked up again on each call, so a changed terrain is picked up. The one ground_ member
        // is shared: a later call also retargets the pointers returned earlier, and with no
        // terrain it leaves them unusable.
        ground_.terrain = hub()->getTerrain();
        return ground_.terrain ? &ground_ : nullptr;
    }
    void solidsNear(const Point3D& p, float reach, std::vector<CameraSolid>& out) override
    {
        Terrain* terrain = hub()->getTerrain();
        const ForestManager* forest = terrain ? terrain->getForestManager() : nullptr;
        if (!forest)
            return;
        // Only the scratch list is emptied. The solids are appended to out, whose earlier entries
        // stay; clearing it is left to the caller.
        trees_.clear();
        forest->treesNear(p, reach, trees_);
        for (const ForestTreeShape& t : trees_)
            out.push_back(CameraSolid::tree(t.foot, t.trunkRadius, t.crownBase, t.crownRadius, t.top));
    }
    InputEngine* input() override { return hub()->getInputEngine(); }
    PhysicEngine* physics() override { return hub()->getPhysicEngine(); }
    bool hasGL() const override
    {
        // Graphics count as present when both screen sides are positive: 800 by 600 gives true,
        // 800 by 0 gives false.
        int w = 0, h = 0;
        hub()->getScreenSize(w, h);
        return w > 0 && h > 0;
    }

  private:
    // The result is dereferenced unchecked throughout this class, so the services may be called
    // only while the hub exists.
    static GameEngine* hub() { return GameEngine::instance(); }
    TerrainGround ground_;
    // Kept between calls to spare an allocation per camera update.
    std::vector<ForestTreeShape> trees_;
};

} // namespace

CameraServices& hubCameraServices()
{
    // Built on the first call and shared by all callers, along with its ground_ and trees_ scratch
    // state.
    static HubCameraServices services;
    return services;
}
