// The game's answers to the updaters' questions: the weather's colours and light, GL's matrices,
// and the terrain, physics, camera and screen the running game supplies.
#include "particles/ParticleWorld.h"

#include "gfx/SceneView.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicModel.h"
#include "sky/Enviro.h"
#include "terrain/Terrain.h"

#include <GL/glew.h>

namespace {

constexpr int kDefaultInterval = 8;
constexpr int kDefaultScreenWidth = 800;
constexpr int kDefaultScreenHeight = 600;

ParticleWorld* installed = nullptr;
ParticleWorld* defaultWorld = nullptr;

} // namespace

// The preset value is returned whenever tickLength reports failure, even if it wrote to ms first.
int GameParticleWorld::updateInterval() const
{
    int ms = kDefaultInterval;
    return tickLength(ms) ? ms : kDefaultInterval;
}

Point3D GameParticleWorld::lightColour() const
{
    float c[9];
    Enviro::instance()->getLightColors(c);
    return Point3D(c[0], c[1], c[2]);
}

Point3D GameParticleWorld::daylightColour() const
{
    return Enviro::instance()->getDaylightColor();
}

Point3D GameParticleWorld::windVector() const
{
    return Enviro::instance()->getWindVector();
}

Point3D GameParticleWorld::lightDirection() const
{
    return Enviro::instance()->getLightDirection();
}

bool GameParticleWorld::groundHeight(float x, float z, float& height) const
{
    // Callers such as CSurfacePowder::toGround ignore the result and use the height alone, so it
    // must be a usable 0 even without a terrain.
    height = 0.0f;
    Terrain* t = terrain();
    if (!t)
        return false;
    if (!t->getHeight(x, z, height)) {
        // A failed lookup may already have written to height, so it is set back to 0.
        height = 0.0f;
        return false;
    }
    return true;
}

bool GameParticleWorld::groundNormal(float x, float z, Point3D& normal) const
{
    normal = Point3D();
    Terrain* t = terrain();
    if (!t || !t->getNormal(x, z, normal)) {
        normal = Point3D();
        return false;
    }
    return true;
}

bool GameParticleWorld::groundRayHit(const Point3D& origin, Point3D& hit) const
{
    PhysicEngine* engine = physics();
    if (!engine)
        return false;
    // The ray goes straight down. GetRaycastHit then reads what this cast found, so the two calls
    // must stay together and in this order.
    engine->Raycast(origin.x, origin.y, origin.z, 0.0f, -1.0f, 0.0f);
    float distance = 0.0f;
    return engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, distance);
}

Matrix4 GameParticleWorld::cameraMatrix() const
{
    SceneView* view = sceneView();
    return view ? view->getCameraMatrix() : Matrix4();
}

Matrix4 GameParticleWorld::viewMatrix() const
{
    Matrix4 m;
    // This is whatever modelview matrix is current at the moment of the call, so the answer
    // depends on where in the frame it is asked for.
    glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
    return m;
}

void GameParticleWorld::screenSize(int& width, int& height) const
{
    width = kDefaultScreenWidth;
    height = kDefaultScreenHeight;
    screen(width, height);
}

ParticleWorld& particleWorld()
{
    // An installed world wins over the default one, and withoutGame, built on the first call,
    // serves when neither is set.
    static GameParticleWorld withoutGame;
    if (installed)
        return *installed;
    return defaultWorld ? *defaultWorld : withoutGame;
}

void setParticleWorld(ParticleWorld* world)
{
    // Null removes the installed world and brings the default back. The pointer is only stored, so
    // the world must outlive its use here.
    installed = world;
}

void setDefaultParticleWorld(ParticleWorld* world)
{
    defaultWorld = world;
}
