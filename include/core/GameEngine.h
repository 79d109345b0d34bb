#pragma once
// The engine hub: creates every engine and manager in a fixed order, owns them for the whole run,
// drives them once per game tick (FrameMove) and once per frame (Render), and destroys them in
// order at the end. Only the hub's own adapters (src/core/Hub*), the game states, the editor and
// main.cpp reach it through GameEngine::instance(); every other folder is handed what it needs, or
// reaches it through its own services interface that the hub fills in at start-up.
//
// The creation order lives in initialize() and startup(), the per-tick and per-frame order in
// FrameMove() and Render(), the destruction order in the destructor: an engine that is added to
// the game is wired into each of these at its place.

#include "services/GameClock.h"
#include "services/ModelConfig.h"
#include "sky/Enviro.h"
#include "world/GraphicsEngine.h"
#include "world/SceneObjectCache.h"

#include <list>
#include <memory>
#include <optional>
#include <string>

class AdSpotManager;
class AudioEngine;
class GameStateManager;
class Camera;
class CloudShapeLibrary;
class CourseIO;
class WorldStructManager;
class InputEngine;
class LuaObject;
class MeshConfigManager;
class TutorialManager;
class MessageQueue;
class OffscreenFrame;
class PostEffect;
class PhysicEngine;
class ResourceEngine;
class Settings;
class SceneView;
class Terrain;
class UI3DObject;
class HUDManager;

class GameEngine {
  public:
    // The hub; the first call constructs it and runs initialize().
    static GameEngine* instance();
    // Destroys the hub (shut-down order), if there is one.
    static void destroy();
    // True between the start of the first instance() and destroy().
    static bool exists();

    // Second start-up stage: opens the window and registers the scene's fixed objects.
    void startup(const VideoConfig& setup);

    // One engine update / one frame (without the buffer swap).
    void FrameMove();
    void Render();
    // One frame in two halves, so that the updates due meanwhile run while the renderer's threads
    // draw the scene: drawScene issues the scene and hands it to the renderer (false when an
    // update is due and nothing was drawn); finishFrame lays the post effects and the interface
    // over it. A scene whose game state changed or whose window changed size in between is not
    // finished: finishFrame returns false and the frame is not to be shown.
    bool drawScene();
    bool finishFrame();
    // The coming scene's off-screen passes (shadow and blur textures, forest impostors), drawn
    // before the frame before is finished: what they read back waits for the last scene's
    // drawing, which its post effects wait for anyway, and the scene then starts on the sky and
    // the ground at once. Nothing while an update is due (it moves the world first; the scene
    // draws the passes itself then).
    void drawOffscreen();
    // The main loop, until the game-state manager's quit flag is set: each pass one update wrapped
    // around its physics step, or one frame (the clock decides). frameDelayMs > 0 spends that much
    // more wall time after every drawn frame (a slow machine, as tests make it).
    void runMainLoop(int frameDelayMs = 0);

    // ---- clock ----
    void advanceClock() { clock_.advanceClock(); }
    int getGameTicks() const { return clock_.getGameTicks(); }
    void resetGameTickLength() { clock_.resetGameTickLength(); }
    void logDroppedTime() const { clock_.logDropped(); }
    void pause() { clock_.pause(); }
    void resume() { clock_.resume(); }
    bool isPaused() const { return clock_.paused(); }
    // The length in ms of the current update (the physics step is this / 1000 s).
    uint32_t getUpdateInterval() const { return clock_.interval(); }
    GameClock& getClock() { return clock_; }
    // The time of day and weather (also Enviro::instance()).
    Enviro& getEnviro() { return enviro_; }

    // ---- engines ----
    // The advertising spots and their content cache (made by the initialisation).
    AdSpotManager* getAdSpotManager() const { return adSpotManager_.get(); }
    GraphicsEngine* getGraphicsEngine() const { return graphicsEngine_.get(); }
    AudioEngine* getAudioEngine() const { return audioEngine_.get(); }
    PhysicEngine* getPhysicEngine() const { return physicEngine_.get(); }
    InputEngine* getInputEngine() const { return inputEngine_.get(); }
    MessageQueue* getMessageQueue() const { return messageQueue_.get(); }
    // The script state with the AI script, made at initialisation; closed once the world is gone.
    LuaObject* getLuaObject() const { return luaObject_.get(); }
    ResourceEngine* getResourceEngine() const { return resourceEngine_.get(); }
    Settings* getSettings() const { return settings_.get(); }
    // The game states; it also holds the quit flag the main loop ends on.
    GameStateManager* getGameStateManager() const { return gameStateManager_.get(); }
    const char* getMediaDir() const { return mediaDir_; }
    const char* getExecutableDir() const { return executableDir_; }
    void getScreenSize(int& width, int& height) const;

