#pragma once
// Hands a course chosen at the drop-point selection to the course overview menu, switching the
// menu to its drop-point mode, and hides the highscore list when a network transfer ends. It holds
// no window; its choice lives in the overview menu (CourseIO::getRaceMenu). Main thread only.

#include "services/EditorBase.h"

#include "frostgui/core/Signal.h"

#include <string>

class SelectDropPointRaceMenu : public Frost::SlotHolder, public EditorBase {
  public:
    // Listens on the hub's message queue.
    SelectDropPointRaceMenu();
    explicit SelectDropPointRaceMenu(MessageQueue& queue);
    ~SelectDropPointRaceMenu() override;

    // Selects local course i in the overview menu (its mode unchanged); -1 logs the selection
    // error and selects nothing.
    void selectCourseByIndex(int courseIndex);
    // Sets the menu to the drop point and selects the local course of that name; a name the
    // library does not hold logs the selection error. x and y have no effect.
    void selectCourseByName(const std::string& name, int x, int y);

    // Download or upload cancelled or finished, or code 9: the highscore list hides.
    void onMessage(GSMessage& message) override;

    int getTargetCourse() const { return targetCourse_; }
    const std::string& getTargetName() const { return targetName_; }

  private:
    int targetCourse_ = -1;
    std::string targetName_;
};
