// The game's answers to the updaters' questions: the hub's interval, screen, camera, terrain and
// physics, the weather's colours and light.
#include "particles/ParticleWorld.h"

#include "core/GameEngine.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicModel.h"
#include "sky/Enviro.h"
#include "terrain/Terrain.h"
#include "world/SceneView.h"

#include <GL/glew.h>

namespace {

constexpr int kDefaultInterval = 8;
constexpr int kDefaultScreenWidth = 800;
constexpr int kDefaultScreenHeight = 600;

GameEngine* hub()
{
    return GameEngine::exists() ? GameEngine::instance() : nullptr;
}

Terrain* terrain()
{
    GameEngine* engine = hub();
    return engine ? engine->getTerrain() : nullptr;
}

class GameParticleWorld : public ParticleWorld {
  public:
    int updateInterval() const override
    {
        GameEngine* engine = hub();
        return engine ? static_cast<int>(engine->getUpdateInterval()) : kDefaultInterval;
    }
    Point3D lightColour() const override
    {
        float c[9];
        Enviro::instance()->getLightColors(c);
        return Point3D(c[0], c[1], c[2]);
    }
    Point3D daylightColour() const override { return Enviro::instance()->getDaylightColor(); }
    Point3D windVector() const override { return Enviro::instance()->getWindVector(); }
    Point3D lightDirection() const override { return Enviro::instance()->getLightDirection(); }
    bool groundHeight(float x, float z, float& height) const override
    {
        height = 0.0f;
        Terrain* t = terrain();
        if (!t)
            return false;
        if (!t->getHeight(x, z, height)) {
            height = 0.0f;
            return false;
        }
        return true;
    }
    bool groundNormal(float x, float z, Point3D& normal) const override
    {
        normal = Point3D();
        Terrain* t = terrain();
        if (!t || !t->getNormal(x, z, normal)) {
            normal = Point3D();
            return false;
        }
        return true;
    }
    bool groundRayHit(const Point3D& origin, Point3D& hit) const override
    {
        GameEngine* engine = hub();
        PhysicEngine* physics = engine ? engine->getPhysicEngine() : nullptr;
        if (!physics)
            return false;
        physics->Raycast(origin.x, origin.y, origin.z, 0.0f, -1.0f, 0.0f);
        float distance = 0.0f;
        return physics->GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, distance);
    }
    Matrix4 cameraMatrix() const override
    {
        GameEngine* engine = hub();
        SceneView* view = engine ? engine->getSceneView() : nullptr;
        return view ? view->getCameraMatrix() : Matrix4();
    }
    Matrix4 viewMatrix() const override
    {
        Matrix4 m;
        glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
        return m;
    }
    void screenSize(int& width, int& height) const override
    {
        width = kDefaultScreenWidth;
        height = kDefaultScreenHeight;
        if (GameEngine* engine = hub())
            engine->getScreenSize(width, height);
    }
};

ParticleWorld* installed = nullptr;

} // namespace

ParticleWorld& particleWorld()
{
    static GameParticleWorld game;
    return installed ? *installed : game;
}

void setParticleWorld(ParticleWorld* world)
{
    installed = world;
}
