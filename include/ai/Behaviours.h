#pragma once
// The alien's behaviours. Each tick the controller lets every behaviour evaluate its value, lets
// the decisions pick one winner among their members (the others drop to 0), marks a behaviour
// active when its value reaches its threshold, and executes the active ones.

#include <memory>
#include <string>
#include <vector>

class AIScriptController;
class AIWorld;
class Decision;
class LuaScriptObject;

class AbstractBehaviour {
  public:
    AbstractBehaviour(AIScriptController* controller, const std::string& name);
    virtual ~AbstractBehaviour() = default;
    AbstractBehaviour(const AbstractBehaviour&) = delete;
    AbstractBehaviour& operator=(const AbstractBehaviour&) = delete;

    virtual void execute() = 0;
    virtual void evaluate() = 0;
    // How far the behaviour is from its goal; 1 / value (0 while the value is 0).
    virtual float ratio() const;
    // "(+) " or "(-) ", the name, "\t[ ", value x 100, "% ->\t", ratio x 100, "% ]" and a line end.
    virtual void printStatus() const;
    // The value in the behaviour's status tweakable (registered on the first call, group
    // "General", owned by the controller).
    virtual void publishStatus();

    const std::string& getName() const { return name_; }
    float getValue() const { return value; }
    float getThreshold() const { return threshold; }
    AIScriptController* getController() const { return controller_; }
    AIWorld& getWorld() const;

    bool active = false;
    bool decided = false;
    float value = 0.0f;
    float threshold = 1.0f;
    Decision* decision = nullptr;

  protected:
    AIScriptController* controller_;
    std::string name_;

  private:
    float published_ = 0.0f;
    bool publishedOnce_ = false;
};

// Members compete: the largest value wins (the first of equal values), the others drop to 0.
class Decision {
  public:
    virtual ~Decision() = default;
    // Appends, makes this the member's decision, writes "(added decision to behaviour) <name>".
    void add(AbstractBehaviour* behaviour);
    virtual void decide();
    const std::vector<AbstractBehaviour*>& getMembers() const { return members_; }

  private:
    std::vector<AbstractBehaviour*> members_;
};

// Keeps the alien at a target height above the terrain by pulsing button 4: every tick while it
// is predicted to sink below the target, once every 14 ticks while above.
class FloatBehaviour : public AbstractBehaviour {
  public:
    static constexpr float kStartRate = 0.46666667f;
    static constexpr float kMinimumRate = 0.06666667f;
    static constexpr float kMaximumRate = 1.0f;
    static constexpr int kFloatButton = 4;

    FloatBehaviour(AIScriptController* controller, const std::string& name, float targetHeight);
    void evaluate() override {}
    // Height above the terrain / target height.
    float ratio() const override;
    void execute() override;

    float pulseRate = kStartRate;
    float lastHeight = 0.0f;
    float lastVerticalSpeed = 0.0f;
    float targetHeight;
    int countdown = 0;
};

// How close the alien is to the player's rider: 5 / distance.
class GetAroundBehaviour : public AbstractBehaviour {
  public:
    static constexpr float kReach = 5.0f;
    explicit GetAroundBehaviour(AIScriptController* controller);
    ~GetAroundBehaviour() override;
    void evaluate() override;
    void execute() override {}
    FloatBehaviour* getFloat() const { return float_.get(); }

    float distance = 0.0f;

  private:
    std::unique_ptr<FloatBehaviour> float_;
};

// Once the alien's run has stalled (critically low speed) it floats up and, once up, asks the UFO
// to take it home (Msg_BringMeHome, once).
class BringMeHomeBehaviour : public AbstractBehaviour {
  public:
    static constexpr float kHomeLift = 100.0f;
    explicit BringMeHomeBehaviour(AIScriptController* controller);
    ~BringMeHomeBehaviour() override;
    void evaluate() override;
    // 1 / speed in km/h (0 standing).
    float ratio() const override;
    void execute() override;
    FloatBehaviour* getFloat() const { return float_.get(); }

    float speedKmh = 0.0f;
    float referenceSpeed = 1.0f;
    bool posted = false;

  private:
    std::unique_ptr<FloatBehaviour> float_;
};

// The root behaviour: chases the target (the point ahead of the player's rider). In the air it
// steers straight at the target; on the ground the AI script's think steers. Every 15 ticks a
// bailed alien presses jump to recover.
class GetAheadBehaviour : public AbstractBehaviour {
  public:
    static constexpr float kReach = 20.0f;
    static constexpr int kRecoverTicks = 15;
    static constexpr int kJumpButton = 2;
    static constexpr float kSteerRatio = 0.85f;
    static constexpr float kSteerCeiling = 50.0f;

    GetAheadBehaviour(AIScriptController* controller, std::unique_ptr<LuaScriptObject> script);
    ~GetAheadBehaviour() override;
    void evaluate() override;
    // 20 / distance (0 at the target).
    float ratio() const override;
    void execute() override;

    FloatBehaviour* getFloat() const { return float_.get(); }
    GetAroundBehaviour* getAround() const { return around_.get(); }
    BringMeHomeBehaviour* getHome() const { return home_.get(); }
    Decision* getDecision() const { return decision_.get(); }

    float distance = 0.0f;

  private:
    void callScript();

    std::unique_ptr<LuaScriptObject> script_;
    std::unique_ptr<FloatBehaviour> float_;
    std::unique_ptr<GetAroundBehaviour> around_;
    std::unique_ptr<BringMeHomeBehaviour> home_;
    std::unique_ptr<Decision> decision_;
    bool missingScriptLogged_ = false;
};
