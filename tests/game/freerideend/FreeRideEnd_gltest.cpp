// The end of a free-ride run in the game of this process (the real hub, screens and default
// world): the rider rides off, the case sets the run's heights and time in its record and pushes
// the end of run as the out-of-speed rule does. The end of run books the rider's file, judges
// the challenge, shows its texts, submits, turns the rider in the close-up and leaves; the
// extraction flies to the helicopter and returns to the drop-point selection.
#include "camera/Camera.h"
#include "camera/RiderEventCameras.h"
#include "core/GameEngine.h"
#include "data/Course.h"
#include "data/CourseIO.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "game/FreeRideEndOfRun.h"
#include "game/FreeRideEndScreens.h"
#include "game/FreeRideExtraction.h"
#include "game/FreeRideInsertion.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "heli/HelicopterEntity.h"
#include "input/HeliControlHandler.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "net/NetClient.h"
#include "rider/RiderEntity.h"
#include "states/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ScreenMessages.h"
#include "world/WorldManager.h"

#include "support/GameFlow.h"
#include "support/RunFlow.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using qbtest::GameFlow;

namespace {

const char* const kRider = "EndRider";
const std::vector<std::string> kAtCamp = {"Game", "MainMenu"};
const std::vector<std::string> kRiding = {"Game", "FreeRide", "FreeRide_Run"};
const std::vector<std::string> kEnded = {"Game", "FreeRide", "FreeRide_Run", "FreeRide_EndOfRun"};
// How far behind the view a submitted run began (metres, across), and the share of the picture the
// race line's blue may take after the submit.
constexpr float kStartBehind = 60.0f;
constexpr double kMostRaceLineBlue = 0.005;

// The end-of-run screens as the states drive them.
struct RecordingEndScreens : EndOfRunScreens {
    void setHeadline(const std::string& t) override { headline = t; }
    void setLine(int n, const std::string& t) override { lines[n - 1] = t; }
    void setSubmitEnabled(bool on) override { submit = on; }
    void showStatistics() override { statistics = true; }
    void hideStatistics() override { statistics = false; }
    void showPickupQuestion() override { question = true; }
    void hidePickupQuestion() override { question = false; }
    void showInfoLine(const std::string& t, float at) override
    {
        info = t;
        infoAt = at;
    }
    void hideInfoLine() override { info.clear(); }

    std::string headline, lines[4], info;
    float infoAt = 0.0f;
    bool submit = false, statistics = false, question = false;
};

// A network client that is online and counts what it is asked.
struct CountingNet : NetClient {
    void createConnectionWindows() override {}
    void createActionWindows() override {}
    void stopServerUpdate() override {}
    bool isOnline() const override { return true; }
    void startCheckCourses() override {}
    void startDownloadCourse(int) override {}
    void startUploadCourse(int i) override { uploads.push_back(i); }
    void startUpdateFreeride(int i) override { updates.push_back(i); }
    void startSyncHighscore(int) override {}
    std::vector<int> uploads, updates;
};

using qbtest::camera;
using qbtest::countIn;
using qbtest::hub;
using qbtest::snowAt;

// The share of a picture in a race line's blue: (0.4, 0.4, 1.0) laid nearly opaque over the
// snow. The sky's blue has clearly more green than red, so it does not count.
double raceLineBlueShare(const qbtest::RgbPicture& p)
{
    constexpr int kLeastBlue = 170, kBlueOverRed = 70, kRedGreenApart = 25;
    size_t blue = 0;
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
        const int r = p[i], g = p[i + 1], b = p[i + 2];
        if (b >= kLeastBlue && b - r >= kBlueOverRed && b - g >= kBlueOverRed && std::abs(r - g) <= kRedGreenApart)
            ++blue;
    }
    return p.empty() ? 0.0 : double(blue) / double(p.size() / 3);
}

std::string userData(const std::string& name)
{
    return qbtest::gameWorkingDir() + "/userdata/" + name;
}

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

