#pragma once
// The screens and lessons the drop-point states drive, as those states see them. The screens
// belong to the HUD manager (the drop-point panel, the time-and-weather window and its small
// line, the progress report, the fly-to question) or to the browser state (the challenge
// browser); each joins by installing itself here when it is built. Until then the states run
// without it: every call goes through callScreen, which skips it and logs
// "<screen>: not built yet, skipped" once per screen name. Main thread only.

#include "game/GameScreens.h"

#include "game/ProgressReportScreen.h"

#include <functional>
#include <memory>
#include <string>

class MeshConfigObject;

// The drop-point panel ("SelectDroppointHUD"): its main part judges the point under the
// pointer, its information part tells time, place and player.
class DroppointPanelScreen {
  public:
    virtual ~DroppointPanelScreen() = default;
    virtual void setLine1(const std::string& title) = 0;
    virtual void setLine2(const std::string& text) = 0;
    virtual void setLine3(const std::string& text) = 0;
    // The main part.
    virtual void show() = 0;
    virtual void setInfoLine1(const std::string& time) = 0;
    virtual void setInfoLine2(const std::string& location) = 0;
    virtual void setInfoLine3(const std::string& player) = 0;
    virtual void showInfo() = 0;
    virtual void hideInfo() = 0;
    // The main part.
    virtual void hide() = 0;
};

// The one-line message ("Info1LinerHUD").
class OneLinerScreen {
  public:
    virtual ~OneLinerScreen() = default;
    virtual void setText(const std::string& text) = 0;
    // Top edge at this fraction of the screen height.
    virtual void setVerticalPosition(float fraction) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// The time-and-weather window F4 opens ("TimeHUD").
class TimeWindowScreen {
  public:
    virtual ~TimeWindowScreen() = default;
    virtual bool isVisible() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Its controls read the sky's hour and weather again.
    virtual void refresh() = 0;
};

// The small time and forecast line ("TimeMiniHUD").
class TimeLineScreen {
  public:
    virtual ~TimeLineScreen() = default;
    virtual void hide() = 0;
};

// The question whether to fly to the picked point ("AskFlyToHUD").
class FlyToQuestionScreen {
  public:
    virtual ~FlyToQuestionScreen() = default;
    // The terrain's label and the point's "GPS x/y/z " text.
    virtual void setInfo(const std::string& terrainType, const std::string& gps) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// The challenge browser window ("ChallengeBrowser"), owned by the browser state.
class ChallengeBrowserScreen {
  public:
    virtual ~ChallengeBrowserScreen() = default;
    // Reads the course lists again.
    virtual void refresh() = 0;
    virtual void show() = 0;
    // Every part hidden.
    virtual void hideAll() = 0;
    // Once per tick while it is open.
    virtual void relayout() = 0;
    // Hidden when its state is left.
    virtual void leave() = 0;
    // Releases its windows (before it is deleted).
    virtual void shutDown() = 0;
};

// The screens of the HUD manager the states use; null members are screens not built yet.
struct DropPointScreens {
    DroppointPanelScreen* panel = nullptr;
    TimeWindowScreen* timeWindow = nullptr;
    TimeLineScreen* timeLine = nullptr;
    ProgressReportScreen* report = nullptr;
    FlyToQuestionScreen* flyTo = nullptr;
    OneLinerScreen* oneLiner = nullptr;
};

// Installed by the HUD manager's screens (or a test); the states read them on every call, so a
// later install takes effect at once. The screens must outlive their install.
void setDropPointScreens(const DropPointScreens& screens);
const DropPointScreens& dropPointScreens();

// The maker the browser state calls once, when it is registered (null: no browser).
using ChallengeBrowserMaker = std::function<std::unique_ptr<ChallengeBrowserScreen>()>;
void setChallengeBrowserMaker(ChallengeBrowserMaker maker);
std::unique_ptr<ChallengeBrowserScreen> makeChallengeBrowser();

// The tutorial's lessons the drop-point selection offers.
constexpr int kLessonHelicopterControls = 4;
constexpr int kLessonChallengeBrowser = 8;
// Offers a lesson to the rider of the setup record: the tutorial manager takes that rider's
// record and opens the lesson's page (pushing "Tutorial") unless the rider has learned it.
using LessonOffer = std::function<void(int lesson)>;
// Installed by the tutorial manager (null: no tutorial).
void setLessonOffer(LessonOffer offer);
// Skipped, logged once as "TutorialManager: not built yet, skipped", while no tutorial exists.
void offerLesson(int lesson);
