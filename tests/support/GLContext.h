#pragma once
// A GL context for a test: an SDL 1.2 OpenGL window on the test Xvfb (DISPLAY is set by CTest
// for tests labelled gl). SDL allows one window per process, so tests share one context for
// the whole executable: the first use opens it, later uses reuse it.

namespace qbtest {

struct GLContextInfo {
    bool ok = false;
    int width = 0;
    int height = 0;
};

// Opens (once, and again after SDL_Quit) a width x height compatibility-profile window with a depth buffer, GLEW
// loaded. Returns ok=false (and the test should fail) when no display or no GL is available.
GLContextInfo ensureGLContext(int width = 640, int height = 480);

// Starts the image library (DevIL with its GL renderer) once per process, as the game's graphics
// engine does when it opens its window: pictures then load through the image loader. Needs the
// context.
void ensureImageLibrary();

// Swaps the buffers of the shared window.
void swapGL();

} // namespace qbtest
