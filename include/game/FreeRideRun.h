#pragma once
// "FreeRide_Run": the rider rides. Entering places the rider at the run's start transform and
// gives the flying start (3 s behind the helicopter's chase camera, then the third-person
// camera); every tick keeps the run record, switches cameras by itself (in the air, too slow,
// stuck in trees), warns when the rider runs out of speed and pushes the states that interrupt
// or end riding: bail, game over, end of run, helicopter base, freeze event. At most one of them
// is pushed per tick (the first in that order); what is read from the rider holds again after
// the resume, while a base or freeze request of that tick is dropped with a log line. F1
// restarts the run, F2 takes the helicopter's chase view, F6 the free camera.

#include "game/FreeRide.h"

class FreerideGameInfo;
class RiderEntity;
class RiderGamePlayParams;

class FreeRide_Run : public FreeRideSubState {
  public:
    static constexpr const char* kName = "FreeRide_Run";
    static constexpr int kFlyingStartMs = 3000;
    static constexpr int kCameraLockMs = 1000;
    static constexpr float kSlowForOverview = 0.15f;
    static constexpr float kFastForChase = 0.05f;
    static constexpr int kTreeContactOverview = 1000;
    static constexpr int kTreeContactBack = 500;
    static constexpr float kOnAirBackGroundMs = 1500.0f;

    FreeRide_Run();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string& pushed) override;
    void onResume(const std::string& popped) override;
    void onMessage(GSMessage* message) override;

    // "Flying Start in <n> seconds (Hint: F2 to change camera)" with n = (3000 - elapsed) / 1000 + 1.
    static std::string flyingStartText(int elapsed);
    // "Out of speed - this run ends in <round(v)> ms".
    static std::string outOfSpeedText(float countdown);

    void resetParams();
    void switchOverviewCam();
    void toggleHeliRiderCam();
    void toggleFreeCam();
    void restartRun();

    int getTreeContact() const { return treeContact_; }
    int getCameraLock() const { return cameraLock_; }
    bool isWarningShown() const { return warningShown_; }
    bool isFlyingStartDone() const { return flyingStartDone_; }

  private:
    RiderEntity* rider() const;
    void updateRecord(RiderEntity& rider, RiderGamePlayParams& params);
    void updateCameras(RiderGamePlayParams& params);
    void updateOutOfSpeed(RiderEntity& rider, RiderGamePlayParams& params);
    // Steps 7 to 12: the first due push of this tick; false when none was due.
    bool pushDueState(RiderEntity& rider, RiderGamePlayParams& params);
    void push(const char* name, bool& pushedFlag);
    // The time of the attempt a restart leaves, less what an end of run booked of it, added to
    // the rider's time played and written to the rider's file.
    void bookLeftAttempt(RiderEntity& rider, const FreerideGameInfo& info);

    int elapsed_ = 0;
    bool flyingStartDone_ = false;
    bool tutorialNotified_ = false;
    bool onAirCamera_ = false;
    int cameraLock_ = -1;
    int treeContact_ = -1;
    bool warningShown_ = false;
    bool runEnded_ = false;
    bool baseTriggered_ = false;
    bool basePushed_ = false;
    bool freezeRequested_ = false;
    bool freezePushed_ = false;
    bool gameOverPushed_ = false;
    bool bailPushed_ = false;
    bool freeCamera_ = false;
    // A push or change is queued this visit: nothing else is queued until the next entry or resume.
    bool leaving_ = false;
    // The part of the run's time the end of run has booked (it books the whole time so far).
    int bookedRunTime_ = 0;
};
