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
class BaseTriggeredHUD;
class BonusAssetFoundHUD;
class BonusSongHUD;
class ChallengeInfoLabelHUD;
class EdgePressureHUD;
class EndGameHUD;
class ForecastView;
class FreerideBonusHUD;
class FreerideChallengeHUD;
class FreerideInfoHUD;
class FreerideInfoLabelHUD;
class FreerideStats_EndOfRunHUD;
class GameOverHUD;
class HeliBaseEnteredHUD;
class HeliPickupHUD;
class HighscoreListHUD;
class ImpactMeterHUD;
class MusicPlayerHUD;
class NetClientInfoHUD;
class OnBailHUD;
class RiderGamePlayParams;
class RunInfoTextHUD;
class SpeedHUD;
class TrickTextHUD;
class Info1LinerHUD;
class Info2LinerHUD;
class Info3LinerHUD;
class InfoTextHUD;
class LearnToRideHUD;
class PushRiderTutorialHUD;
class CreditsGameHUD;
class Riderstats_overallHUD;
class SelectDroppointHUD;
class TimeHUD;
class TimeMiniForecast;
class TimeMiniHUD;

class HUDManager {
  public:
    // The manager; fatal ("InstancePtr_") when none exists.
    static HUDManager* instance();
    // True while a manager exists (for callers that may run before the game has one).
    static bool exists();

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
    // The per-update step of the states of a free-ride run: under the cinema bars the jukebox
    // line and the drop-point panels hide; then the score-line and bail-indicator steps run when
    // their flags are set.
    void update();

    // The rider whose values the ride screens show, and the run's record (plain pointers, not
    // owned; the run keeps both alive while the score line or the bail indicator is on). The
    // height metres are the record's startPosition_.y minus its lastPosition_.y, truncated. Until
    // setRider the score and bail steps do nothing.
    template <class RunRecord> void setRider(RiderGamePlayParams* params, RunRecord* run)
    {
        std::function<float()> height;
        if (run)
            height = [run] { return run->startPosition_.y - run->lastPosition_.y; };
        setRider(params, std::move(height));
    }
    // The same with the height metres read through a function (none: 0 metres).
    void setRider(RiderGamePlayParams* params, std::function<float()> heightMeters);
    // Score line on; shows the run's info panel.
    void showRideInfo();
    void showBailIndicator() { bailIndicator_ = true; }
    void hideBailIndicator() { bailIndicator_ = false; }
    // The score-line and impact-indicator steps (update calls them).
    void updateScoreHUD();
    void updateBailHUD();
    // A recognised trick: the trick line gets the name and shows; the message timer hides it
    // after that many milliseconds.
    void showTrickText(const std::string& text, int milliseconds);
    void setMessageTimer(int milliseconds) { messageTimer_ = milliseconds; }
    int getMessageTimer() const { return messageTimer_; }
    bool isScoreLineOn() const { return scoreLine_; }
    bool isBailIndicatorOn() const { return bailIndicator_; }

