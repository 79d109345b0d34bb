// The terrain's per-tick and per-frame work.
#include "terrain/Terrain.h"

#include "GameEngine.h"
#include "sound/SoundLogic.h"
#include "utils/Profiler.h"

TerrainRenderPasses terrainRenderPasses(const TerrainSwitches& s)
{
    TerrainRenderPasses p;
    p.snow = s.snowPass;
    p.powder = s.trailsPasses[1] != 0;
    p.ice = s.ice && s.trailsPasses[2] != 0;
    p.trails = s.trails;
    p.map = s.map;
    p.shadows = s.shadows;
    return p;
}

void Terrain::FrameMove()
{
    // The scene runs this twice per tick (once more after every other entity has moved): each
    // step only brings its part up to date with the camera, so a repetition changes nothing.
    QB_PROFILE("Terrain_FrameMove");
    {
        QB_PROFILE("Terrain_FrameMove_Material");
    }
    if (sound_)
        sound_->update(nullptr);
}

void Terrain::Render()
{
    QB_PROFILE("Terrain_Render");
    if (EffectTools* tools = EffectTools::instance()) {
        tools->SetTerrainCelTexture(getCelGradientTexture(2));
        tools->SetTerrainCelTypeTexture(getCelGradientTexture(3));
    }
}
