/*
 * Opens the OpenGL window, sets up GLEW, the image library and the effects, and then drives one
 * scene frame by frame. initialize has to run first, because it creates the GL context that the
 * rest draws with. After that, update advances the scene and collects the names of shadow casters
 * and blurred objects, while render clears the buffers and draws. A pointer set through setGame
 * names the engine whose sky, camera and screen size the effect code reads.
 */
#include "world/GraphicsEngine.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/GpuQuirks.h"
#include "platform/DisplayModes.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

GraphicsEngine::GraphicsEngine() = default;

GraphicsEngine::~GraphicsEngine()
{
    // The effects go before the scene (and the GL context stays open until after both).
    fx::Shutdown();
}

// Builds the SDL surface flags. info may be null, and then the hardware flags are left out and
// only the fixed ones and the fullscreen choice count.
uint32_t GraphicsEngine::videoFlags(bool fullscreen, const SDL_VideoInfo* info)
{
    uint32_t flags = SDL_OPENGL | SDL_HWPALETTE | SDL_SRCALPHA;
    if (fullscreen)
        flags |= SDL_FULLSCREEN;
    if (info) {
        if (info->hw_available)
            flags |= SDL_HWSURFACE;
        if (info->blit_hw)
            flags |= SDL_HWACCEL;
    }
    return flags;
}

// Has to run after glewInit, which fills in these extension flags and would overwrite the values
// cleared here.
void GraphicsEngine::applyShaderSwitch(bool shaderEnabled)
{
    if (shaderEnabled)
        return;
    // Every later support test reads these flags, so GLSL and fragment-program techniques drop
    // out and render targets get no framebuffer objects; vertex programs and VBOs stay.
    __GLEW_ARB_fragment_program = GL_FALSE;
    __GLEW_ARB_shading_language_100 = GL_FALSE;
    __GLEW_EXT_framebuffer_object = GL_FALSE;
}

// Returns true only when it changed the size. The largest mode is chosen by area, but width and
// height are then limited separately, so the aspect ratio can change: 16384x1000 against a largest
// mode of 1920x1080 becomes 1920x1000. An empty mode list means no limit is known and leaves the
// size alone.
bool GraphicsEngine::clampToLargestMode(int& width, int& height, const std::vector<ScreenMode>& modes)
{
    if (modes.empty())
        return false;
    ScreenMode largest = modes.front();
    // The areas are compared as long long because the product of two large sides can exceed an
    // int. Among modes of equal area the first one listed stays.
    for (const ScreenMode& m : modes)
        if (static_cast<long long>(m.width) * m.height > static_cast<long long>(largest.width) * largest.height)
            largest = m;
    // A mode with a zero or negative side is ignored here, since clamping to it would leave no
    // usable window.
    if (largest.width <= 0 || largest.height <= 0 || (width <= largest.width && height <= largest.height))
        return false;
    logMessage(&LOG_WARNING, "The window size %dx%d is larger than the display's largest mode %dx%d; it is clamped",
               width, height, largest.width, largest.height);
    width = std::min(width, largest.width);
    height = std::min(height, largest.height);
    return true;
}

std::vector<GraphicsEngine::ScreenMode> GraphicsEngine::displayModes(uint32_t flags)
{
    std::vector<ScreenMode> modes;
    SDL_Rect** list = SDL_ListModes(nullptr, flags);
    // SDL answers null for no modes and -1 for no restriction. Both become an empty list, which
    // clampToLargestMode treats as no limit; the -1 must be caught before the loop would follow it
    // as a pointer.
    if (!list || list == reinterpret_cast<SDL_Rect**>(-1))
        return modes; // none, or any size
    // SDL ends the array with a null pointer instead of giving a count.
    for (int i = 0; list[i]; ++i)
        modes.push_back(ScreenMode{list[i]->w, list[i]->h});
    return modes;
}

