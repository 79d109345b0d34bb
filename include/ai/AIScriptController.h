#pragma once
// The alien rider's controller: a small behaviour system fills its right stick and buttons once
// per tick (update, which the ride control calls). Behaviours evaluate a value, compete through
// decisions, and the active ones act: keep the alien floating, recover from a bail, steer towards
// the chased rider in the air and hand the steering to the AI script's think on the ground, or
// ask the UFO to take the alien home.

#include "ai/AIWorld.h"
#include "debug/Tweaker.h"
#include "input/AbstractController.h"

#include <list>
#include <memory>

class AbstractBehaviour;
class GetAheadBehaviour;
class LuaScriptObject;
class RiderGamePlayParams;

class AIScriptController : public AbstractController {
  public:
    // Game ticks between two printed behaviour lists.
    static constexpr int kReportTicks = 20;

    // Builds the behaviours (announced on standard output); script may be null (the alien then
    // keeps its steering on the ground, logged once).
    AIScriptController(std::unique_ptr<LuaScriptObject> script, AIWorld& world);
    ~AIScriptController();
    AIScriptController(const AIScriptController&) = delete;
    AIScriptController& operator=(const AIScriptController&) = delete;

    // The per-tick update: runs updateBehaviours; returns true.
    bool update(Point3D position) override;
    // Evaluate, decide, publish and execute every behaviour (see AbstractBehaviour).
    void updateBehaviours();

    // Appends and writes "(added behaviour) <name>".
    void addBehaviour(AbstractBehaviour* behaviour);
    // Takes a behaviour off the list (its owner deletes it).
    void removeBehaviour(AbstractBehaviour* behaviour);
    const std::list<AbstractBehaviour*>& getBehaviours() const { return behaviours_; }
    AIWorld& getWorld() const { return world_; }

    // The alien ("alien0") or null; its height above the terrain (false without the alien).
    RiderGamePlayParams* alien() const;
    bool alienHeight(float& height) const;

    void setRightStick(float x, float y)
    {
        right_analog_X_axis_ = x;
        right_analog_Y_axis_ = y;
    }
    void setRightX(float x) { right_analog_X_axis_ = x; }
    // The status tweakables of the behaviours are registered under this owner.
    TweakableOwner& tweaks() { return tweaks_; }

  private:
    AIWorld& world_;
    std::list<AbstractBehaviour*> behaviours_;
    TweakableOwner tweaks_;
    std::unique_ptr<GetAheadBehaviour> root_;
};