    // The terrain entity of the running world (the scene's "terrain"), or null.
    Terrain* getTerrain() const;
    // The camera manager (the scene's view), created by startup; null before.
    Camera* getCamera() const { return camera_.get(); }
    // The view the scene is drawn and culled through (the camera manager once started; tests may
    // set another), or null. Terrain, effects and physics read the camera through it.
    SceneView* getSceneView() const;

    bool RegisterObject(const RefPtr<AbstractEntity>& entity);
    AbstractEntity* getObject(const std::string& name) const;
    bool removeObject(const std::string& name);

    // ---- the 2-D interface ----
    // The root of the 2-D interface and the owner of the in-game screens, made by startup;
    // null before.
    UI3DObject* getUI() const { return ui_.get(); }
    HUDManager* getHUDManager() const { return hudManager_.get(); }
    // What the input handlers ask of the interface: the game's cursor kind and the rider
    // controls' info line. Nothing happens before startup made the interface.
    void setCursor(int kind);
    void showInfoText(const std::string& text);
    void hideInfoText();

    // ---- post effects ----
    // Appends to the chain (holds a reference).
    void addPostEffect(const RefPtr<PostEffect>& effect);
    // Renders every enabled post effect of the chain, in the order added.
    void renderPostEffects();
    const std::list<RefPtr<PostEffect>>& getPostEffects() const { return postEffects_; }

    // "GameEngine Modul:" (0 stops the engine update) and "VB Size" (MB of vertex buffers).
    int engineModule_ = 10;
    int vbSizeMB_ = 0;

    // The rider configurations (also MeshConfigManager::instance()).
    MeshConfigManager* getMeshConfigManager() const { return meshConfigManager_.get(); }
    // The learn-to-ride lessons (also TutorialManager::instance()).
    TutorialManager* getTutorialManager() const { return tutorialManager_.get(); }

    // Debug requests that no engine operation sets: the physics test bed tests and clears the two
    // rider requests; the selection figures' clip stepping tests the step request and inverts the
    // push request.
    bool riderToggleRequest_ = false;
    bool riderPushRequest_ = false;
    bool animationStepRequest_ = false;

  private:
    GameEngine();
    ~GameEngine();
    void initialize();
    void determineDirectories();
    // The advertising spot manager over the content cache in the player's folder.
    void createAdSpotManager();
    // The advertising spots measured with the current camera (each unpaused engine update).
    void trackAdverts();
    // Creates the physics engine (its runtime and scene).
    void initPhysics();
    // Keeps a new post effect when it is supported and initialises (else releases it), with the
    // "GameEngine: <label> Added " or "Not Added " line.
    void addPostEffectIfWorking(PostEffect* effect, const char* label);
    // The interface root with one loading-screen frame, and the HUD manager with its hooks
    // (GameEngine_ui.cpp).
    void createUI();
    void createHUDManager();
    void destroyHUDManager();

    // First member: constructed first, destroyed last (everything else may read it).
    Enviro enviro_;
    std::unique_ptr<GraphicsEngine> graphicsEngine_;
    // The particles ask for the terrain once per flake and update.
    mutable SceneObjectCache<Terrain> terrain_{"terrain"};
    std::unique_ptr<PhysicEngine> physicEngine_;
    std::unique_ptr<ResourceEngine> resourceEngine_;
    std::unique_ptr<CourseIO> courseIO_;
    std::unique_ptr<WorldStructManager> worldStructManager_;
    std::unique_ptr<AudioEngine> audioEngine_;
    std::unique_ptr<InputEngine> inputEngine_;
    std::unique_ptr<MessageQueue> messageQueue_;
    std::unique_ptr<LuaObject> luaObject_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<GameStateManager> gameStateManager_;
    std::unique_ptr<CloudShapeLibrary> cloudShapes_;
    std::unique_ptr<MeshConfigManager> meshConfigManager_;
    std::unique_ptr<TutorialManager> tutorialManager_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<UI3DObject> ui_;
    std::unique_ptr<HUDManager> hudManager_;
    char executableDir_[4096] = {0};
    char mediaDir_[4096] = {0};
    ModelConfig modelConfig_;
    GameClock clock_;
    std::list<RefPtr<PostEffect>> postEffects_;
    // While the motion blur runs, the frame is drawn off screen (see OffscreenFrame).
    RefPtr<PostEffect> motionBlur_;
    std::unique_ptr<OffscreenFrame> offscreenFrame_;
    // The scene drawScene left for finishFrame.
    struct DrawnScene {
        bool offscreen = false;
        int width = 0, height = 0;
        int viewport[4] = {0, 0, 0, 0};
        unsigned transitions = 0;
    };
    std::optional<DrawnScene> drawnScene_;
    // Released by the destructor at its place in the shut-down order.
    RefPtr<AdSpotManager> adSpotManager_;
};

// Counter seconds (the monotonic clock).
float getTimeInSeconds();
