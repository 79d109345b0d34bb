#pragma once
// The learn-to-ride lessons. At fixed moments the game states offer a lesson (offerLesson of the
// drop-point screens, the run's RunLessons, both installed by the manager); the manager takes the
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

class MeshConfigObject;

class TutorialManager : public Frost::SlotHolder {
  public:
    enum Lesson { kHelicopterControls = 4, kDropZone = 5, kRiderControls = 6, kMultiplayer = 7, kChallengeBrowser = 8 };
    using ConfigPtr = std::shared_ptr<MeshConfigObject>;

    // Publishes the instance, builds the page (hidden) and installs the game states' lesson
    // offers and the page close of "Tutorial".
    TutorialManager();
    // Withdraws the offers and the instance, deletes the page, forgets the configuration.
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
    class RunLessonsAdapter;
    void saveLearned(MeshConfigObject& config);

    int currentLesson_ = 0;
    std::unique_ptr<LearnToRideHUD> page_;
    ConfigPtr config_;
    std::unique_ptr<RunLessonsAdapter> runLessons_;
};
