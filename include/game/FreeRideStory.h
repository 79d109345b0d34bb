#pragma once
// The story scenes of a run: "FreeRide_UfoTriggered" (the UFO appears, set off from a totem),
// "FreeRide_AlienTriggered" (the alien rider appears and chases the player) and
// "FreeRide_AlienHome" (the UFO takes the alien home). Each is pushed over "FreeRide_Run" by
// name; nothing in the run pushes them. Each takes the player's control, brakes the rider (the
// board's damping grows 0.01 a tick) and, once the rider stands, shows its two lines with a camera
// on the scene; "App.Accept" rides on at any time (camera 1 over 2000 ms, a push along the board,
// the control back) and pops. A scene that needs the UFO and finds none in the world logs it
// once and goes on without it.

#include "ai/AIWorld.h"
#include "game/FreeRide.h"

#include <memory>
#include <string>

class AbstractEntity;
class AIScriptController;
class RiderEntity;

class FreeRide_StoryState : public FreeRideSubState {
  public:
    static constexpr float kDampingStep = 0.01f;
    static constexpr int kRideOnMs = 2000;

    void onUpdate() override;
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    // -1 while waiting for the rider to stop, otherwise the message is up.
    int getTimer() const { return timer_; }
    float getDamping() const { return damping_; }
    bool isDone() const { return done_; }

  protected:
    using FreeRideSubState::FreeRideSubState;
    // The rider stands: the scene's camera and message.
    virtual void showMessage(RiderEntity& rider0) = 0;
    // Braking starts afresh and the player's control goes.
    void beginScene();
    // The two lines in the story's message window.
    static void showLines(const std::string& line1, const std::string& line2);
    RiderEntity* rider() const;
    // The world's UFO; null (logged) when there is none.
    AbstractEntity* ufoOrLog() const;

    int timer_ = -1;
    float damping_ = 0.0f;
    bool done_ = false;
};

class FreeRide_UfoTriggered : public FreeRide_StoryState {
  public:
    static constexpr const char* kName = "FreeRide_UfoTriggered";
    static constexpr const char* kUfoName = "ufo01";
    static constexpr const char* kUfoType = "Ufo";
    static constexpr const char* kUfoState = "UfoEntityTriggeredFromTotemState";
    static constexpr int kCameraMs = 4000;

    FreeRide_UfoTriggered();
    void onEnter(const std::string& previous) override;
    void onLeave(const std::string& next) override;

    // The UFO set off at a point: the first time in a game it makes "ufo01" there and marks the
    // game as having seen the UFO; then the scene is pushed. The UFO, or null without a world or a
    // game.
    AbstractEntity* triggerAt(const Point3D& at);

  protected:
    void showMessage(RiderEntity& rider0) override;
};

class FreeRide_AlienTriggered : public FreeRide_StoryState {
  public:
    static constexpr const char* kName = "FreeRide_AlienTriggered";
    static constexpr const char* kAlienName = "alien0";
    static constexpr const char* kAlienModel = "alien";
    static constexpr float kAboveSnow = 20.0f;
    static constexpr float kAlongX = 10.0f;
    static constexpr int kCameraMs = 3000;
    static constexpr int kShownMs = 2000;

    FreeRide_AlienTriggered();
    ~FreeRide_AlienTriggered() override;
    void onEnter(const std::string& previous) override;

    // Puts "alien0" 20 above the snow and 10 along x from at, facing rider0, riding under the AI
    // script's "AlienAI" (without that object it rides with no controller, the script error
    // logged). Nothing while alien0 exists.
    void spawnAlien(Point3D at);
    AIScriptController* getAlienController() const { return controller_.get(); }

  protected:
    void showMessage(RiderEntity& rider0) override;

  private:
    AIWorld aiWorld_;
    std::unique_ptr<AIScriptController> controller_;
};

class FreeRide_AlienHome : public FreeRide_StoryState {
  public:
    static constexpr const char* kName = "FreeRide_AlienHome";
    static constexpr const char* kUfoState = "UfoEntityBringAlienHomeState";
    static constexpr int kCameraMs = 4000;

    FreeRide_AlienHome();
    void onEnter(const std::string& previous) override;
    void onLeave(const std::string& next) override;

  protected:
    void showMessage(RiderEntity& rider0) override;
};
