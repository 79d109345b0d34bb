// The game's answers to the sprays' questions: the scene's terrain, the effect tools, the camera
// manager and the GL projection.
#include "particles/SprayWorld.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "gfx/EffectTools.h"
#include "gfx/GraphicsEngine.h"
#include "terrain/Terrain.h"

#include <cstdint>

namespace {

// The effect tools' colour of ground that faces no light (no terrain): the base colour x 1.05.
const Point3D kUnlitGround(0.8f * 1.05f, 0.8325f * 1.05f, 0.865f * 1.05f);

Terrain* terrain()
{
    return GameEngine::exists() ? GameEngine::instance()->getTerrain() : nullptr;
}

class GameSprayWorld : public SprayWorld {
  public:
    bool hasTerrain() const override { return terrain() != nullptr; }
    void surfaceType(float x, float z, int& kind, float& share) const override
    {
        kind = 0;
        share = 0.0f;
        std::uint8_t k = 0;
        Terrain* t = terrain();
        if (t && t->getSurfaceType(x, z, k, share))
            kind = k;
        else
            share = 0.0f;
    }
    Point3D groundLightColour(float x, float z) const override
    {
        Point3D c = kUnlitGround;
        if (EffectTools* tools = EffectTools::instance())
            tools->GetLightColourAt(x, z, c);
        return c;
    }
    bool cameraPlane(Point3D& point, Point3D& direction) const override
    {
        Camera* camera = GameEngine::exists() ? GameEngine::instance()->getCamera() : nullptr;
        if (!camera)
            return false;
        camera->getFarPlane(point, direction);
        return true;
    }
    void projectToScreen(const Point3D& p, float& x, float& y) const override { ProjectToScreen(p, x, y); }
    void splash(float x, float y) override
    {
        if (Camera* camera = GameEngine::exists() ? GameEngine::instance()->getCamera() : nullptr)
            camera->shake(x, y);
    }
};

SprayWorld* installed = nullptr;

} // namespace

SprayWorld& sprayWorld()
{
    static GameSprayWorld game;
    return installed ? *installed : game;
}

void setSprayWorld(SprayWorld* world)
{
    installed = world;
}
