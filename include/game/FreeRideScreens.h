#pragma once
// The screens and lessons the free-ride run drives, as the run's states see them. The in-game
// screens and the tutorial install theirs when they are built; until then the states go through
// callScreen, which skips the call and logs once that the screen is missing. Not owned: the
// installer keeps the object alive while it is installed. Main thread only.

#include <string>

// The question at the hovering helicopter: drop here or go back. Its yes-button posts
// MsgSDP_AcceptDropPt, its no-button MsgSDP_RejectDropPt.
class DropQuestionScreen {
  public:
    virtual ~DropQuestionScreen() = default;
    // "First Descent": a free ride to untouched snow.
    virtual void setFirstDescent() = 0;
    // "Freeride Challenge": the course's best player and record in whole height metres.
    virtual void setChallenge(const std::string& bestPlayer, int heightMetres) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// The tutorial's lessons of a run; each shows its page unless the rider has learned it.
class RunLessons {
  public:
    virtual ~RunLessons() = default;
    virtual void showInsertionLesson() = 0;
    virtual void showRidingLesson() = 0;
    // The lesson at the end of a run (the online challenges), shown whoever rides.
    virtual void showEndOfRunLesson() {}
};

void setDropQuestionScreen(DropQuestionScreen* screen);
DropQuestionScreen* dropQuestionScreen();
void setRunLessons(RunLessons* lessons);
RunLessons* runLessons();

// The screens of a bail and a game over: the bail message and indicator, the ride information,
// the impact meter and the game-over question (its buttons post MsgSDP_FreerideRestartRun and
// MsgSDP_FreerideCallForPickup).
class BailScreens {
  public:
    virtual ~BailScreens() = default;
    // "Bailing... Press SPACE to recover".
    virtual void showBailMessage() = 0;
    virtual void hideBailMessage() = 0;
    virtual void showBailIndicator() = 0;
    virtual void hideBailIndicator() = 0;
    virtual void showRideInfo() = 0;
    virtual void showImpactMeter(const std::string& line1, const std::string& line2, int value) = 0;
    virtual void showGameOverQuestion() = 0;
    virtual void hideGameOverQuestion() = 0;
};

void setBailScreens(BailScreens* screens);
BailScreens* bailScreens();

// The screens of riding that the riding state fills: the challenge panel and the bonus-song page.
class RideScreens {
  public:
    virtual ~RideScreens() = default;
    virtual void showChallenge(const std::string& line1, const std::string& line2, const std::string& line3) = 0;
    virtual void setBonusSong(int song) = 0;
};

void setRideScreens(RideScreens* screens);
RideScreens* rideScreens();

// The screens of a ride's interruptions: the base-camp arrival ("Arrived at basecamp", its enter
// button offered or not), the found-equipment announcement and the unlocked-song page. Their
// buttons post MsgSDP_FreerideContinueRun, MsgSDP_FreerideRestartRun,
// MsgSDP_FreerideCallForPickup and MsgSDP_FreerideEnterHeliBase.
class InterruptScreens {
  public:
    virtual ~InterruptScreens() = default;
    virtual void setEnterEnabled(bool enabled) = 0;
    virtual void showBaseArrival() = 0;
    virtual void hideBaseArrival() = 0;
    virtual void setFoundTexts(const std::string& headline, const std::string& line1, const std::string& line2,
                               const std::string& line3) = 0;
    virtual void showFound() = 0;
    virtual void hideFound() = 0;
    virtual void showSong() = 0;
    virtual void hideSong() = 0;
};

void setInterruptScreens(InterruptScreens* screens);
InterruptScreens* interruptScreens();

// The two-line message window of the story scenes (the push-the-rider lesson's window).
class StoryMessageScreen {
  public:
    virtual ~StoryMessageScreen() = default;
    virtual void show(const std::string& line1, const std::string& line2) = 0;
    virtual void hide() = 0;
};

void setStoryMessageScreen(StoryMessageScreen* screen);
StoryMessageScreen* storyMessageScreen();
