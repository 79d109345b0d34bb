/*
 * Rates and carries out what the alien rider can do: hold a height, react to the other rider,
 * chase a target or ask to be sent home. GetAheadBehaviour is the root and owns the others.
 * GetAhead and GetAround set the value of their FloatBehaviour while evaluating, BringMeHome while
 * executing. One Decision then lets a single float keep its value, since all three drive the same
 * button. When the alien is missing, the evaluations return early and leave the old values
 * standing.
 */
#include "ai/Behaviours.h"

#include "ai/AIMessages.h"
#include "ai/AIScriptController.h"
#include "lua/LuaObject.h"
#include "rider/RiderGamePlayParams.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

constexpr float kPercent = 100.0f;
constexpr float kMsPerSecond = 1000.0f;
constexpr float kGravityScale = 10.0f; // T = 2 sqrt(target height / 10)
constexpr float kAheadScale = 0.1f;    // value = distance / (reach x 0.1)
constexpr float kAheadFloatScale = 10.0f;
constexpr float kTweakMin = 0.0f, kTweakMax = 1.0f, kTweakStep = 0.1f;
const char* const kStatusGroup = "General";

// a / b, or 0 where b is 0: no inf or NaN reaches the controller.
float safeDivide(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

} // namespace

// ---- AbstractBehaviour ----------------------------------------------------------------------

AbstractBehaviour::AbstractBehaviour(AIScriptController* controller, const std::string& name)
    : controller_(controller), name_(name)
{
}

AIWorld& AbstractBehaviour::getWorld() const
{
    return controller_->getWorld();
}

float AbstractBehaviour::ratio() const
{
    return safeDivide(1.0f, value);
}

void AbstractBehaviour::printStatus() const
{
    std::ostringstream line;
    // With the base ratio, a value of 0.5 prints as 50% -> 200%; subclasses can put another ratio
    // in the second place.
    line << (active ? "(+) " : "(-) ") << name_ << "\t[ " << value * kPercent << "% ->\t" << ratio() * kPercent
         << "% ]";
    logOutput(LOG_PROGRESS, "%s\n", line.str().c_str());
}

// One tweakable per behaviour, registered once under its name and updated in place: the status
// line changes every tick and would make a new entry each time.
void AbstractBehaviour::publishStatus()
{
    published_ = value;
    if (publishedOnce_)
        return;
    publishedOnce_ = true;
    controller_->tweaks().add(name_, &published_, kTweakMin, kTweakMax, kTweakStep, kStatusGroup);
}

// ---- Decision -----------------------------------------------------------------------------

void Decision::add(AbstractBehaviour* behaviour)
{
    members_.push_back(behaviour);
    behaviour->decision = this;
    logOutput(LOG_PROGRESS, "(added decision to behaviour) %s\n", behaviour->getName().c_str());
}

void Decision::decide()
{
    float best = -1.0f;
    AbstractBehaviour* winner = nullptr;
    for (AbstractBehaviour* m : members_) {
        if (m->value > best) {
            best = m->value;
            winner = m;
        }
    }
    for (AbstractBehaviour* m : members_) {
        if (m != winner)
            m->value = 0.0f;
        m->decided = true;
    }
}

// ---- FloatBehaviour -------------------------------------------------------------------------

FloatBehaviour::FloatBehaviour(AIScriptController* controller, const std::string& name, float target)
    : AbstractBehaviour(controller, name), targetHeight(target)
{
}

// Share of the target height reached: 3 above the ground with a target of 4 gives 0.75.
// GetAheadBehaviour also uses it to tell when the alien is high enough to steer in the air.
float FloatBehaviour::ratio() const
{
    float h = 0.0f;
    if (!controller_->alienHeight(h))
        return 0.0f;
    return safeDivide(h, targetHeight);
}