class FreeRideEnd : public testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(GameFlow::writeRider(kRider, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
        GameFlow::get().enterGame(GameFlow::defaultPackages(), kRider);
    }
    static void TearDownTestSuite() { GameFlow::removeRider(kRider); }

    void SetUp() override
    {
        GameFlow& f = GameFlow::get();
        if (f.stack() != kAtCamp)
            f.returnToCamp();
        setEndOfRunScreens(&screens);
        world = f.game().getWorldManager();
        info = f.game().getCurrentGameInfo();
        const AbstractEntity* base = hub().getObject(f.mainMenu().getBaseName());
        const Point3D camp = base ? base->getPosition() : Point3D(0.0f, 0.0f, 0.0f);
        drop = Point3D(camp.x + 40.0f, snowAt(camp.x + 40.0f, camp.z - 30.0f) + 60.0f, camp.z - 30.0f);
        info->dropPosition_ = drop;
        info->dropHeading_ = 0.7f;
        courses = CourseIO::instance();
        ASSERT_NE(courses, nullptr);
    }
    void TearDown() override
    {
        setEndOfRunScreens(nullptr);
        setRunNetClient(nullptr);
        GameFlow& f = GameFlow::get();
        f.states().getStateInfo()->courseHeightDiff_ = -1;
        f.states().getStateInfo()->setBestPlayerName("");
        f.states().getStateInfo()->setCourseName("");
        if (f.stack() != kAtCamp)
            f.returnToCamp();
        if (world && world->getRider0())
            world->removeRider0();
        for (const std::string& name : madeCourses) {
            const int i = courses->findCourseIndex(name);
            if (i != -1)
                courses->deleteCourseFiles(i);
            std::remove(userData(name + ".qbc").c_str());
            std::remove(userData(name + ".trl").c_str());
        }
    }

    MeshConfigObject& riderFile() { return *MeshConfigManager::instance()->findConfig(kRider); }

    // The helicopter the selection leaves at the drop point.
    HelicopterEntity* ensureHeli() { return qbtest::ensureHeli(*world, drop); }

    // From the camp into the run and out of the helicopter, riding for a while.
    void rideOff()
    {
        heli = ensureHeli();
        GameFlow& f = GameFlow::get();
        f.states().changeState("FreeRide");
        f.update();
        rider = dynamic_cast<RiderEntity*>(world->getRider0());
        ASSERT_NE(rider, nullptr);
        record = rider->getGameInfo();
        auto* insertion = dynamic_cast<FreeRide_Insertion*>(f.states().getState("FreeRide_Insertion"));
        for (int i = 0; i < 2000 && !insertion->isQuestionShown(); ++i)
            f.update();
        f.post(new MsgSDP_AcceptDropPt);
        f.run(2100);
        ASSERT_EQ(f.stack(), kRiding);
        f.run(600);
    }

    // The run ends with this many height metres and milliseconds, having started that far (across)
    // from where it ends.
    void endRun(float heightMetres, int runTime, const Point3D& cameFrom = Point3D(-20.0f, 0.0f, -30.0f))
    {
        GameFlow& f = GameFlow::get();
        record->startPosition_ = record->lastPosition_ + cameFrom + Point3D(0.0f, heightMetres, 0.0f);
        record->runTime_ = runTime;
        record->score_ = 4321;
        f.states().pushState(FreeRide_EndOfRun::kName);
        f.update();
        ASSERT_EQ(f.stack(), kEnded);
    }

    // A local challenge course with that record, chosen for the next run.
    std::string makeChallenge(int recordMetres, const std::string& best, const std::string& trackFile)
    {
        // Course names carry the second they were made in: a base name of its own per challenge
        // keeps two made within one second apart.
        static int made = 0;
        const int i = courses->createCourse("EndChallenge" + std::to_string(++made));
        Course* c = courses->getCourse(i);
        c->height_diff = static_cast<float>(recordMetres);
        c->best_playername = best;
        c->best_time = 90000;
        c->track_filename = trackFile;
        EXPECT_TRUE(c->write());
        madeCourses.push_back(c->course_name);
        GameStateInfo* chosen = GameFlow::get().states().getStateInfo();
        chosen->courseHeightDiff_ = recordMetres;
        chosen->setBestPlayerName(best);
        chosen->setCourseName(c->course_name);
        return c->course_name;
    }

    // Escape opens the pause over the end of run; a second escape resumes it.
    void pauseAndResume()
    {
        GameFlow& f = GameFlow::get();
        f.press(SDLK_ESCAPE);
        f.update();
        f.update();
        ASSERT_EQ(f.top(), "Paused");
        f.press(SDLK_ESCAPE);
        f.update();
        f.update();
        ASSERT_EQ(f.stack(), kEnded);
    }

    FreeRide_EndOfRun& endOfRun()
    {
        return *dynamic_cast<FreeRide_EndOfRun*>(GameFlow::get().states().getState(FreeRide_EndOfRun::kName));
    }

    RecordingEndScreens screens;
    WorldManager* world = nullptr;
    CurrentGameInfo* info = nullptr;
    CourseIO* courses = nullptr;
    Point3D drop;
    HelicopterEntity* heli = nullptr;
    RiderEntity* rider = nullptr;
    RefPtr<FreerideGameInfo> record;
    std::vector<std::string> madeCourses;
    // The helicopter's turn by a drag is checked: another program's pointer must not drag it.
    qbtest::ForeignMotionFilter foreignMotion;
};

} // namespace

