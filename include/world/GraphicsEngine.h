#pragma once
// Owns the OpenGL window and the 3-D scene. initialize opens the window in the chosen video mode,
// loads the GL extensions (applying the shader switch) and prepares the image library; update
// publishes the sun and scattering to every ARB vertex program, refreshes the shadow-caster and
// blur-object name tables and runs the scene's tick; render clears the frame and draws the scene.

#include "gfx/SkyShaderState.h"
#include "world/Scene3D.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_VideoInfo;

// The part of the setup record the window, the shadow pass and the post effects need.
struct VideoConfig {
    int screenWidth = 800;
    int screenHeight = 600;
    bool fullscreen = true;
    bool shaderEnabled = true;
    bool shadowsEnabled = true;
    bool motionBlurEnabled = true;
    bool volumeFogEnabled = false;
};

class GraphicsEngine {
  public:
    static constexpr int kNameTableSize = 99;
    static constexpr const char* kInitialCaption = "Quelby Rider - The first freeride snowboarding game";
    static constexpr const char* kRunningCaption = "Quelby Rider - The first snowboard freeride game";

    GraphicsEngine();

    // The running game's graphics engine, which the hub sets while it owns one; null otherwise.
    static GraphicsEngine* game();
    static void setGame(GraphicsEngine* engine);
    virtual ~GraphicsEngine();

    // Opens the window and initialises GL, GLEW, DevIL and the effects. A size beyond the
    // display's largest mode is clamped to it (logged). A refused video mode
    // logs "Unable to create OpenGL screen: %s" and ends the process with exit code 2; a failed
    // GLEW start ends it with -1.
    void initialize(const VideoConfig& setup);
    // Per tick (not while paused).
    void update();
    // Per frame.
    void render();
    void resetView();

    void getScreenSize(int& width, int& height) const;
    bool RegisterObject(const RefPtr<AbstractEntity>& entity) { return scene_.addObject(entity); }
    AbstractEntity* getObject(std::string name) const { return scene_.getObject(name); }
    bool removeObject(std::string name) { return scene_.removeObject(name); }
    Scene3D& getScene() { return scene_; }

    // Name at index of the table, "NULL" when the index is not below the count.
    void getShadowCasterName(std::string& out, int index) const;
    void getBlurObjectName(std::string& out, int index) const;
    int getNumShadowCasters() const { return numShadowCasters_; }
    int getNumBlurObjects() const { return numBlurObjects_; }
    void getCelColours(float out[9]) const;

    // The sun and scattering values update() publishes (the time of day sets them each tick).
    void setSkyShaderState(const SkyShaderState& s) { sky_ = s; }
    const SkyShaderState& getSkyShaderState() const { return sky_; }

    // Frames in the last second (refreshed with the caption).
    int getFrameRate() const { return frameRate_; }

    // The video flags for a mode: OPENGL|HWPALETTE|SRCALPHA (+FULLSCREEN), plus the hardware bits
    // the video information reports.
    static uint32_t videoFlags(bool fullscreen, const SDL_VideoInfo* info);
    // Clears GLEW's fragment-program, GLSL and framebuffer-object flags (the shader switch off).
    static void applyShaderSwitch(bool shaderEnabled);

    struct ScreenMode {
        int width = 0;
        int height = 0;
    };
    // Clamps width and height to the largest (by area) of the modes; true (logged) when either
    // changed. No modes (any size is allowed, or the display tells none) changes nothing.
    static bool clampToLargestMode(int& width, int& height, const std::vector<ScreenMode>& modes);
    // The display's modes for an OpenGL window (empty when it allows any size).
    static std::vector<ScreenMode> displayModes(uint32_t flags);

  private:
    int updateWindowCaption();
    void refreshNameTables();

    int numShadowCasters_ = 0;
    std::string shadowCasters_[kNameTableSize];
    int numBlurObjects_ = 0;
    std::string blurObjects_[kNameTableSize];
    float celColours_[9] = {1.0f, 1.0f, 1.0f, 0.7f, 0.75f, 0.85f, 0.35f, 0.4f, 0.5f};
    int screenWidth_ = 800;
    int screenHeight_ = 600;
    Scene3D scene_;

    SkyShaderState sky_;
    int frameCount_ = 0;
    float lastCaptionTime_ = 0.0f;
    int frameRate_ = 0;
};
