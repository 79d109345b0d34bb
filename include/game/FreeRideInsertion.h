#pragma once
// "FreeRide_Insertion": the helicopter hovers at the drop point with the rider in its door. The
// player looks out of the helicopter (camera 18) or at the rider (camera 24, right mouse button
// switches), is asked whether to drop here, and either rejects (back to the drop-point
// selection) or accepts: the helicopter sinks to 10 m above the snow and 2000 ms later the rider
// is released with a push and the state changes to "FreeRide_Run". The release gives the run
// record its start transform and position, score 0 and run time 0.
//
// A state pushed over the insertion (the pause) cancels a running drop countdown; when it pops,
// the question comes back so that the drop can be accepted again.

#include "game/FreeRide.h"

class HelicopterEntity;
class RiderEntity;

class FreeRide_Insertion : public FreeRideSubState {
  public:
    static constexpr const char* kName = "FreeRide_Insertion";
    static constexpr int kDropCountdownMs = 2000;
    static constexpr float kHoverAboveSnow = 10.0f;
    static constexpr float kStartAboveSnow = 3.0f;
    static constexpr float kPushStrength = 3000.0f;
    static constexpr int kRiderRenderOrder = 7;
    static constexpr float kHintPosition = 0.15f;
    static constexpr float kDoorTiltPerPixel = 0.01f;
    static constexpr const char* kUfoState = "UfoEntityTriggeredFromInsertionState";

    FreeRide_Insertion();

    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string& pushed) override;
    void onResume(const std::string& popped) override;
    void onMessage(GSMessage* message) override;

    int getDropCountdown() const { return dropCountdown_; }
    bool isDropStarted() const { return dropStarted_; }
    bool isReleased() const { return released_; }
    bool isQuestionShown() const { return questionShown_; }
    // A transition out of this visit is queued.
    bool hasLeft() const { return left_; }
    // The entry's draw (made every time): a UFO that has appeared in this game comes to the
    // helicopter for a draw of 0, 1 or 2 of 6.
    void chanceOfUfo();

  private:
    RiderEntity* rider() const;
    HelicopterEntity* heli() const;
    float groundHeight(float x, float z) const;
    void startDrop();
    void release();
    void onRightClick();
    void onDrag(float x, float y);
    void reject();

    bool changed_ = false;
    bool released_ = false;
    bool dropStarted_ = false;
    bool questionShown_ = false;
    bool acceptRequested_ = false;
    bool left_ = false;
    int elapsed_ = 0;
    int dropCountdown_ = -1;
};