// A free run books its height metres and time into the rider's file once per entry: a pause and
// resume shows the same texts and books nothing more. 100 height metres show only the pick-up
// question; 101 show the statistics and fade in the first-descent overlay.
TEST_F(FreeRideEnd, AFreeRunIsBookedOnceAndShowsItsStatistics)
{
    struct Case {
        float height;
        bool statistics;
    } const cases[] = {{100.5f, false}, {101.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        screens = RecordingEndScreens();
        rideOff();
        const int heightBefore = riderFile().GetTotalHightmeters();
        const int timeBefore = riderFile().GetTotalTimePlayed();
        const size_t mark = GameFlow::get().mark();
        endRun(c.height, 125000);
        const int h = static_cast<int>(c.height);
        EXPECT_EQ(riderFile().GetTotalHightmeters(), heightBefore + h);
        EXPECT_EQ(riderFile().GetTotalTimePlayed(), timeBefore + 125000);
        MeshConfigObject onDisk(MeshConfigManager::instance()->getCategoryCount());
        ASSERT_TRUE(loadMeshConfigFile(userData(std::string(kRider) + ".cfg"), onDisk));
        EXPECT_EQ(onDisk.GetTotalHightmeters(), heightBefore + h);
        EXPECT_EQ(rider->getStateName(), "paused");
        EXPECT_TRUE(screens.question);
        EXPECT_EQ(screens.statistics, c.statistics);
        EXPECT_FALSE(screens.submit); // the launcher's client is offline
        if (c.statistics) {
            EXPECT_EQ(screens.headline, "First Descent Successful");
            EXPECT_EQ(screens.lines[0], "Statistics:");
            EXPECT_EQ(screens.lines[1], "Heightmeters: 101");
            EXPECT_EQ(screens.lines[2], "Time: 2 min 5 sec");
            EXPECT_EQ(screens.lines[3], "Score: 4321");
            EXPECT_FALSE(hub().getUI()->isOverlayHidden(UI3DObject::FadeLogo_FirstDescent));
            EXPECT_NE(GameFlow::get().since(mark).find("End of run: First Descent Successful | Statistics: | "
                                                       "Heightmeters: 101 | Time: 2 min 5 sec | Score: 4321"),
                      std::string::npos);
        }
        // The close-up and back bring up only what the display had.
        GameFlow::get().post(new MsgHeliControl_RightClick);
        GameFlow::get().update();
        EXPECT_FALSE(screens.question);
        GameFlow::get().post(new MsgHeliControl_RightClick);
        GameFlow::get().update();
        EXPECT_EQ(screens.statistics, c.statistics);
        EXPECT_TRUE(screens.question);
        pauseAndResume();
        EXPECT_EQ(riderFile().GetTotalHightmeters(), heightBefore + h);
        EXPECT_EQ(riderFile().GetTotalTimePlayed(), timeBefore + 125000);
        EXPECT_EQ(screens.statistics, c.statistics);
        EXPECT_TRUE(screens.question);
        GameFlow::get().returnToCamp();
        world->removeRider0();
    }
}

// A challenge is won only with more height metres than the record. The win takes the record,
// inserts one highscore (a pause and resume adds none), writes the track under the course's
// track name and rewrites the course; equal height loses and changes nothing; a course not held
// here is not written.
TEST_F(FreeRideEnd, AChallengeIsJudgedAndRecordedOnce)
{
    struct Case {
        const char* name;
        int plus;
        bool local;
    } const cases[] = {{"equal", 0, true}, {"one more", 1, true}, {"not held here", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screens = RecordingEndScreens();
        const std::string track = std::string("EndTrack_") + std::to_string(c.plus) + ".trl";
        std::remove(userData(track).c_str());
        std::string name = makeChallenge(150, "Kit Vale", track);
        if (!c.local) {
            courses->deleteCourseFiles(courses->findCourseIndex(name));
            name = "EndChallengeGone";
            GameFlow::get().states().getStateInfo()->setCourseName(name);
        }
        rideOff();
        const size_t mark = GameFlow::get().mark();
        endRun(150.5f + c.plus, 80000);
        const std::string log = GameFlow::get().since(mark);
        Course* course = courses->findCourse(name);
        if (c.plus == 0) {
            EXPECT_EQ(screens.headline, "YOU LOST");
            EXPECT_EQ(screens.lines[1], "Current record is 150 by Kit Vale");
            EXPECT_EQ(screens.lines[2], "Your try is 150 Heightmeters");
            EXPECT_FALSE(hub().getUI()->isOverlayHidden(UI3DObject::FadeLogo_YouLose));
            EXPECT_EQ(log.find("WRITE COURSE"), std::string::npos);
            ASSERT_NE(course, nullptr);
            EXPECT_FLOAT_EQ(course->height_diff, 150.0f);
            EXPECT_EQ(course->highscores.getCount(), 0);
        } else {
            EXPECT_EQ(screens.headline, "NEW HIGHSCORE");
            EXPECT_EQ(screens.lines[1], "New Record: 151 Heightmeters");
            EXPECT_EQ(screens.lines[2], "Old Record was 150 by Kit Vale");
            EXPECT_FALSE(hub().getUI()->isOverlayHidden(UI3DObject::FadeLogo_NewHighscore));
        }
        if (c.plus == 1 && c.local) {
            EXPECT_EQ(countIn(log, "WRITE COURSE: " + name), 1) << log;
            ASSERT_NE(course, nullptr);
            EXPECT_FLOAT_EQ(course->height_diff, 151.0f);
            EXPECT_EQ(course->best_playername, kRider);
            EXPECT_EQ(course->best_time, 80000);
            EXPECT_EQ(course->highscores.getCount(), 1);
            EXPECT_TRUE(exists(userData(track)));
            pauseAndResume();
            EXPECT_EQ(course->highscores.getCount(), 1);
            EXPECT_EQ(countIn(GameFlow::get().since(mark), "WRITE COURSE: "), 1);
        }
        if (!c.local) {
            EXPECT_NE(log.find("NO WRITE COURSE: EndChallengeGone"), std::string::npos) << log;
        }
        std::remove(userData(track).c_str());
        GameFlow::get().returnToCamp();
        world->removeRider0();
    }
}

// Submitting a free run (online) makes a private free-ride course from the run: the rider's
// name and counter, type 7, rating -1, one highscore, buoys at the start and the last position,
// its track file named in the course; it is uploaded once and a second submit does nothing.
TEST_F(FreeRideEnd, SubmittingAFreeRunMakesOnePrivateCourse)
{
    CountingNet net;
    setRunNetClient(&net);
    rideOff();
    // The run came down from behind the view, as a real run does under the chase camera: its
    // start lies beyond the eye, away from the rider.
    const Point3D eye = camera().getEyePosition(), at = rider->getPosition();
    Point3D behind(eye.x - at.x, 0.0f, eye.z - at.z);
    behind = behind.magsquared() > 0.0f ? behind.unit() * kStartBehind : Point3D(0.0f, 0.0f, -kStartBehind);
    endRun(120.5f, 70000, behind);
    EXPECT_TRUE(screens.submit);
    const int coursesBefore = courses->getNumLocalCourses();
    const int counterBefore = riderFile().GetTrailCounter();
    GameFlow& f = GameFlow::get();
    const double blueBefore = raceLineBlueShare(f.drawPicture("free_run_before_submit.png"));
    f.post(new MsgFR_FreerideSubmitRun);
    f.update();
    f.post(new MsgFR_FreerideSubmitRun);
    f.update();
    // The new course stands at the rider's feet with its start buoy's beam; no band of race line
    // runs from the start down over the view (it once covered the view in a flat blue band).
    f.run(200);
    const double blueAfter = raceLineBlueShare(f.drawPicture("free_run_after_submit.png"));
    std::printf("race line blue: %.2f %% of the picture before the submit, %.2f %% after\n", 100.0 * blueBefore,
                100.0 * blueAfter);
    EXPECT_LT(blueAfter, kMostRaceLineBlue) << "before the submit: " << blueBefore;
    ASSERT_EQ(courses->getNumLocalCourses(), coursesBefore + 1);
    ASSERT_EQ(net.uploads.size(), 1u);
    Course* c = courses->getCourse(net.uploads[0]);
    ASSERT_NE(c, nullptr);
    madeCourses.push_back(c->course_name);
    const std::string prefix = std::string(kRider) + "_" + std::to_string(counterBefore + 1) + "_";
    EXPECT_EQ(c->course_name.compare(0, prefix.size(), prefix), 0) << c->course_name;
    EXPECT_EQ(c->course_type, 7);
    EXPECT_FALSE(c->isPublic());
    EXPECT_EQ(c->rating, -1);
    EXPECT_FLOAT_EQ(c->height_diff, 120.0f);
    EXPECT_FLOAT_EQ(c->course_length, -1.0f);
    EXPECT_EQ(c->best_time, 70000);
    EXPECT_EQ(c->total_runs, 1);
    EXPECT_EQ(c->best_playername, kRider);
    EXPECT_EQ(c->highscores.getCount(), 1);
    ASSERT_EQ(c->num_buoys, 2);
    const Matrix4 start = c->getBuoyMatrix(0), finish = c->getBuoyMatrix(1);
    // The buoys stand on the snow below the positions.
    EXPECT_NEAR(start.m[12], record->startPosition_.x, 0.01f);
    EXPECT_NEAR(start.m[14], record->startPosition_.z, 0.01f);
    EXPECT_NEAR(finish.m[12], record->lastPosition_.x, 0.01f);
    EXPECT_NEAR(finish.m[14], record->lastPosition_.z, 0.01f);
    EXPECT_FLOAT_EQ(start.m[0], 1.0f);
    EXPECT_TRUE(c->replay_filename.empty());
    if (!c->track_filename.empty()) {
        EXPECT_EQ(c->track_filename, c->course_name + ".trl");
        EXPECT_TRUE(exists(userData(c->track_filename)));
    }
    EXPECT_TRUE(exists(userData(c->course_name + ".qbc")));
    EXPECT_EQ(screens.info, "Press F5 in Scout Mode to show/hide the challenge browser");
    EXPECT_FLOAT_EQ(screens.infoAt, 0.3f);
    EXPECT_FALSE(screens.statistics);
    EXPECT_FALSE(screens.submit);
    EXPECT_TRUE(endOfRun().isSubmitted());
    // A resume keeps the button off: the run is submitted.
    pauseAndResume();
    EXPECT_FALSE(screens.submit);
}

// A challenge run is sent as one free-ride update of its course; a course track name that would
// lead out of userdata/ writes no track.
TEST_F(FreeRideEnd, SubmittingAChallengeSendsOneUpdateAndKeepsTracksInUserData)
{
    struct Case {
        const char* track;
    } const cases[] = {{"../EndEscape.trl"}, {"sub/EndEscape.trl"}, {"EndEscape.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        CountingNet net;
        setRunNetClient(&net);
        const std::string name = makeChallenge(100, "Kit Vale", c.track);
        rideOff();
        const size_t mark = GameFlow::get().mark();
        endRun(140.5f, 60000);
        EXPECT_NE(GameFlow::get().since(mark).find("WRITE COURSE: " + name), std::string::npos);
        EXPECT_NE(GameFlow::get().since(mark).find("Track file name refused"), std::string::npos);
        EXPECT_FALSE(exists(qbtest::gameWorkingDir() + "/EndEscape.trl"));
        EXPECT_FALSE(exists(userData("sub/EndEscape.trl")));
        EXPECT_FALSE(exists(userData("EndEscape.txt")));
        GameFlow::get().post(new MsgFR_FreerideSubmitRun);
        GameFlow::get().update();
        GameFlow::get().post(new MsgFR_FreerideSubmitRun);
        GameFlow::get().update();
        EXPECT_TRUE(net.uploads.empty());
        ASSERT_EQ(net.updates.size(), 1u);
        EXPECT_EQ(net.updates[0], courses->findCourseIndex(name));
        setRunNetClient(nullptr);
        GameFlow::get().returnToCamp();
        world->removeRider0();
    }
}

// The right button zooms camera 10 in on the rider and hides the screens; drags turn the rider
// by x x 0.01 and move the view by y once zoomed in. The right button again puts the rider back
// and points camera 22 from 5 down the fall line, 1 above the snow; the screens come back.
TEST_F(FreeRideEnd, TheCloseUpTurnsTheRiderAndReturns)
{
    rideOff();
    endRun(130.5f, 50000);
    GameFlow& f = GameFlow::get();
    const Matrix4 before = rider->getWorldMatrix();
    f.post(new MsgHeliControl_RightClick);
    f.update();
    ASSERT_EQ(camera().getCamID(), CAM_END_OF_RUN);
    auto* closeUp = dynamic_cast<CamEndOfRun*>(camera().getCamera(CAM_END_OF_RUN));
    ASSERT_NE(closeUp, nullptr);
    EXPECT_FALSE(screens.statistics);
    EXPECT_FALSE(screens.question);
    f.run(1700);
    ASSERT_TRUE(closeUp->isZoomedIn());
    const float heading = std::atan2(rider->getRotation().m[8], rider->getRotation().m[10]);
    f.post(new MsgHeliControl_Drag2D(30.0f, 8.0f));
    f.update();
    const float turned = std::atan2(rider->getRotation().m[8], rider->getRotation().m[10]);
    EXPECT_NEAR(std::fabs(std::remainder(turned - heading, 6.2831853f)), 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(closeUp->getHeightOffset(), 4.0f);

    f.post(new MsgHeliControl_RightClick);
    f.update();
    f.update();
    EXPECT_EQ(camera().getCamID(), CAM_POINT_TO);
    EXPECT_TRUE(screens.statistics);
    EXPECT_TRUE(screens.question);
    const Point3D at = rider->getPosition();
    EXPECT_NEAR(at.x, before.m[12], 1e-3f);
    EXPECT_NEAR(at.z, before.m[14], 1e-3f);
    const Point3D eye = camera().getEyePosition();
    const float flat = std::hypot(eye.x - at.x, eye.z - at.z);
    EXPECT_GT(flat, 2.0f);
    EXPECT_LE(flat, 5.01f);
    EXPECT_NEAR(eye.y, snowAt(eye.x, eye.z) + 1.0f, 0.3f);
}

// F3 calls the helicopter: camera 11 flies to "heli0" over 3000 ms (escape meanwhile is
// swallowed), then the run ends once and the drop-point selection follows, rider0 gone.
TEST_F(FreeRideEnd, ThePickUpFliesToTheHelicopterAndEndsTheRun)
{
    rideOff();
    endRun(110.5f, 40000);
    GameFlow& f = GameFlow::get();
    const size_t runsBefore = info->finishedRuns_.size();
    const size_t mark = f.mark();
    f.press(SDLK_F3);
    f.update();
    f.update();
    EXPECT_EQ(countIn(f.since(mark), "PopState() FreeRide_EndOfRun..CallHeliPickup"), 1) << f.since(mark);
    EXPECT_EQ(f.stack(), (std::vector<std::string>{"Game", "FreeRide", FreeRide_Extraction::kName}));
    EXPECT_EQ(camera().targetObjectName_, "heli0");
    EXPECT_TRUE(camera().isTransitionRunning());
    EXPECT_FALSE(screens.question);
    f.press(SDLK_ESCAPE);
    f.run(1000);
    EXPECT_EQ(f.since(mark).find("entering state: Paused"), std::string::npos);
    EXPECT_EQ(f.since(mark).find("PopState() FreeRide_Extraction.."), std::string::npos);
    f.run(2300);
    const std::string log = f.since(mark);
    EXPECT_EQ(countIn(log, "PopState() FreeRide_Extraction.."), 1) << log;
    EXPECT_NE(log.find("GameStateManager: entering state: SelectDropPoint"), std::string::npos);
    EXPECT_EQ(info->finishedRuns_.size(), runsBefore + 1);
    EXPECT_EQ(world->getRider0(), nullptr);
}

// Restart (F1 or the question's button) rides again from the start; continue rides on with the
// helicopter back in its run state.
TEST_F(FreeRideEnd, RestartAndContinueRideAgain)
{
    struct Case {
        const char* name;
        int key;
        GSMessage* (*message)();
        const char* line;
    } const cases[] = {
        {"F1", SDLK_F1, nullptr, "PopState() FreeRide_EndOfRun..CallRestartRun"},
        {"restart button", 0, [] { return static_cast<GSMessage*>(new MsgSDP_FreerideRestartRun); },
         "PopState() FreeRide_EndOfRun..CallRestartRun"},
        {"continue button", 0, [] { return static_cast<GSMessage*>(new MsgSDP_FreerideContinueRun); },
         "PopState() MsgSDP_FreerideContinueRun.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rideOff();
        endRun(105.5f, 30000);
        GameFlow& f = GameFlow::get();
        const size_t mark = f.mark();
        if (c.key)
            f.press(c.key);
        else
            f.post(c.message());
        f.update();
        f.update();
        EXPECT_EQ(countIn(f.since(mark), c.line), 1) << f.since(mark);
        EXPECT_EQ(f.stack(), kRiding);
        EXPECT_EQ(rider->getStateName(), "ride");
        if (!c.key && std::string(c.name) == "continue button") {
            ASSERT_NE(heli->getCurrentState(), nullptr);
            EXPECT_EQ(heli->getCurrentState()->getName(), "FreerideRun");
        }
        f.returnToCamp();
        world->removeRider0();
    }
}
