#pragma once
// The benchmarks' GL window: SDL video with a double-buffered, depth-buffered window, GLEW, DevIL
// and, unless the benchmark brings the hub (which makes its own), a resource engine over the
// media kept to the end of the process; once per process. False without a display (the GL
// benchmarks then skip).

#include "io/ImageLoader.h"
#include "services/ResourceEngine.h"
#include "utils/Log.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <SDL.h>

#include <cstdlib>

namespace qbbench {

inline bool ensureGLWindow(int width, int height, bool withResources = true)
{
    static int state = 0; // 0 untried, 1 ready, 2 failed
    if (state)
        return state == 1;
    state = 2;
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL))
        return false;
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return false;
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    Logger::instance().setMask(LOG_ERROR);
    if (withResources && !ResourceEngine::instance()) {
        auto* resources = new ResourceEngine; // lives to the end of the process
        resources->setMediaPath(QB_MEDIA_DIR);
        resources->addLoader(RefPtr<ResourceLoader>(new ImageLoader));
    }
    state = 1;
    return true;
}

} // namespace qbbench
