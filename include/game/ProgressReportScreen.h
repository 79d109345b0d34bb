#pragma once
// The rider's progress report as the game states see it: the camp's pause shows it in "Back"
// mode, the lift-off in "LET'S GO" mode. One interface for every state that drives it.

class MeshConfigObject;

class ProgressReportScreen {
  public:
    virtual ~ProgressReportScreen() = default;
    // true: the button reads "LET'S GO" (and skips the lift-off); false: "Back".
    virtual void setButtonMode(bool letsGo) = 0;
    virtual void showButton() = 0;
    virtual void hideButton() = 0;
    virtual void updateReport(const MeshConfigObject& rider) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};
