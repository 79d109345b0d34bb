#pragma once
// The learn-to-ride lessons. At fixed moments the game states offer a lesson (the drop-point
// screens' offer and the run's lessons, joined to the manager while it exists); the manager takes the
// rider configuration named in the setup record, skips a lesson the rider has learned, and
// otherwise pushes the state "Tutorial" and shows the lesson's page. When the player closes the
// page with "Don't show again" ticked, the lesson is added to that configuration and its file is
// saved; then the page hides and "Tutorial" is popped (only while it is on top). Leaving
// "Tutorial" by escape closes the page without recording anything.
//
// Lessons: 4 helicopter controls, 5 drop zone, 6 rider controls, 7 multiplayer, 8 challenge
// browser. The hub makes the one manager after the rider-configuration manager and deletes it
// before the HUD manager. Main thread only.

#include "ui/screens/LearnToRideHUD.h"

#include "frostgui/core/Signal.h"

#include <memory>

class GameStateQueue;
class MeshConfigObject;

class TutorialManager : public Frost::SlotHolder {
  public:
    enum Lesson { kHelicopterControls = 4, kDropZone = 5, kRiderControls = 6, kMultiplayer = 7, kChallengeBrowser = 8 };
    using ConfigPtr = std::shared_ptr<MeshConfigObject>;

    // How the game's states join the manager: join when one is made, after its page is built
    // (the states' lesson offers and the page close of "Tutorial" then reach it), part when it
    // goes; closedPagePop pops "Tutorial" for a page the player closed while it is on top and not
    // already leaving (true when it queued the pop).
    struct GameConnection {
        void (*join)(TutorialManager& manager) = nullptr;
        void (*part)(TutorialManager& manager) = nullptr;
        bool (*closedPagePop)(GameStateQueue& states) = nullptr;
    };
    // Installed by the game's tutorial state (without it, nothing joins and pages pop nothing).
    static void setGameConnection(const GameConnection& connection);

    // Publishes the instance, builds the page (hidden) and joins the game's states.
    TutorialManager();
    // Parts from the game's states, withdraws the instance, deletes the page, forgets the
    // configuration.
    ~TutorialManager() override;
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    // The manager, or null while none exists.
    static TutorialManager* instance();

    // A given configuration is kept. Null: the configuration named in the setup record is looked
    // up (none found: null is kept); an empty name keeps the one kept before.
    void setMeshConfig(ConfigPtr config);
    MeshConfigObject* getMeshConfig() const { return config_.get(); }

    // Fill the page of the lesson, then startLesson.
    void lessonHelicopterControls();
    void lessonDropZone();
    void lessonRiderControls();
    void lessonMultiplayer();
    void lessonChallengeBrowser();
    // What the game states' offers call: setMeshConfig(null), then the lesson of that id (other
    // ids are logged and ignored).
    void offerLesson(int lesson);

    // Without a configuration or with the lesson learned: a line on standard output, nothing else.
    // Otherwise "Tutorial" is pushed and the page shown.
    void startLesson();
    // The page's closing signal.
    void onLessonClosed(bool dontShowAgain);
    // "Tutorial" is being left with the page open: hide it, record nothing, pop nothing.
    void closeWithoutRecording();

    int getCurrentLesson() const { return currentLesson_; }
    LearnToRideHUD& getPage() const { return *page_; }

  private:
    void saveLearned(MeshConfigObject& config);

    int currentLesson_ = 0;
    std::unique_ptr<LearnToRideHUD> page_;
    ConfigPtr config_;
};
