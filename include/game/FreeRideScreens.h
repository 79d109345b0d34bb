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
};

void setDropQuestionScreen(DropQuestionScreen* screen);
DropQuestionScreen* dropQuestionScreen();
void setRunLessons(RunLessons* lessons);
RunLessons* runLessons();
