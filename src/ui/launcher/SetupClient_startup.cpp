// The launcher's window and its OpenGL check.
#include "ui/launcher/SetupClient.h"

#include "platform/Platform.h"
#include "utils/Log.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Exit statuses of a start the machine cannot run.
constexpr int kNoVideoModeStatus = 2;
// Used both when GLEW does not start and when a needed extension is absent. On POSIX systems the
// parent process sees -1 as 255, since only the low eight bits are kept.
constexpr int kMissingOpenGLStatus = -1;

// glGetString returns null on an error, and building a std::string from null is undefined, so an
// empty text takes its place.
const char* glText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// A null stream flushes all open output streams, so the log is written out before exit runs the
// handlers and static destructors.
[[noreturn]] void leaveProgram(int status)
{
    std::fflush(nullptr);
    std::exit(status);
}

} // namespace

// Must run before initOpenGL, because GLEW needs the OpenGL context that the video mode creates.
// The attributes come first, since SDL reads them when it sets the mode.
void SetupClient::initWindow()
{
    logOutput(LOG_PROGRESS, "+- init SetupClient SDL\n");
    std::fflush(stdout);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // The result can be null, so both hardware hints are tested before they are used.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    Uint32 flags = SDL_OPENGL | SDL_HWPALETTE;
    if (info && info->hw_available)
        flags |= SDL_HWSURFACE;
    if (info && info->blit_hw)
        flags |= SDL_HWACCEL;
    // A depth of 0 asks SDL for the display's current bits per pixel.
    if (!SDL_SetVideoMode(windowWidth_, windowHeight_, 0, flags)) {
        logMessage(&LOG_ERROR, "SetupClient: no OpenGL video mode for the launcher window: %s", SDL_GetError());
        leaveProgram(kNoVideoModeStatus);
    }
}

// An empty result means that nothing is missing, which is what checkFeatures tests. If only vertex
// buffer objects are absent, the report ends with the single line "ARB_vertex_buffer_object".
std::string SetupClient::missingFeaturesText(const GLFeatures& features)
{
    std::string missing;
    if (!features.vertexProgram)
        missing += "ARB_vertex_program\n";
    if (!features.vertexBufferObject)
        missing += "ARB_vertex_buffer_object\n";
    if (missing.empty())
        return missing;
    return "The graphiccard or driver doesn't support the OpenGL features required\n"
           "to run QuelbyRider.\n Check your graphicard vendor's website for driver updates.\n\n"
           "Your configuration:\n"
           "Vendor: " +
           features.vendor + "\nRenderer: " + features.renderer + "\nVersion: " + features.version +
           "\nMissing features:\n" + missing;
}

void SetupClient::checkFeatures(const GLFeatures& features)
{
    const std::string text = missingFeaturesText(features);
    if (text.empty())
        return;
    showMessageBox("Error", text.c_str());
    leaveProgram(kMissingOpenGLStatus);
}

void SetupClient::initOpenGL()
{
    logOutput(LOG_PROGRESS, "+- init SetupClient OpenGL\n");
    std::fflush(stdout);
    // GLEW reads this flag inside glewInit, so setting it later would have no effect.
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    if (error != GLEW_OK) {
        const char* reason = reinterpret_cast<const char*>(glewGetErrorString(error));
        logMessage(&LOG_ERROR, "Initializing GLEW failed!");
        logMessage(&LOG_ERROR, "Reason:");
        logMessage(&LOG_ERROR, "%s", reason);
        const std::string text = std::string("OpenGL initialization failed.\nError: ") + reason;
        showMessageBox("Error", text.c_str());
        leaveProgram(kMissingOpenGLStatus);
    }
    // The extension flags and the driver texts are valid only after glewInit has succeeded with a
    // current context.
    GLFeatures features;
    features.vertexProgram = GLEW_ARB_vertex_program;
    features.vertexBufferObject = GLEW_ARB_vertex_buffer_object;
    features.vendor = glText(GL_VENDOR);
    features.renderer = glText(GL_RENDERER);
    features.version = glText(GL_VERSION);
    checkFeatures(features);

    glEnable(GL_TEXTURE_2D);
    SDL_EnableUNICODE(1);
    glViewport(0, 0, windowWidth_, windowHeight_);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // Fragments of equal depth pass, so something drawn later at the same depth covers what was
    // there.
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The clear comes last because it uses the colour and depth values set above.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
