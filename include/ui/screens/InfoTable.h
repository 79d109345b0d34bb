#pragma once
// Base-camp windows that show one table of values under a draggable title, with a "Back" button
// that closes them. ChallengeInfoTable is the highscore list ("history") of one challenge, opened
// from the challenge browser and closed back into it. Main thread only.

#include "services/EditorBase.h"
#include "ui/hud/CompositeLayouts.h"

#include "frostgui/core/Signal.h"

#include <string>

class Course;

// Hours ":" minutes ":" seconds of a time in milliseconds, each in decimal without leading zeros
// (hundredths dropped): 3723450 -> "1:2:3".
std::string challengeTimeText(int millisec);

class InfoTable : public Frost::SlotHolder, public EditorBase {
  public:
    // Hears the engine's queue.
    InfoTable();
    // Hears that queue, which must outlive the table.
    explicit InfoTable(MessageQueue& queue);
    // Shuts the window's parts down when it exists.
    ~InfoTable() override;

    // Emitted once each time the player closes the table.
    Frost::Signal0 closed;
    // Null until the derived class builds it.
    InfoTableHUD* getHUD() const { return pInfoTableHUD_.get(); }

  protected:
    RefPtr<InfoTableHUD> pInfoTableHUD_;
    MessageQueue* queue_; // the one the window's parts hear
};

class ChallengeInfoTable : public InfoTable {
  public:
    static constexpr int kColumns = 3;
    static constexpr int kButtons = 4;
    static constexpr float kWidth = 700.0f;
    static constexpr float kTableHeight = 400.0f;
    static constexpr int kLeft = 50, kTop = 45;
    // Cell texts are cut to this many characters.
    static constexpr std::size_t kCellLength = 12;

    ChallengeInfoTable() = default;
    explicit ChallengeInfoTable(MessageQueue& queue) : InfoTable(queue) {}

    // Builds the window at (50, 45), hidden; "Back" is the only button the player ever sees.
    void build();
    // Headline "Challenge #<id> is dominated by player: <name>" and one row per highscore, in
    // list order. A null course changes nothing.
    void fill(Course* course);
    void show();
    void hide();
    // The table and the button bar follow the dragged title.
    void relayout();
    // "Back": hides the window, then emits closed.
    void onBack();

    Course* getCourse() const { return pCourse_; }

  private:
    Course* pCourse_ = nullptr; // not owned
};
