#pragma once
// The race editor's window while a race is open: its title names the race, two lines show the
// race type and the buoy count, and its buttons arm one buoy or one bonus, show the highscores,
// save the race and close it. It owns the buoy window, in which a selected buoy is moved along X
// and Z, turned, kept, reverted or deleted. It holds no race data: every button and spin box
// forwards to the race editor or to the drop guard's tools. Main thread only.

#include "editor/RaceWindows.h"
#include "ui/dialogs/PressButton.h"
#include "ui/widgets/QbSpinBox.h"

#include "frostgui/core/Button.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <functional>
#include <memory>
#include <string>

namespace editorui {

// The drop guard's switches the window uses (an unset one does nothing).
struct RaceWindowGuard {
    std::function<void(bool)> setBonusDropMode;
    std::function<void(bool)> setBuoyOpenRaceMode;
};

class RaceEditorHUD : public Frost::FrameWindow, public RaceWindow {
  public:
    // Built hidden at (screen width - 210, screen height - 290); the buoy window is registered
    // and hidden, the race window is left for the race editor to register. A null editor makes
    // every editor command do nothing.
    RaceEditorHUD(RaceEditor* editor, RaceWindowGuard guard);
    ~RaceEditorHUD() override;

    // ---- RaceWindow ----
    Frost::FrameWindow* frame() override { return this; }
    void setVisible(bool visible) override;
    void setRace(const std::string& name, int buoyCount, const std::string& typeText) override;
    void setBuoyCount(const std::string& name, int buoyCount) override;
    // Centres the X and Z boxes' ranges of 40 on the position, shows it and sets the heading to 0.
    void setBuoyPosition(int x, int y, int z) override;
    // Opens the buoy window for that buoy; Delete only for the last buoy of a local course.
    void showBuoy(const std::string& courseName, int buoyIndex) override;
    void removeBuoyWindow() override;

    // The window is shown and hidden at once, whatever fades its look sets.
    // Shown at once, above the windows it came from (the terrain tool bar shares its corner).
    void onShow() override { bringToFront(); }
    void onHide() override {}

    // ---- widgets (tests, pictures) ----
    Frost::Button& addBuoyButton() { return addBuoy_; }
    Frost::Button& addBonusButton() { return addBonus_; }
    Frost::Button& highScoresButton() { return highScores_; }
    Frost::Button& addTabsButton() { return addTabs_; }
    Frost::PressButton& saveButton() { return save_; }
    Frost::PressButton& closeButton() { return close_; }
    Frost::StaticText& typeValue() { return typeValue_; }
    Frost::StaticText& buoyCountText() { return buoyCount_; }
    Frost::FrameWindow& buoyWindow() { return *buoyWindow_; }
    Frost::StaticText& buoyNumberText() { return buoyNumber_; }
    Frost::Button& okButton() { return ok_; }
    Frost::Button& cancelButton() { return cancel_; }
    Frost::Button& deleteButton() { return delete_; }
    Frost::QbSpinBox& xBox() { return *xBox_; }
    Frost::QbSpinBox& zBox() { return *zBox_; }
    Frost::QbSpinBox& headingBox() { return *headingBox_; }
    bool isBuoyEditing() const { return buoyEditing_; }
    const std::string& buoyEntityName() const { return buoyEntityName_; }

  private:
    void buildRaceWindow();
    void buildBuoyWindow();
    void setTitle(const std::string& name);

    void onAddBuoy();
    void onAddBonus();
    void onHighScores();
    void onSave();
    void onClose();
    void onX(int value);
    void onZ(int value);
    void onHeading(int value);
    void onOk();
    void onCancel();
    void onDelete();
    // Hides the buoy window and ends buoy editing.
    void endBuoyEditing();

    RaceEditor* editor_;
    RaceWindowGuard guard_;
    bool buoyEditing_ = false;
    bool filling_ = false; // inside setBuoyPosition
    std::string buoyEntityName_;
    std::string buoyCourse_;
    int buoyIndex_ = 0;
    int buoyPosition_[3] = {0, 0, 0};

    Frost::Button addBuoy_{nullptr, "Add Buoy"};
    Frost::Button addBonus_{nullptr, "Add Bonus"};
    Frost::Button addTabs_{nullptr, "Add Tabs"};
    Frost::Button highScores_{nullptr, "High Scores"};
    Frost::StaticText typeCaption_{nullptr, "Type:"};
    Frost::StaticText typeValue_{nullptr, "n/a"};
    Frost::StaticText buoysCaption_{nullptr, "Buoys:"};
    Frost::StaticText buoyCount_{nullptr, "n/a"};
    Frost::PressButton save_{"Save"};
    Frost::PressButton close_{"Close"};
    Frost::Button ok_{nullptr, "OK"};
    Frost::Button cancel_{nullptr, "Cancel"};
    Frost::Button delete_{nullptr, "Delete"};
    Frost::StaticText buoyCaption_{nullptr, "Buoy:"};
    Frost::StaticText buoyNumber_{nullptr, "nil"};
    Frost::StaticText xCaption_{nullptr, " X: "};
    Frost::StaticText zCaption_{nullptr, " Z: "};
    Frost::StaticText headingCaption_{nullptr, "Yaw:"};
    std::unique_ptr<Frost::QbSpinBox> xBox_, zBox_, headingBox_;

    std::unique_ptr<Frost::Panel> mainPanel_, buttonPanel_, infoPanel_, savePanel_;
    std::unique_ptr<Frost::FrameWindow> buoyWindow_;
    std::unique_ptr<Frost::Panel> buoyPanel_;
};

// The maker the running game installs: the race editor's window on the Editor state's drop guard.
std::unique_ptr<RaceWindow> makeRaceEditorHUD(RaceEditor* editor);

} // namespace editorui
