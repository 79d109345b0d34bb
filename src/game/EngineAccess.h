#pragma once
// The running engine, as the game states reach it, its interface root and the jukebox it plays
// through.

#include "core/GameEngine.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "ui/hud/UI3DObject.h"

inline GameEngine& engine()
{
    return *GameEngine::instance();
}

// nullptr while the engine runs without sound.
inline JukeboxEngine* jukebox()
{
    AudioEngine* audio = engine().getAudioEngine();
    return audio ? audio->getJukebox() : nullptr;
}

// Calls call(root) with the interface root; skipped without one (a program without a window).
template <class Call> void onUI(Call&& call)
{
    if (UI3DObject* ui = engine().getUI())
        call(*ui);
}
