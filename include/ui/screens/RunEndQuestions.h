#pragma once
// Questions put to the player when a run ends or something is unlocked: the game-over question
// after a fatal bail, the unlocked bonus song, the end of the game, and the base-camp question.
// A button posts its field-less message for the next flush of the message queue (or, at the end
// of the game, queues the change to "MainMenu"); no screen changes the game state itself. The
// game-over, bonus-song and end-of-game screens are built once and shown by the game states; the
// end-of-game screen and the base-camp question are built but nothing in the game shows them.
// Main thread only.

#include "ui/hud/ControlLayouts.h"
#include "ui/screens/LayoutHolder.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Signal.h"

#include <memory>
#include <string>

class HudButton;
namespace Frost {
class Panel;
class StaticText;
} // namespace Frost

// "Game Over": restart the run, or look for another drop zone.
class GameOverHUD : public Frost::SlotHolder, public LayoutHolder<IngameCtrlHUD1H3T2B> {
  public:
    static constexpr float kBuildWidth = 350.0f;
    ~GameOverHUD() override = default;
    void build();
    void onRestartRun();
    void onLookForDropZone();
};

// "You unlocked a new song (n/7)" with the song, its artist and a button to ride on.
class BonusSongHUD : public Frost::SlotHolder, public LayoutHolder<IngameCtrlHUDBonusSong> {
  public:
    static constexpr float kBuildWidth = 650.0f;
    static constexpr int kSongCount = 7;
    ~BonusSongHUD() override = default;
    // Placed on the setup record's screen size.
    void build();
    // Fills the nine texts for a song 0..6; any other index changes nothing.
    void setSong(int index);
    // The window becomes the window manager's modal window, then shows.
    void show();
    void onContinue();
};

// "Congratulations": the whole mountain is unlocked; the button leads to the main menu.
class EndGameHUD : public Frost::SlotHolder, public LayoutHolder<IngameCtrlHUDEndGame> {
  public:
    static constexpr float kBuildWidth = 650.0f;
    ~EndGameHUD() override = default;
    // Centred on the setup record's screen size.
    void build();
    // The window becomes the window manager's modal window, then shows.
    void show();
    void onContinue();
};

// "Enter Basecamp aka Mainmenu?" with "[ Yes ]" and "[ No ]", which do nothing.
class BaseTriggeredHUD : public Frost::FrameWindow {
  public:
    BaseTriggeredHUD();
    ~BaseTriggeredHUD() override;
    void build();

    Frost::StaticText* text() const { return text_.get(); }
    HudButton* yesButton() const { return yes_.get(); }
    HudButton* noButton() const { return no_.get(); }

  private:
    void onYes() {}
    void onNo() {}

    std::unique_ptr<Frost::Panel> panel_;
    std::unique_ptr<Frost::StaticText> text_;
    std::unique_ptr<HudButton> yes_;
    std::unique_ptr<HudButton> no_;
};