    MusicPlayerHUD* getMusicPlayerHUD() const { return musicPlayer_.get(); }
    HeliPickupHUD* getHeliPickupHUD() const { return heliPickup_.get(); }
    FreerideInfoHUD* getFreerideInfoHUD() const { return freerideInfo_.get(); }
    FreerideChallengeHUD* getFreerideChallengeHUD() const { return freerideChallenge_.get(); }
    SpeedHUD* getSpeedHUD() const { return speed_.get(); }
    TrickTextHUD* getTrickTextHUD() const { return trickText_.get(); }
    ImpactMeterHUD* getImpactMeterHUD() const { return impactMeter_.get(); }
    EdgePressureHUD* getEdgePressureHUD() const { return edgePressure_.get(); }
    RunInfoTextHUD* getRunInfoTextHUD() const { return runInfoText_.get(); }
    FreerideBonusHUD* getFreerideBonusHUD() const { return freerideBonus_.get(); }
    FreerideStats_EndOfRunHUD* getFreerideStats_EndOfRunHUD() const { return endOfRun_.get(); }
    NetClientInfoHUD* getNetClientInfoHUD() const { return netClientInfo_.get(); }
    BaseTriggeredHUD* getBaseTriggeredHUD() const { return baseTriggered_.get(); }
    GameOverHUD* getGameOverHUD() const { return gameOver_.get(); }
    BonusAssetFoundHUD* getBonusAssetFoundHUD() const { return bonusAssetFound_.get(); }
    HeliBaseEnteredHUD* getHeliBaseEnteredHUD() const { return heliBaseEntered_.get(); }
    OnBailHUD* getOnBailHUD() const { return onBail_.get(); }
    BonusSongHUD* getBonusSongHUD() const { return bonusSong_.get(); }
    EndGameHUD* getEndGameHUD() const { return endGame_.get(); }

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
    // The engine's current update interval in milliseconds, which the ride's hold times count
    // down by; without a query, the normal 8-ms tick.
    void setUpdateIntervalQuery(std::function<int()> query) { updateInterval_ = std::move(query); }
    CreditsGameHUD* getCreditsGameHUD() const { return creditsGame_.get(); }
    // The story messages' bar (setTexts, then Window::show / Window::hide).
    PushRiderTutorialHUD* getPushRiderTutorialHUD() const { return pushRiderTutorial_.get(); }
    LearnToRideHUD* getLearnToRideHUD() const { return learnToRide_.get(); }
    HighscoreListHUD* getHighscoreListHUD() const { return highscoreList_.get(); }

  private:
    static HUDManager* InstancePtr_;

    // Counts a running timer down by the interval; true when that ended it (at 0 or below).
    static bool countDown(int& timer, int interval);
    // False (logged once) while no rider is set.
    bool hasRider(const char* step);
    void showImpact(float level);

    int edgeTimer_ = 0;    // ms the edge-pressure bar stays up after the pressure fell
    int messageTimer_ = 0; // ms the run message line stays up
    int impactTimer_ = 0;  // ms the impact indicator stays up
    std::string statusText_;
    bool scoreLine_ = false;
    bool bailIndicator_ = false;
    bool cinema_ = false;
    RiderGamePlayParams* rider_ = nullptr;
    std::function<float()> heightMeters_;
    bool missingRiderLogged_ = false;

    std::unique_ptr<MusicPlayerHUD> musicPlayer_;
    std::unique_ptr<HeliPickupHUD> heliPickup_;
    std::unique_ptr<FreerideInfoHUD> freerideInfo_;
    std::unique_ptr<FreerideChallengeHUD> freerideChallenge_;
    std::unique_ptr<SpeedHUD> speed_;
    std::unique_ptr<TrickTextHUD> trickText_;
    std::unique_ptr<ImpactMeterHUD> impactMeter_;
    std::unique_ptr<EdgePressureHUD> edgePressure_;
    std::unique_ptr<RunInfoTextHUD> runInfoText_;
    std::unique_ptr<FreerideBonusHUD> freerideBonus_;
    std::unique_ptr<FreerideStats_EndOfRunHUD> endOfRun_;
    std::unique_ptr<NetClientInfoHUD> netClientInfo_;
    std::unique_ptr<BaseTriggeredHUD> baseTriggered_;
    std::unique_ptr<GameOverHUD> gameOver_;
    std::unique_ptr<BonusAssetFoundHUD> bonusAssetFound_;
    std::unique_ptr<HeliBaseEnteredHUD> heliBaseEntered_;
    std::unique_ptr<OnBailHUD> onBail_;
    std::unique_ptr<BonusSongHUD> bonusSong_;
    std::unique_ptr<EndGameHUD> endGame_;

    std::function<bool()> barsHidden_;
    std::function<int()> updateInterval_;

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
    std::unique_ptr<CreditsGameHUD> creditsGame_;
    std::unique_ptr<PushRiderTutorialHUD> pushRiderTutorial_;
    std::unique_ptr<LearnToRideHUD> learnToRide_;
    std::unique_ptr<HighscoreListHUD> highscoreList_;
};
