/*
 * Opens one SDL window with a GL context and shares it among all tests of the process, remembering
 * the outcome in function statics. The context must exist before the image library is started or
 * buffers are swapped.
 */
#include "GLContext.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <SDL.h>

#include <cstdio>

namespace qbtest {

GLContextInfo ensureGLContext(int width, int height)
{
    static GLContextInfo info;
    // A failed attempt is remembered and not repeated. While the window lives, later calls get the
    // first size, whatever they ask for.
    static bool tried = false;
    // A test that shut the window system down (SDL_Quit) took the window with it: open it again.
    if (tried && (!info.ok || SDL_GetVideoSurface()))
        return info;
    tried = true;
    info = GLContextInfo();

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "test GL: SDL_Init failed: %s\n", SDL_GetError());
        return info;
    }
    // SDL reads these attributes when the video mode is set, so they must come first.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (!SDL_SetVideoMode(width, height, 32, SDL_OPENGL)) {
        std::fprintf(stderr, "test GL: SDL_SetVideoMode failed: %s\n", SDL_GetError());
        return info;
    }
    // Must precede glewInit(): GLEW then also loads entry points the driver does not advertise.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "test GL: glewInit failed\n");
        return info;
    }
    info.ok = true;
    info.width = width;
    info.height = height;
    return info;
}

void ensureImageLibrary()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
}

void swapGL()
{
    SDL_GL_SwapBuffers();
}

} // namespace qbtest
