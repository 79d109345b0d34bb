// The game's answers to the sprays' questions: the terrain's surface, the effect tools' light and
// the GL projection; the hub supplies the terrain and the camera manager.
#include "particles/SprayWorld.h"

#include "gfx/ViewTransform.h"

#include "gfx/EffectTools.h"
#include "terrain/Terrain.h"

#include <cstdint>

namespace {

// The effect tools' colour of ground that faces no light (no terrain): the base colour x 1.05.
const Point3D kUnlitGround(0.8f * 1.05f, 0.8325f * 1.05f, 0.865f * 1.05f);

SprayWorld* installedSprayWorld = nullptr;
SprayWorld* defaultSprayWorld = nullptr;

} // namespace

void GameSprayWorld::surfaceType(float x, float z, int& kind, float& share) const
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

Point3D GameSprayWorld::groundLightColour(float x, float z) const
{
    Point3D c = kUnlitGround;
    if (EffectTools* tools = EffectTools::instance())
        tools->GetLightColourAt(x, z, c);
    return c;
}

void GameSprayWorld::projectToScreen(const Point3D& p, float& x, float& y) const
{
    ProjectToScreen(p, x, y);
}

SprayWorld& sprayWorld()
{
    static GameSprayWorld withoutGame;
    if (installedSprayWorld)
        return *installedSprayWorld;
    return defaultSprayWorld ? *defaultSprayWorld : withoutGame;
}

void setSprayWorld(SprayWorld* world)
{
    installedSprayWorld = world;
}

void setDefaultSprayWorld(SprayWorld* world)
{
    defaultSprayWorld = world;
}
