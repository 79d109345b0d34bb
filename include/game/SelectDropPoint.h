#pragma once
// The choice of the drop point between the base camp and a free-ride run: "SelectDropPoint" and
// its four sub-states. The parent places the helicopter "heli0" at the rider's base camp (or, back
// from a run, where the run record says) and pushes the lift-off; the lift-off flies the
// helicopter up behind a long camera flight until the player skips it; the scout lets the player
// fly over the mountain around the drop-zone marker; F5 puts the challenge browser over the
// scout; once a point is chosen the zoom moves the camera down to it and changes to "FreeRide".
// Every pop that uncovers the parent pushes a fresh scout. Timers are milliseconds advanced by
// the engine's update interval once per update. Main thread only.

#include "states/GameState.h"
#include "utils/Math3D.h"

#include <memory>
#include <string>

class AbstractEntity;
class ChallengeBrowserScreen;
class DropPointProbe;
class HelicopterEntity;
class WorldManager;

// One base camp the helicopter starts from.
struct DropPointBase {
    const char* baseName;  // the base object in the world
    const char* heliModel; // the helicopter made when none exists yet
    float yaw;             // its turn about the vertical, radians
};

// The value with a text stream's default format: six significant digits, no trailing zeros
// ("24", "24.5", "3.14159").
std::string floatToString(float value);

class SelectDropPoint : public GameState {
  public:
    static constexpr const char* kName = "SelectDropPoint";
    static constexpr const char* kHeli = "heli0";
    static constexpr int kHeliRenderOrder = 7;
    static constexpr int kScreenTransitionMs = 1000;
    static constexpr float kAboveBase = 3.0f;

    // The base of that index; an index outside 0..3 is base 0.
    static const DropPointBase& base(int index);
    // The chosen drop point Q with heading h, stored for the run: the shared state record gets
    // Q and h (no challenge), the "Game" state's run record Q + (0, 100, 0) and h.
    static void storeDropPoint(GameState& state, const Point3D& point, float heading);
    // The world's helicopter "heli0", or null.
    static HelicopterEntity* findHeli();

    SelectDropPoint();

    // Creates and registers the browser, lift-off, scout and zoom states.
    void init() override;
    // Places the helicopter and pushes the lift-off (the scout, back from a run).
    void onEnter(const std::string& previous) override;
    // Pushes a fresh scout after a pop uncovered this state.
    void onUpdate() override;
    void onLeave(const std::string&) override {}
    void onOverride(const std::string& pushed) override;
    void onResume(const std::string& popped) override;

    // Set by the "Game" state before the first entry.
    void setWorldManager(WorldManager* world) { pWorldManager_ = world; }
    WorldManager* getWorldManager() const { return pWorldManager_; }

  private:
    // Makes "heli0" for the base at the base object plus (0, 3, 0); null when it cannot be made.
    HelicopterEntity* createHeli(const DropPointBase& base, int index);

    WorldManager* pWorldManager_ = nullptr;
    class SelectDropPoint_Browser* pBrowser_ = nullptr;
    class SelectDropPoint_Scout* pScout_ = nullptr;
    class SelectDropPoint_LiftOff* pLiftOff_ = nullptr;
    class SelectDropPoint_Zoom_Freeride* pZoomFreeride_ = nullptr;
    bool bComingFromLiftOff_ = false;
};

// The helicopter rises from the pad behind camera 20; it ends only by a skip: space before the
// helicopter reports itself lifted off, or the progress report's "LET'S GO" (offered after 6 s).
class SelectDropPoint_LiftOff : public GameState {
  public:
    static constexpr const char* kName = "SelectDropPoint_LiftOff";
    static constexpr int kCameraFlightMs = 9000;
    static constexpr int kReportAfterMs = 6000;
    static constexpr float kSkipHeight = 81.0f;
    static constexpr float kHintPosition = 0.8f;

    SelectDropPoint_LiftOff();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
    // The report's "LET'S GO" asks to skip.
    void onMessage(GSMessage* message) override;

    void setWorldManager(WorldManager* world) { pWorldManager_ = world; }
    bool isDone() const { return bDone_; }
    int getElapsed() const { return iElapsed_; }

  private:
    void offerReport();
    void skip(HelicopterEntity& heli);

    WorldManager* pWorldManager_ = nullptr;
    bool bStatsShown_ = false;
    int iElapsed_ = 0;
    bool bDone_ = false;
    bool bSkip_ = false;
};

// Scouting around the helicopter with the drop-zone marker; F5 opens the browser, F4 the time
// window; helicopter control comes 2 s after every entry and resume.
class SelectDropPoint_Scout : public GameState {
  public:
    static constexpr const char* kName = "SelectDropPoint_Scout";
    static constexpr const char* kMarker = "selectpointname";
    static constexpr const char* kMarkerType = "SelectPoint";
    static constexpr int kMarkerRenderOrder = 5;
    static constexpr float kScoutHeading = 4.712389f; // 3 pi / 2
    static constexpr int kHeliControlDelayMs = 2000;
    static constexpr int kLessonAfterMs = 1000;
    static constexpr float kStillSpeed = 0.01f;
    static constexpr const char* kLocation = "Central Nordland";

