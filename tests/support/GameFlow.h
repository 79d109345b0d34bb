#pragma once
// The game in the test's own process, for the game-flow states: the real hub with its window,
// interface root and HUD manager, the start states registered as the main program registers
// them, and "Game" entered over the default world (test7 from its caches). It is made once per
// test program by the first get() and shut down after the last test. Tests queue key presses
// (they reach the next update as the window system's would), post messages, run updates as the
// main loop does, and observe the state stack, the log and the main menu's screen.
//
// A test leaves the game at the camp ("Game" with "MainMenu" above it) or calls enterGame again.
// The package worlds' entity names are issued once per process: after a second entry of "Game"
// the camps' bases carry other names, so the cases that need the camps run on the first entry.

#include "game/GameScreens.h"
#include "services/MessageQueue.h"

#include "support/Pictures.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

class Camera;
class Game;
class GameEngine;
class GameStateManager;
class MainMenuState;

namespace qbtest {

// The main menu's screen as the fixture sees it: every call recorded (and handed on to the
// menu's real screen when one is built).
class RecordingMenuScreen : public MainMenuScreen {
  public:
    explicit RecordingMenuScreen(std::unique_ptr<MainMenuScreen> real) : real_(std::move(real)) {}
    void setHeadline(const std::string& text) override;
    void setInfoText(const std::string& text) override;
    void showForCurrentRider() override;
    void hide() override;

    std::string headline, infoText;
    int shows = 0, hides = 0;
    bool shown = false;

  private:
    std::unique_ptr<MainMenuScreen> real_;
};

class GameFlow {
  public:
    static constexpr int kWidth = 800, kHeight = 600;
    // The packages of the default world, in the launcher's order.
    static std::vector<std::string> defaultPackages();

    // The one game of this test program; the first call starts the hub in an idle state (no
    // world yet).
    static GameFlow& get();
    // Called before the first get(): the hub starts with the video options of a player's first
    // start (shadows and motion blur on) instead of the cheaper ones the flow tests need, so
    // that its pictures show every pass a player sees.
    static void useFirstStartVideoOptions();

    // The folder of this program's own model outfit caches ("<name>.smc"), filled from the
    // generated media when the hub starts; the camp's outfit figure saves into it.
    std::string modelCacheFolder() const;
    // Ends the game and the hub (the test program's global tear-down calls it).
    static void shutdown();

    GameEngine& hub();
    GameStateManager& states();
    Game& game();
    MainMenuState& mainMenu();
    RecordingMenuScreen& menuScreen() { return *menu_; }

    // Leaves the world through an idle state (when "Game" is entered) and enters "Game" afresh
    // with these packages and rider (setup record); returns after the update that entered it.
    void enterGame(const std::vector<std::string>& packages, const std::string& rider = "");
    // Leaves every state for the fixture's idle state (no world), applied by one update; nothing
    // when the idle state is already the only one. enterGame starts from there.
    void leaveToIdle();
    // Back to the camp as a run's end leads there: every state above "Game" popped and
    // "MainMenu" pushed, applied by one update.
    void returnToCamp();
    // The default world's camp with the intro over for this rider (setup record): the game
    // entered the first time, else back to the camp. The rider file is written with base and
    // lessons learned and removed again once the game read it.
    static GameFlow& atCampAs(const char* rider, int base, const std::vector<int>& lessons);

    // One engine update as the main loop runs it: the running physics step fetched, the update,
    // the next step started unless the engine is paused.
    void update();
    // Updates until ms of game time passed (each update advances the engine's interval).
    void run(int ms);
    // A key's press and release as the window system delivers them (an SDLKey value).
    void press(int key);
    void post(GSMessage* message);
    // One frame of the game drawn and saved as name (kWidth x kHeight).
    RgbPicture drawPicture(const std::string& name);

    // The state names from the bottom to the top.
    std::vector<std::string> stack() const;
    std::string top() const;
    // The log written since the fixture started; mark() and since() cut out what one step wrote.
    std::string log() const;
    size_t mark() const { return log().size(); }
    std::string since(size_t mark) const { return log().substr(mark); }

    // A rider's file "<working dir>/userdata/<name>.cfg" written through the rider
    // configuration's own writer: the camp kind, the lessons learned, nothing else.
    static bool writeRider(const std::string& name, int base, const std::vector<int>& lessons);
    static void removeRider(const std::string& name);

  private:
    GameFlow();
    ~GameFlow();

    std::string logPath_;
    RecordingMenuScreen* menu_ = nullptr;
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Pointer motion the window system reports, kept out of a game that a case steers by what it
// posts (messages, pushed events) while one of these lives. The gl programs share one display:
// another program moving its pointer there moves the one pointer a game holds while its input is
// grabbed (a door camera), and the game takes the jump as a drag. And a game releasing its grab
// warps the pointer to where its own events put it; the pushed events a case sends move that
// place but not the window system's, so the warp can report a jump that the next grab takes as a drag.
class ForeignMotionFilter {
  public:
    ForeignMotionFilter();
    ~ForeignMotionFilter();
    ForeignMotionFilter(const ForeignMotionFilter&) = delete;
    ForeignMotionFilter& operator=(const ForeignMotionFilter&) = delete;

  private:
    SDL_EventFilter previous_;
};

// The running hub and its camera manager (of the game above, or of any test that made the hub).
GameEngine& hub();
Camera& camera();

} // namespace qbtest