void GraphicsEngine::initialize(const VideoConfig& setup)
{
    // SDL applies GL attributes when a video mode is opened, so they are all set before
    // openVideoMode.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 0);

    const uint32_t flags = videoFlags(setup.fullscreen, SDL_GetVideoInfo());
    // These fields may shrink in the clamp below, and the window, the viewport and getScreenSize
    // all use the result. The modes are asked for with the fullscreen flag even for a window,
    // because SDL can answer "any size" for windowed modes and would then give no limit.
    screenWidth_ = setup.screenWidth;
    screenHeight_ = setup.screenHeight;
    // A window far beyond the display (the setup record allows 16384 x 16384) costs seconds and
    // gigabytes before the first frame.
    clampToLargestMode(screenWidth_, screenHeight_, displayModes(flags | SDL_FULLSCREEN));

    logMessage(&LOG_PROGRESS, "+- init OpenGL\n");
    SDL_Surface* screen = platform::openVideoMode(screenWidth_, screenHeight_, 32, flags);
    if (!screen) {
        // Many drivers (Mesa among them) offer no 32-bit depth buffer.
        logMessage(&LOG_WARNING, "A 32-bit depth buffer was refused (%s); asking for 24", SDL_GetError());
        // Only the depth size changes for the second attempt; the other attributes and the size
        // stay as requested.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        screen = platform::openVideoMode(screenWidth_, screenHeight_, 32, flags);
    }
    if (!screen) {
        logMessage(&LOG_ERROR, "Unable to create OpenGL screen: %s", SDL_GetError());
        std::fflush(nullptr);
        // Failure is not reported to the caller: having no window ends the process with status 2,
        // and a GLEW failure further down with -1.
        std::exit(2);
    }
    glEnable(GL_TEXTURE_2D);

    logMessage(&LOG_PROGRESS, "OPENGL VERSION: ");
    logMessage(&LOG_PROGRESS, "%s", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    logMessage(&LOG_PROGRESS, "%s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    logMessage(&LOG_PROGRESS, "%s", reinterpret_cast<const char*>(glGetString(GL_VENDOR)));

    SDL_WM_SetCaption(kInitialCaption, nullptr);
    SDL_EnableUNICODE(1);

    // Must be set before glewInit; it makes GLEW look up entry points even for extensions the
    // driver does not list.
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    if (err != GLEW_OK) {
        logMessage(&LOG_ERROR, "Initializing GLEW failed!");
        logMessage(&LOG_ERROR, "Reason:");
        logMessage(&LOG_ERROR, "%s", reinterpret_cast<const char*>(glewGetErrorString(err)));
        std::fflush(nullptr);
        std::exit(-1);
    }
    applyShaderSwitch(setup.shaderEnabled);

    logMessage(&LOG_PROGRESS, "%s", reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    detectGpuQuirks();

    // Buffer swaps do not wait for the vertical retrace: SDL_GL_SWAP_CONTROL 0 was requested
    // with the other attributes (SDL sets the swap interval through GLX where it can).

    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    // DevIL honours the origin mode only while IL_ORIGIN_SET is enabled. Images loaded afterwards
    // then have their first row at the top, whatever their file format stores.
    ilEnable(IL_ORIGIN_SET);
    ilSetInteger(IL_ORIGIN_MODE, IL_ORIGIN_UPPER_LEFT);

    resetView();
    logMessage(&LOG_PROGRESS, "Initializing Effects");
    fx::Init();
}

// Needs the final screen size and a current context, so initialize calls it after the window is
// open.
void GraphicsEngine::resetView()
{
    glViewport(0, 0, screenWidth_, screenHeight_);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // With GL_LEQUAL a fragment at exactly the stored depth passes, so the same geometry can be
    // drawn again over itself in a further pass.
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The modelview stack is selected last and so stays the current one for matrix calls that
    // follow.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GraphicsEngine::update()
{
    // Environment parameters are shared between vertex programs and exist only with this
    // extension, so the upload is skipped without it.
    if (GLEW_ARB_vertex_program)
        uploadVertexProgramEnv(sky_);
    // Runs before FrameMove, which is where the scene clears and rebuilds its caster and blur
    // lists, so the names are collected ahead of that rebuild.
    refreshNameTables();
    scene_.FrameMove();
}

// Copies names in the order the scene's maps yield them, so the late ones are lost when a table is
// full. Slots past the new count keep older names, but the getters check against the count and do
// not hand them out.
void GraphicsEngine::refreshNameTables()
{
    Scene3D::ObjectMap casters, blur;
    scene_.getShadowCasters(casters);
    scene_.getBlurObjects(blur);
    // The tables hold 99 names; the passes accept far fewer, so extra names are dropped.
    numShadowCasters_ = 0;
    for (const auto& entry : casters) {
        if (numShadowCasters_ >= kNameTableSize)
            break;
        shadowCasters_[numShadowCasters_++] = entry.first;
    }
    numBlurObjects_ = 0;
    for (const auto& entry : blur) {
        if (numBlurObjects_ >= kNameTableSize)
            break;
        blurObjects_[numBlurObjects_++] = entry.first;
    }
}

// Meant to be called once per drawn frame, as render does. The rate is the plain number of calls
// in an interval of just over a second, not divided by its length: starting from zero with calls
// every 30 ms, the 34th comes at 1.02 s, stores 34 and restarts the count. In between, the last
// stored rate is returned.
int GraphicsEngine::updateWindowCaption()
{
    ++frameCount_;
    const float now = static_cast<float>(SDL_GetTicks()) * 0.001f;
    if (now - lastCaptionTime_ > 1.0f) {
        lastCaptionTime_ = now;
        frameRate_ = frameCount_;
        SDL_WM_SetCaption(kRunningCaption, kRunningCaption);
        frameCount_ = 0;
    }
    return frameRate_;
}

void GraphicsEngine::render()
{
    updateWindowCaption();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene_.Render();
}

void GraphicsEngine::getScreenSize(int& width, int& height) const
{
    width = screenWidth_;
    height = screenHeight_;
}

// An index outside 0 to the count minus one, negative ones included, gives the text "NULL" and not
// an empty string.
void GraphicsEngine::getShadowCasterName(std::string& out, int index) const
{
    out = (index >= 0 && index < numShadowCasters_) ? shadowCasters_[index] : "NULL";
}

void GraphicsEngine::getBlurObjectName(std::string& out, int index) const
{
    out = (index >= 0 && index < numBlurObjects_) ? blurObjects_[index] : "NULL";
}

void GraphicsEngine::getCelColours(float out[9]) const
{
    // The size is taken from the field because out is only a pointer despite its [9]; the caller
    // must provide room for the whole array.
    std::memcpy(out, celColours_, sizeof celColours_);
}

namespace {
// A borrowed pointer that is not deleted here. Null means no engine is set, and the source
// functions below test for it on each call.
GraphicsEngine* g_game = nullptr;
} // namespace

GraphicsEngine* GraphicsEngine::game()
{
    return g_game;
}

namespace {

const SkyShaderState* gameSky()
{
    return g_game ? &g_game->getSkyShaderState() : nullptr;
}

const SceneView* gameView()
{
    return g_game ? g_game->getScene().getView() : nullptr;
}

bool gameScreenSize(int& width, int& height)
{
    if (!g_game)
        return false;
    g_game->getScreenSize(width, height);
    return true;
}

// Has static lifetime because setGame passes its address on to the effect code.
const GameEffectSources kGameSources{&gameSky, &gameView, &gameScreenSize};

} // namespace

// Passing null withdraws the engine and the effect sources together, so neither is left without
// the other.
void GraphicsEngine::setGame(GraphicsEngine* engine)
{
    g_game = engine;
    // The techniques and post effects read the sky, the camera and the screen of the game's engine.
    setGameEffectSources(engine ? &kGameSources : nullptr);
}
