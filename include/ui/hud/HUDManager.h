#pragma once
// The one owner of the in-game screens. The hub creates it once at start-up, after the interface
// root; its constructor creates and builds every screen in a fixed order, each put on the screen
// hidden, and the hub deletes it at shut-down. Game states, the input handlers and the menus
// reach the screens through its accessors and show and hide them; the hub installs hideAll as
// the game-state manager's and the free camera's hook. A screen joins createHUDs at its place in
// the order when it is built; until then its accessor answers null and hideAll, hideRideHUDs and
// update skip it. Main thread only.

#include <functional>
#include <memory>
#include <string>

class AskDropInFreerideHUD;
class AskFlyToHUD;
class ChallengeInfoLabelHUD;
class ForecastView;
class FreerideInfoLabelHUD;
class Info1LinerHUD;
class Info2LinerHUD;
class Info3LinerHUD;
class InfoTextHUD;
class Riderstats_overallHUD;
class SelectDroppointHUD;
class TimeHUD;
class TimeMiniForecast;
class TimeMiniHUD;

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
    TimeHUD* getTimeHUD() const { return timeHUD_.get(); }
    TimeMiniHUD* getTimeMiniHUD() const { return timeMini_.get(); }
    SelectDroppointHUD* getSelectDroppointHUD() const { return selectDroppoint_.get(); }
    AskDropInFreerideHUD* getAskDropInFreerideHUD() const { return askDropIn_.get(); }
    AskFlyToHUD* getAskFlyToHUD() const { return askFlyTo_.get(); }
    Riderstats_overallHUD* getRiderstats_overallHUD() const { return riderStats_.get(); }
    ChallengeInfoLabelHUD* getChallengeInfoLabelHUD() const { return challengeLabel_.get(); }
    FreerideInfoLabelHUD* getFreerideInfoLabelHUD() const { return freerideLabel_.get(); }

    // The weather's forecast view over TimeMiniHUD (the hub hands it to the weather). It shows
    // the line only while the cinema bars are hidden, as the query tells; without a query, while
    // the cinema flag is clear.
    ForecastView* getForecastView() const;
    void setCinemaBarsHiddenQuery(std::function<bool()> query) { barsHidden_ = std::move(query); }

  private:
    static HUDManager* InstancePtr_;

    // The edge-pressure and impact timers and the bail-indicator flag come with the ride screens.
    int messageTimer_ = 0; // ms the run message line stays up
    std::string statusText_;
    bool scoreLine_ = false;
    bool cinema_ = false;

    std::function<bool()> barsHidden_;

    std::unique_ptr<TimeHUD> timeHUD_;
    std::unique_ptr<TimeMiniHUD> timeMini_;
    std::unique_ptr<SelectDroppointHUD> selectDroppoint_;
    std::unique_ptr<AskDropInFreerideHUD> askDropIn_;
    std::unique_ptr<AskFlyToHUD> askFlyTo_;
    std::unique_ptr<Riderstats_overallHUD> riderStats_;
    std::unique_ptr<ChallengeInfoLabelHUD> challengeLabel_;
    std::unique_ptr<FreerideInfoLabelHUD> freerideLabel_;
    std::unique_ptr<Info1LinerHUD> info1Liner_;
    std::unique_ptr<Info2LinerHUD> info2Liner_;
    std::unique_ptr<Info3LinerHUD> info3Liner_;
    std::unique_ptr<InfoTextHUD> infoText_;
    std::unique_ptr<TimeMiniForecast> forecast_;
};
