#pragma once
// "FreeRide_EndOfRun": pushed over riding when the rider has run out of speed. Entering books
// the run into the rider's file (height metres and time played), judges a challenge and shows
// the statistics and the pick-up question. From here the player continues riding, restarts,
// calls the helicopter (F3, or the question's button), turns the rider in a close-up (right
// button, drags) or submits the run: a free run becomes a private course, a challenge result
// goes to the online service.
//
// Booking and a won challenge's record happen once per entry (a resume after a pause shows the
// display again and nothing more); a run is submitted once (its button stays disabled after);
// each visit queues one way out.

#include "game/FreeRide.h"

class CamEndOfRun;
class FreerideGameInfo;
class RiderEntity;
class SnowTrack;

class FreeRide_EndOfRun : public FreeRideSubState {
  public:
    static constexpr const char* kName = "FreeRide_EndOfRun";
    static constexpr float kTurnPerPixel = 0.01f;
    // Where the camera looks when the close-up ends: down the fall line, above the snow.
    static constexpr float kLookAhead = 5.0f;
    static constexpr float kLookAbove = 1.0f;
    static constexpr float kSubmitInfoAt = 0.3f;

    FreeRide_EndOfRun();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string& popped) override;
    void onMessage(GSMessage* message) override;

    void CallHeliPickup();
    void CallRestartRun();
    void enterCloseUp();
    void leaveCloseUp();
    void recordChallengeResult();
    // The free run as a new course; its index or -1.
    int createRunCourse();
    void submitChallengeRun();

    bool isChallenge() const { return challenge_; }
    bool isWon() const { return won_; }
    bool isSubmitted() const { return submitted_; }

  private:
    RiderEntity* rider() const;
    FreerideGameInfo* run() const;
    const SnowTrack* riderTrack() const;
    // The statistics and the pick-up question; entering also fades in the first-descent overlay
    // and shows the lesson.
    void showDisplay(bool entering);
    void submitRun();
    void leaveFor(const char* next, const char* line);

    std::string courseName_;
    Matrix4 savedRiderTransform_;
    bool challenge_ = false;
    bool won_ = false;
    // The display has a statistics screen (more than 100 height metres).
    bool statistics_ = false;
    bool recorded_ = false;
    bool submitted_ = false;
    bool done_ = false;
};