// Holds the height by pulsing the float button. Speed and acceleration come from the differences
// to the heights stored by the previous run, and the height is extrapolated over t seconds. For
// target 4, t is 2 * sqrt(0.4), about 1.26; at height 1 rising at a steady 2 per second the
// prediction is about 3.53, below the target, so the fast rate applies.
void FloatBehaviour::execute()
{
    float h = 0.0f;
    const float dt = getWorld().updateInterval() / kMsPerSecond;
    // Without the alien or without a time step there is no vertical speed to predict from.
    if (!controller_->alienHeight(h) || dt <= 0.0f)
        return;
    const float v = (h - lastHeight) / dt;
    const float a = (v - lastVerticalSpeed) / dt;
    const float t = 2.0f * std::sqrt(targetHeight / kGravityScale);
    const float predicted = h + t * (v + 0.5f * a * t);

    // The countdown restarts only when the rate really changes; restarting it on every run would
    // keep it above zero and the button would never be pressed.
    if (targetHeight > predicted) {
        if (pulseRate < kMaximumRate) {
            pulseRate = kMaximumRate;
            countdown = static_cast<int>(1.0f / pulseRate);
        }
    } else if (pulseRate > kMinimumRate) {
        pulseRate = kMinimumRate;
        countdown = static_cast<int>(1.0f / pulseRate);
    }
    // A rate of 0.25 sets the countdown to 4: the button goes down for one run, stays up while the
    // countdown passes 3, 2 and 1, and goes down again at 0.
    if (countdown > 0) {
        controller_->setButton(kFloatButton, false);
    } else {
        countdown = static_cast<int>(1.0f / pulseRate);
        controller_->setButton(kFloatButton, true);
    }
    lastHeight = h;
    --countdown;
    lastVerticalSpeed = v;
}

// ---- GetAroundBehaviour ---------------------------------------------------------------------

GetAroundBehaviour::GetAroundBehaviour(AIScriptController* controller)
    : AbstractBehaviour(controller, "GetAround"),
      float_(std::make_unique<FloatBehaviour>(controller, "Float4m(around)", 4.0f))
{
    controller_->addBehaviour(float_.get());
}

GetAroundBehaviour::~GetAroundBehaviour()
{
    // Runs before float_ is destroyed, so the controller's list does not keep a freed pointer.
    controller_->removeBehaviour(float_.get());
}

// The value rises as the two riders close in and is 1 when they are kReach apart. Dividing it by
// the threshold puts the float at exactly 1 where this behaviour becomes active: value 3 with
// threshold 2 gives the float 1.5.
void GetAroundBehaviour::evaluate()
{
    RiderGamePlayParams* alien = controller_->alien();
    RiderGamePlayParams* rider = getWorld().riderParams("rider0");
    if (!alien || !rider)
        return;
    distance = alien->physics().position.dist(rider->physics().position);
    value = safeDivide(kReach, distance);
    float_->value = safeDivide(value, threshold);
}

// ---- BringMeHomeBehaviour -------------------------------------------------------------------

BringMeHomeBehaviour::BringMeHomeBehaviour(AIScriptController* controller)
    : AbstractBehaviour(controller, "BringMeHome"),
      float_(std::make_unique<FloatBehaviour>(controller, "Float100m", 100.0f))
{
    controller_->addBehaviour(float_.get());
}

BringMeHomeBehaviour::~BringMeHomeBehaviour()
{
    controller_->removeBehaviour(float_.get());
}

void BringMeHomeBehaviour::evaluate()
{
    RiderGamePlayParams* alien = controller_->alien();
    if (!alien)
        return;
    speedKmh = SpeedParams::toKmh(alien->speed().speed);
    if (alien->speed().criticalLow)
        value = 1.0f; // never lowered again
}

float BringMeHomeBehaviour::ratio() const
{
    return safeDivide(1.0f, speedKmh);
}

// Works over several updates. First it raises the value of its float, which takes part in the next
// decision; a rival with a larger value still beats it, and then the value is raised again. Once
// the float is active, the message is posted a single time.
void BringMeHomeBehaviour::execute()
{
    printStatus();
    float_->printStatus();
    if (!float_->active) {
        // Wins the next decision, so the alien floats up.
        float_->value = float_->threshold * 2.0f;
        return;
    }
    RiderGamePlayParams* alien = controller_->alien();
    if (posted || !alien)
        return;
    // Set only after the alien was found, so a missing alien merely delays the message to a later
    // update.
    posted = true;
    getWorld().postMessage(new Msg_BringMeHome(alien->physics().position + Point3D(0.0f, kHomeLift, 0.0f)));
}

