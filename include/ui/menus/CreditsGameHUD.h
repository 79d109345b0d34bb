#pragma once
// The credits reached from the base camp's main menu: one centred, static window of thirteen
// lines and "Back to game", which leads back to the main menu. The HUD manager builds it hidden
// with the other screens; the credits state shows it and hides it. Main thread only.

#include "ui/hud/ControlLayouts.h"

#include "frostgui/core/Signal.h"

#include <string>
#include <vector>

class CreditsGameHUD : public Frost::SlotHolder {
  public:
    static constexpr float kWidth = 800.0f;

    CreditsGameHUD() = default;
    // Shuts the window down.
    ~CreditsGameHUD() override;

    // Builds the layout, sets the lines and the button, and centres the window on the setup
    // record's screen size.
    void build();
    // Makes the window the modal one, then shows it.
    void show();
    void hide();
    // Changes to the main menu; unchecked, as the credits state leaves at once.
    void backPressed();

    // The thirteen lines, in their order (narrow).
    static const std::vector<std::string>& lines();

    // Null before build.
    IngameCtrlHUDCreditsGame* product() const { return pProduct_.get(); }

  private:
    RefPtr<IngameCtrlHUDCreditsGame> pProduct_;
};
