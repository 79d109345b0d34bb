#pragma once
// The one owner of the in-game screens. The hub creates it once at start-up, after the interface
// root; its constructor creates and builds every screen in a fixed order, each put on the screen
// hidden, and the hub deletes it at shut-down. Game states, the input handlers and the menus
// reach the screens through its accessors and show and hide them; the hub installs hideAll as
// the game-state manager's and the free camera's hook. A screen joins createHUDs at its place in
// the order when it is built; until then its accessor answers null and hideAll, hideRideHUDs and
// update skip it. Main thread only.

#include <memory>
#include <string>

class Info1LinerHUD;
class Info2LinerHUD;
class Info3LinerHUD;
class InfoTextHUD;
class CreditsGameHUD;

class HUDManager {
  public:
    // The manager; fatal ("InstancePtr_") when none exists.
    static HUDManager* instance();

    // Publishes the instance, runs createHUDs, then clears the timers and the flags.
    HUDManager();
    // Deletes every screen (each takes its window off the window manager) and withdraws the
    // instance.
    ~HUDManager();
    HUDManager(const HUDManager&) = delete;
    HUDManager& operator=(const HUDManager&) = delete;

    // Creates and builds the screens in their order.
    void createHUDs();

    // Clears the score-line flag and the message timer and hides the screens of a running ride.
    void hideRideHUDs();
    // Hides every screen except the edge-pressure bar and the fly-to question; flags and timers
    // stay.
    void hideAll();
    // The cinema bars are up: the jukebox line and the drop-point panels stay hidden. The root
    // sets the flag when its bars start to grow and clears it when they are gone.
    void enterCinemaMode() { cinema_ = true; }
    void leaveCinemaMode() { cinema_ = false; }
    bool isCinemaMode() const { return cinema_; }
    // Stores a message for the run message line (shown by the score-line step).
    void setStatusText(const std::string& text) { statusText_ = text; }
    const std::string& getStatusText() const { return statusText_; }
    // The per-update step of the states of a free-ride run.
    void update();

    Info1LinerHUD* getInfo1LinerHUD() const { return info1Liner_.get(); }
    Info2LinerHUD* getInfo2LinerHUD() const { return info2Liner_.get(); }
    Info3LinerHUD* getInfo3LinerHUD() const { return info3Liner_.get(); }
    InfoTextHUD* getInfoTextHUD() const { return infoText_.get(); }
    CreditsGameHUD* getCreditsGameHUD() const { return creditsGame_.get(); }

  private:
    static HUDManager* InstancePtr_;

    // The edge-pressure and impact timers and the bail-indicator flag come with the ride screens.
    int messageTimer_ = 0; // ms the run message line stays up
    std::string statusText_;
    bool scoreLine_ = false;
    bool cinema_ = false;

    std::unique_ptr<Info1LinerHUD> info1Liner_;
    std::unique_ptr<Info2LinerHUD> info2Liner_;
    std::unique_ptr<Info3LinerHUD> info3Liner_;
    std::unique_ptr<InfoTextHUD> infoText_;
    std::unique_ptr<CreditsGameHUD> creditsGame_;
};