    // "<hours>:<minutes> AM" below 12 hours, else " PM": the minutes with two digits, the hour
    // without a leading zero and on the 24-hour clock.
    static std::string timeText(int hours, int minutes);

    static constexpr float kRestrictedPosition = 0.3f;
    static constexpr float kHeliHintPosition = 0.85f;
    static constexpr float kChallengePosition = 0.9f;
    static constexpr float kNoPoint = 0.1f; // a pick this near the origin found nothing
    static constexpr int kCameraSwitchMs = 2000;
    static constexpr float kCloseupHeight = 3.0f;
    static constexpr float kTiltPerPixel = 0.01f;

    SelectDropPoint_Scout();
    ~SelectDropPoint_Scout() override;
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string& pushed) override;
    void onResume(const std::string& popped) override;

    // Fills the drop-point panel's information part (time, place, player) and shows it.
    void showInfoPanel();
    // The pointer and the helicopter control's clicks and drags, the fly-to question's button
    // and the drop requests.
    void onMessage(GSMessage* message) override;
    // The pointer at (x, y): the panel, the one-line message and the marker tell what lies there.
    void onPointer(float x, float y);
    // A left click: a far point brings the helicopter closer, a near good one is chosen (or
    // replaces the choice), a buoy asks for its challenge.
    void onLeftClick(float x, float y);
    // The right button: close-up of the hovering helicopter, or back to the scouting view.
    void onRightClick();
    // A drag in the close-up turns the helicopter and tilts the view.
    void onDrag(float dx, float dy);
    // The drop requests: stored for the run, then the zoom.
    void dropFreeride(const Point3D& point, float heading);
    void dropChallenge(const std::string& course, const Point3D& point, float heading);

    // The choice: the helicopter flies to the point, and space (or the fly-to question)
    // confirms it once.
    void chooseTarget(const Point3D& point, float heading);
    // A test's stand-in for the marker's answers (null: the marker's own); not owned.
    void setProbe(DropPointProbe* probe) { probeOverride_ = probe; }

    void setWorldManager(WorldManager* world) { pWorldManager_ = world; }
    // Back from a run the helicopter hovers over the last drop point, which may lie near the
    // square's edge: the next entry turns it to look over the square (see scoutHeading).
    void setBackFromRun(bool back) { backFromRun_ = back; }
    // The scouting heading at a point: 3 pi / 2, unless back from a run and that view would reach
    // beyond the square within the panel's kilometre; then towards the square's centre.
    static float scoutHeading(const Point3D& at, bool backFromRun);
    AbstractEntity* getMarker() const { return dropPointEntity_.get(); }
    int getHeliControlDelay() const { return iHeliControlDelay_; }
    bool isLessonPending() const { return bLessonPending_; }
    bool isTargetChosen() const { return bTargetChosen_; }
    const Point3D& getTarget() const { return vTarget_; }
    float getTargetHeading() const { return fTargetHeading_; }

  private:
    void createMarker();
    DropPointProbe* probe() const;
    // Posts the free-ride drop request for the chosen point.
    void requestDrop();
    // The panel, its information part, the one-line message and the time window.
    void hideViewTexts();
    void toggleTimeWindow();

    WorldManager* pWorldManager_ = nullptr;
    RefPtr<AbstractEntity> dropPointEntity_;
    std::unique_ptr<DropPointProbe> markerProbe_;
    DropPointProbe* probeOverride_ = nullptr;
    // The marker's type was missing once: logged then, skipped after.
    bool markerMissingReported_ = false;
    int iTutorialTimer_ = -1;
    int iHeliControlDelay_ = -1;
    bool bLessonPending_ = false;
    bool backFromRun_ = false;
    bool bTargetChosen_ = false;
    Point3D vTarget_;
    float fTargetHeading_ = -1.0f;
    bool bDropPosted_ = false;
    bool bBrowserRequested_ = false;
};

// The challenge browser over the scout; F5 closes it.
class SelectDropPoint_Browser : public GameState {
  public:
    static constexpr const char* kName = "SelectDropPoint_Browser";

    SelectDropPoint_Browser();
    // Releases the browser's windows before deleting it.
    ~SelectDropPoint_Browser() override;
    // Makes the browser, hidden.
    void init() override;
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    void setWorldManager(WorldManager* world) { pWorldManager_ = world; }
    ChallengeBrowserScreen* getBrowser() const { return pChallengeBrowser_.get(); }

  private:
    WorldManager* pWorldManager_ = nullptr;
    bool bClosed_ = false;
    std::unique_ptr<ChallengeBrowserScreen> pChallengeBrowser_;
};

// The camera flies down to the chosen point under overlay 2; 500 ms after the overlay is fully
// shown the run begins ("FreeRide").
class SelectDropPoint_Zoom_Freeride : public GameState {
  public:
    static constexpr const char* kName = "SelectDropPoint_Zoom_Freeride";
    static constexpr const char* kNext = "FreeRide";
    static constexpr int kCameraFlightMs = 6000;
    static constexpr int kChangeAfterMs = 500;

    SelectDropPoint_Zoom_Freeride();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    void setWorldManager(WorldManager* world) { pWorldManager_ = world; }
    int getCountdown() const { return iCountdown_; }

  private:
    WorldManager* pWorldManager_ = nullptr;
    bool bChanged_ = false;
    int iCountdown_ = -1;
};
