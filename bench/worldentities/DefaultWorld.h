#pragma once
// The hub and the default world (test7, loaded once per process from the media's cache) for the
// world entities' benchmarks. They need a GL window (the entities load their models): run them
// with DISPLAY set; without one defaultWorld() is null and the benchmarks skip.

#include "core/GameEngine.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectTools.h"
#include "services/ResourceEngine.h"
#include "utils/Log.h"
#include "world/WorldManager.h"

#include "support/BenchGL.h"
#include "support/QuietStdout.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The hub (without its window set-up: the benchmarks' window serves) and test7; null without a
// display or when the terrain does not load.
inline WorldManager* defaultWorld()
{
    static WorldManager* world = nullptr; // lives to the end of the process, like the hub
    static bool tried = false;
    if (tried)
        return world;
    tried = true;
    if (!qbbench::ensureGLWindow(640, 480, false))
        return nullptr;
    // The world reads "../Media/worlddata": work from the game's own folder.
    const std::string bin = std::string(QB_MEDIA_DIR) + "../bin";
    std::filesystem::create_directories(bin);
    if (chdir(bin.c_str()) != 0)
        return nullptr;
    qbbench::QuietStdout quiet;
    setenv("ALSOFT_DRIVERS", "null", 0);
    GameEngine* hub = GameEngine::instance();
    ResourceEngine::instance()->setMediaPath(QB_MEDIA_DIR);
    if (!EffectTools::instance())
        fx::Init();
    auto* w = new WorldManager;
    w->loadWorld("test7");
    Logger::instance().setMask(LOG_ERROR);
    if (!hub->getTerrain())
        return nullptr;
    world = w;
    return world;
}
