#pragma once
// The learn-to-ride page: a headline, five lines of a lesson, a "Don't show again" check box and a
// "Continue game" button. Its owner (the tutorial manager, and the HUD manager's own instance)
// fills it with one lesson's page, shows it as the window manager's modal window and hears
// through closing whether the player ticked the box. Main thread only.

#include "ui/hud/ControlLayouts.h"
#include "ui/screens/LayoutHolder.h"

#include "frostgui/core/Signal.h"

class LearnToRideHUD : public Frost::SlotHolder, public LayoutHolder<IngameCtrlHUDTutorial> {
  public:
    static constexpr float kBuildWidth = 650.0f;
    // The gap between the page's bottom edge and the screen's.
    static constexpr float kBottomGap = 150.0f;

    LearnToRideHUD() = default;
    ~LearnToRideHUD() override = default;

    // Builds the page, centred on the setup record's screen width, its bottom kBottomGap above
    // the screen's bottom; the window is registered and hidden.
    void build();

    // Each writes the headline and the five lines of one lesson; none shows the window.
    void showHelicopterControlsPage();
    void showDropZonePage();
    void showRiderControlsPage();
    void showMultiplayerPage();
    void showChallengeBrowserPage();

    // Clears the check box, makes the page the modal window and shows it.
    void show();
    // Hides the window; the modal pointer stays (a hidden window receives nothing).
    using LayoutHolder<IngameCtrlHUDTutorial>::hide;
    // "Continue game": emits closing with the check box's state.
    void onContinue();
    // Visible and not fading out.
    bool isShown() const;

    // The state of "Don't show again" when "Continue game" was pressed.
    Frost::Signal1<bool> closing;

  private:
    // The headline is text firstText of the text table, the lines the five after it (the English
    // given where the table has none).
    void writePage(int firstText, const char* headline, const char* const (&lines)[5]);
};
