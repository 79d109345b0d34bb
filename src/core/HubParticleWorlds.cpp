// The particles' and sprays' terrain, physics, camera, update interval and screen, answered from
// the hub.
#include "core/HubServices.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "particles/ParticleWorld.h"
#include "particles/SprayWorld.h"

namespace hub {

namespace {

// Keeps no pointer: each answer looks the hub up again through running(), so one object serves
// before, during and after a hub's life. Null from the three getters means no hub, or nothing of
// that kind in it.
class HubParticleWorld : public GameParticleWorld {
  protected:
    Terrain* terrain() const override { return running() ? running()->getTerrain() : nullptr; }
    PhysicEngine* physics() const override { return running() ? running()->getPhysicEngine() : nullptr; }
    SceneView* sceneView() const override { return running() ? running()->getSceneView() : nullptr; }
    bool tickLength(int& milliseconds) const override
    {
        // Returns before touching milliseconds, so without a hub the caller's value stays as it
        // was and only the result tells.
        if (!running())
            return false;
        milliseconds = static_cast<int>(running()->getUpdateInterval());
        return true;
    }
    bool screen(int& width, int& height) const override
    {
        if (!running())
            return false;
        running()->getScreenSize(width, height);
        return true;
    }
};

class HubSprayWorld : public GameSprayWorld {
  public:
    bool cameraPlane(Point3D& point, Point3D& direction) const override
    {
        Camera* camera = running() ? running()->getCamera() : nullptr;
        // Without a camera, point and direction stay unwritten.
        if (!camera)
            return false;
        camera->getFarPlane(point, direction);
        return true;
    }
    void splash(float x, float y) override
    {
        if (Camera* camera = running() ? running()->getCamera() : nullptr)
            camera->shake(x, y);
    }

  protected:
    Terrain* terrain() const override { return running() ? running()->getTerrain() : nullptr; }
};

} // namespace

void installParticleWorlds(bool on)
{
    // Static, so the addresses given to the setters stay valid after this function returns;
    // switching on again hands out the same pair.
    static HubParticleWorld particles;
    static HubSprayWorld sprays;
    setDefaultParticleWorld(on ? &particles : nullptr);
    setDefaultSprayWorld(on ? &sprays : nullptr);
}

} // namespace hub
