#pragma once
// What the benchmarks that draw need besides the window: the effects over the media's shaders
// and, for the skinned models, a time of day (the models take their light colours from it) and
// the model services reading the media; once per process. False without a display (the GL
// benchmarks then skip).

#include "support/BenchGL.h"
#include "support/QuietStdout.h"

#include "gfx/EffectFactory.h"
#include "gfx/ShaderPrograms.h"
#include "mesh/MeshServices.h"
#include "services/ResourceEngine.h"
#include "sky/Enviro.h"

#include <functional>
#include <string>

class AbstractEntity;

namespace qbbench {

inline bool ensureEffects(int width, int height)
{
    if (!ensureGLWindow(width, height))
        return false;
    static bool ready = false;
    if (!ready) {
        setShaderFolder(std::string(QB_MEDIA_DIR) + "shader/");
        QuietStdout quiet;
        if (!EffectFactory::instance().IsInitialized())
            fx::Init();
        ready = true;
    }
    return true;
}

// The model services with the caller's clock and entity look-up (a later call replaces both, so
// each benchmark file keeps its own models' owners).
inline bool ensureModelServices(int width, int height, std::function<float()> now,
                                std::function<AbstractEntity*(const std::string&)> findEntity)
{
    if (!ensureEffects(width, height))
        return false;
    static ResourceEngine* resources = ResourceEngine::instance();
    static Enviro enviro;
    MeshServices& s = meshServices();
    s.mediaDir = [] { return std::string(QB_MEDIA_DIR); };
    s.now = std::move(now);
    s.findEntity = std::move(findEntity);
    s.texture = [](const std::string& name) { return resources->getResourceWithArgs(name, 0, 1, ""); };
    return true;
}

} // namespace qbbench