// ---- GetAheadBehaviour ----------------------------------------------------------------------

GetAheadBehaviour::GetAheadBehaviour(AIScriptController* controller, std::unique_ptr<LuaScriptObject> script)
    : AbstractBehaviour(controller, "GetAhead"), script_(std::move(script)),
      float_(std::make_unique<FloatBehaviour>(controller, "Float4m(ahead)", 4.0f)),
      around_(std::make_unique<GetAroundBehaviour>(controller)),
      home_(std::make_unique<BringMeHomeBehaviour>(controller)), decision_(std::make_unique<Decision>())
{
    // The order settles ties: the float of this behaviour comes before those of around_ and home_.
    // Their constructors have already put their own floats on the controller's list, so only
    // float_ is added to it below.
    decision_->add(float_.get());
    decision_->add(around_->getFloat());
    decision_->add(home_->getFloat());
    controller_->addBehaviour(float_.get());
    controller_->addBehaviour(around_.get());
    controller_->addBehaviour(home_.get());
}

// Everything listed must be off the controller's list before the members are freed; around_ and
// home_ take their own floats off as they are destroyed.
GetAheadBehaviour::~GetAheadBehaviour()
{
    controller_->removeBehaviour(this);
    controller_->removeBehaviour(float_.get());
    controller_->removeBehaviour(around_.get());
    controller_->removeBehaviour(home_.get());
    home_.reset();
    around_.reset();
}

// The value grows with the distance to the target and reaches 1 at a tenth of kReach. If the reach
// were 50, a distance of 10 would give 10 / 5 = 2, and with threshold 1 the float would get 0.2.
// Without a target the last values stay.
void GetAheadBehaviour::evaluate()
{
    RiderGamePlayParams* alien = controller_->alien();
    if (!alien)
        return;
    bool found = false;
    const Point3D target = alien->alienParams().getTarget(&found);
    if (!found)
        return;
    distance = alien->physics().position.dist(target);
    value = distance / (kReach * kAheadScale);
    float_->value = value / kAheadFloatScale / threshold;
}

float GetAheadBehaviour::ratio() const
{
    return safeDivide(kReach, distance);
}

void GetAheadBehaviour::execute()
{
    RiderGamePlayParams* alien = controller_->alien();
    if (!alien)
        return;
    // While the alien is not riding, the button flips at each check, giving separate presses
    // instead of one long one. The first check after recovery releases it.
    if (getWorld().gameTicks() % kRecoverTicks == 0) {
        if (alien->crash().state != CrashParams::kRiding) {
            controller_->setButton(kJumpButton, !controller_->getButton(kJumpButton));
            logOutput(LOG_PROGRESS, "alien0 toggled space to recover from bailed!\n");
        } else {
            controller_->setButton(kJumpButton, false);
        }
    }
    if (alien->airGround().isOnAir()) {
        float h = 0.0f;
        bool found = false;
        const Point3D target = alien->alienParams().getTarget(&found);
        // alienHeight() fills h before the ceiling is compared, so the order of these conditions
        // matters. In the air the script is not asked, and the stick keeps its position when a
        // condition fails.
        if (found && float_->ratio() > kSteerRatio && controller_->alienHeight(h) && h < kSteerCeiling) {
            const Point3D& p = alien->physics().position;
            controller_->setRightStick(target.x - p.x, target.z - p.z);
        }
        return;
    }
    callScript();
}

// A script error is logged by the host; the axis then keeps its value.
void GetAheadBehaviour::callScript()
{
    // Not tested for null here: execute() returns before this call when there is no alien.
    RiderGamePlayParams* alien = controller_->alien();
    if (!script_) {
        if (!missingScriptLogged_)
            logMessage(LOG_ERROR, "GetAhead: no AI script object, the alien keeps its steering");
        missingScriptLogged_ = true;
        return;
    }
    float axis = 0.0f;
    // The axis is read after callThink() has succeeded, so a failed run cannot pass on a number
    // left from an earlier one.
    if (script_->callThink(*alien) && script_->getNumber("right_analog_X_axis", axis))
        controller_->setRightX(axis);
}
