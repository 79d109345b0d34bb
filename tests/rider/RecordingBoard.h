/*
 * Takes the place of the physics board and simulates nothing: a force or a kinematic switch leaves
 * the velocity as the test set it. Commands pass through log, which turns the name and its numbers
 * into one line in calls; settings kept in last pass through set, which stores the value and then
 * logs it. Friction, slide and control input are also kept as values, so a test can compare
 * numbers instead of text. Queries answer from the public fields, which a test fills in before it
 * runs the ride control.
 */
#pragma once
// A board that records what the ride control asks of it: every call as a line ("AddUpwardForce
// 0.6 0.5"), the last value of each setting, and a velocity the test chooses.

#include "rider/RideBoard.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ridertest {

class RecordingBoard : public RideBoard {
  public:
    void WakeUp() override { log("WakeUp"); }
    bool IsSleeping() const override { return sleeping; }
    void SetKinematic(bool k) override
    {
        kinematic = k;
        // The bool is written as a number: "SetKinematic 1" or "SetKinematic 0".
        log("SetKinematic", k);
    }
    Point3D GetLinearVelocity() const override { return velocity; }
    void SetMaxAngularVelocity(float a) override { set("SetMaxAngularVelocity", a); }
    void SetLinearDampingScaled(float a) override { set("SetLinearDampingScaled", a); }
    void SetAngularDampingScaled(float a) override { set("SetAngularDampingScaled", a); }
    void SetFriction(float amount, bool aniso, float scale) override
    {
        log("SetFriction", amount, aniso, scale);
        friction = {amount, aniso ? 1.0f : 0.0f, scale};
    }
    // Leaves no line in calls. The steer value shows up when Steer logs it, so the input must be
    // set before Steer is called.
    void SetControlInput(const BoardControlInput& in) override { input = in; }
    void Steer() override { log("Steer", input[BoardControlInput::kSteer]); }
    void ApplyAirTorques() override { log("ApplyAirTorques"); }
    // Of the direction only y is logged, followed by m; a change in x or z does not show in the
    // line.
    void SetAngularVelocityAlong(const Point3D& d, float m) override { log("SetAngularVelocityAlong", d.y, m); }
    void SetSpinRate(float a) override { log("SetSpinRate", a); }
    void AddUpwardForce(float charge, float factor) override { log("AddUpwardForce", charge, factor); }
    void SetForwardVelocity(float v) override { log("SetForwardVelocity", v); }
    void AddTorque(float x, float y, float z, float m) override { log("AddTorque", x, y, z, m); }
    void SetCentreBallRadius(float r) override { set("SetCentreBallRadius", r); }
    void SetCentreBallPosition(float, float y, float) override { set("SetCentreBallPosition", y); }
    void SetCentreOfMassOffset(const Point3D& o) override { set("SetCentreOfMassOffset", o.y); }
    void GatherBoardBalls(float h) override { set("GatherBoardBalls", h); }
    void ResetBoardShapes() override { log("ResetBoardShapes"); }
    void SetBoardBailSlideBalls(float h, float k) override
    {
        log("SetBoardBailSlideBalls", h, k);
        slide = {h, k};
    }

    // Calls whose line starts with name.
    int count(const std::string& name) const
    {
        // A line matches if name is followed by a space or the end, so "SetLinearDamping" does not
        // count "SetLinearDampingScaled". Name may include leading values: "AddUpwardForce 0.6"
        // counts the line "AddUpwardForce 0.6 0.5".
        int n = 0;
        for (const std::string& c : calls)
            if (c.compare(0, name.size(), name) == 0 && (c.size() == name.size() || c[name.size()] == ' '))
                ++n;
        return n;
    }
    std::vector<std::string> named(const std::string& name) const
    {
        // Uses the same match as count but returns the whole lines in call order, for tests that
        // check values or sequence.
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, name.size() + 1, name + " ") == 0 || c == name)
                out.push_back(c);
        return out;
    }
    // Empties the lines only; last, friction, slide and input keep their values from before.
    void clear() { calls.clear(); }

    std::vector<std::string> calls;
    // A setting not made yet has no entry. Reading it with [] gives 0 and adds one, which looks
    // the same as a setting of 0.
    std::map<std::string, float> last;
    // Both are empty until SetFriction or SetBoardBailSlideBalls is called, so check that before
    // indexing them.
    std::vector<float> friction, slide;
    BoardControlInput input;
    Point3D velocity;
    bool sleeping = false;
    bool kinematic = false;

  private:
    template <class... T> void log(const char* name, T... values)
    {
        std::string line = name;
        // Every value becomes a float printed with %g, that is with six significant digits:
        // 0.1234567 is logged as 0.123457. Expected lines in tests must use this form.
        for (float v : {float(values)...}) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " %g", v);
            line += buf;
        }
        calls.push_back(line);
    }
    // Needed for calls without values: the template's loop cannot run over an empty braced list,
    // because its type could not be deduced.
    void log(const char* name) { calls.push_back(name); }
    void set(const char* name, float v)
    {
        last[name] = v;
        log(name, v);
    }
};

} // namespace ridertest
