// The terrain's per-tick and per-frame work.
#include "terrain/Terrain.h"

#include "GameEngine.h"
#include "sound/SoundLogic.h"
#include "utils/Profiler.h"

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
