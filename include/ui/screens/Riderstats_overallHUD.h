#pragma once
// The "Game Progress Report": a centred window with the rider's unlocked base camps, boards,
// impact protection, riding gear and songs (each unlocked/total and the next goal), four totals
// and one button. In "LET'S GO" mode the button skips the helicopter's lift-off (posts
// MsgSDP_SkipHeliLiftOff once, then falls back to the back signal); in "Back" mode it emits the
// back signal for whoever opened the report. The report only reads the rider configuration and
// the unlock tables.

#include "ui/hud/InfoLayouts.h"

#include "frostgui/core/Signal.h"

class MeshConfigObject;

class Riderstats_overallHUD : public Frost::SlotHolder {
  public:
    static constexpr float kWidth = 600.0f;
    static constexpr int kSongCount = 7;
    // Base camps when no outfit manager names them.
    static constexpr int kHelibaseCount = 3;

    Frost::Signal0 back;

    ~Riderstats_overallHUD() override;
    // Builds the layout centred on the screen with placeholder texts; the mode stays "Back" while
    // the button reads "Let's go".
    void build();
    // Shows the window and makes it the modal window.
    void show();
    // Hides the window (the modal window stays set: a hidden window takes no input).
    void hide();
    void hideButton();
    void showButton();
    // true: "LET'S GO" (skips the lift-off); false: "Back".
    void setButtonMode(bool letsGo);
    bool buttonMode() const { return letsGo_; }
    // Fills every text from the configuration; null changes nothing.
    void updateReport(const MeshConfigObject* config);
    void onButton();

    const MeshConfigObject* configuration() const { return config_; }
    RiderProgressHUD* product() const { return report_.get(); }

  private:
    const MeshConfigObject* config_ = nullptr;
    bool letsGo_ = false;
    RefPtr<RiderProgressHUD> report_;
};
