// The physics test bed's logic against a recording host (world manager, camera manager and input
// engine): entering, the push and rider-toggle requests, escape, the free camera and leaving.
#include "game/PhysikTestbed.h"

#include "heli/PlayerDataList.h"
#include "services/MessageQueue.h"
#include "states/GameStateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::string at(const Point3D& p)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
    return text;
}

// Records every call as one line; keeps the riders, the actions, the requests and the camera
// manager's current camera and free-camera mode as the game would.
class RecordingHost : public PhysikTestbedHost {
  public:
    bool& riderPushRequest() override { return push; }
    bool& riderToggleRequest() override { return toggle; }

    bool isAction(const std::string& name) override
    {
        if (actions.empty() || actions.front() != name)
            return false;
        actions.pop_front();
        return true;
    }
    void enableHandler(const std::string& name) override { record("enable " + name); }
    void grabInput() override { record("grabInput"); }

    void createGround() override
    {
        record("createGround");
        ++grounds;
    }
    void releaseGround() override
    {
        record("releaseGround");
        --grounds;
    }
    void createWorld() override
    {
        record("createWorld");
        ++worlds;
    }
    void deleteWorld() override
    {
        record("deleteWorld");
        --worlds;
        riders.clear();
    }
    void addAvalanche() override { record("addAvalanche"); }
    void addRider(const std::string& name, const std::string& model, const Point3D& p) override
    {
        record("addRider " + name + " " + model + " " + at(p));
        riders.insert(name);
    }
    void removeRider(const std::string& name) override
    {
        record("removeRider " + name);
        riders.erase(name);
    }
    bool hasRider(const std::string& name) override { return riders.count(name) != 0; }

    void giveRiderControls(const std::string& name) override { record("controls " + name); }
    void setRiderPhysics(const std::string& name, bool on) override
    {
        record(std::string("physics ") + (on ? "on " : "off ") + name);
    }
    void placeRider(const std::string& name, const Point3D& p) override { record("place " + name + " " + at(p)); }
    void setRiderState(const std::string& name, const std::string& state) override
    {
        record("state " + name + " " + state);
    }
    void setBoardForwardVelocity(const std::string& name, float v) override
    {
        record("forward " + name + " " + std::to_string(static_cast<int>(v)));
    }

    void setCameraTarget(const std::string& name) override { record("target " + name); }
    void initCamera(int id, float a) override
    {
        record("initCamera " + std::to_string(id) + " " + std::to_string(static_cast<int>(a)));
    }
    void setCamID(int id) override
    {
        record("setCamID " + std::to_string(id));
        camId = id;
    }
    int getCamID() override { return camId; }
    bool isInFreeCam() override { return freeCam; }
    // The camera manager stops the program on a second enter or a leave outside the free camera.
    void enterFreeCam() override
    {
        record("enterFreeCam");
        EXPECT_FALSE(freeCam) << "entered twice";
        freeCam = true;
        savedCam = camId;
        camId = 2;
    }
    void leaveFreeCam() override
    {
        record("leaveFreeCam");
        EXPECT_TRUE(freeCam) << "left while not in it";
        freeCam = false;
        camId = savedCam;
    }

    // The calls since the last take.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
    std::deque<std::string> actions;
    std::set<std::string> riders;
    bool push = false, toggle = false;
    int camId = 0, savedCam = 0;
    bool freeCam = false;
    int grounds = 0, worlds = 0;

  private:
    void record(const std::string& call) { calls.push_back(call); }
};

// What the log wrote (to standard error) while the scope lived.
class StderrCapture {
  public:
    StderrCapture() { testing::internal::CaptureStderr(); }
    ~StderrCapture() { take(); }
    std::string take()
    {
        if (!taken_) {
            text_ = testing::internal::GetCapturedStderr();
            taken_ = true;
        }
        return text_;
    }

  private:
    bool taken_ = false;
    std::string text_;
};

bool has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The state as the start state of a manager of its own; the first update enters it.
class PhysikTestbedTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        auto owned = std::make_unique<RecordingHost>();
        host = owned.get();
        bed = new PhysikTestbed(std::move(owned));
        manager.addState(bed);
        manager.setStartState(PhysikTestbed::kName);
    }
    // The first update enters the bed; its calls are taken.
    std::string enter()
    {
        StderrCapture log;
        manager.update();
        host->take();
        return log.take();
    }
    std::string update()
    {
        StderrCapture log;
        manager.update();
        return log.take();
    }

    MessageQueue queue;
    GameStateManager manager{&queue};
    PhysikTestbed* bed = nullptr;
    RecordingHost* host = nullptr;
};

TEST_F(PhysikTestbedTest, EnteringBuildsTheBedAndDropsTheFirstRiderFromTwelveUnits)
{
    StderrCapture log;
    manager.update();
    EXPECT_NE(log.take().find("PLAYERDATA created for Rider: rider0"), std::string::npos);
    EXPECT_EQ(host->take(), (std::vector<std::string>{
                                "createGround",
                                "createWorld",
                                "grabInput",
                                "enable ConsoleControlHandler",
                                "enable CameraControlHandler",
                                "addAvalanche",
                                "addRider rider0 jorry (0, 2, 0)",
                                "controls rider0",
                                "physics off rider0",
                                "place rider0 (0, 12, 0)",
                                "target rider0",
                                "initCamera 1 1",
                                "setCamID 1",
                                "physics on rider0",
                                "state rider0 ride",
                            }));
    ASSERT_NE(bed->getPlayerData(), nullptr);
    ASSERT_EQ(bed->getPlayerData()->records().size(), 1u);
    const PlayerDataRecord& record = bed->getPlayerData()->records()[0];
    EXPECT_EQ(record.riderName, "rider0");
    EXPECT_EQ(record.value3, 5);
    EXPECT_EQ(record.value5, 2);
}

// F7 with a rider pushes its board; without one it only logs. Either way the request is cleared.
TEST_F(PhysikTestbedTest, PushRequestWithAndWithoutARider)
{
    enter();
    host->push = true;
    std::string log = update();
    EXPECT_NE(log.find("SSSSSSSSSSSSS"), std::string::npos);
    EXPECT_EQ(host->take(), (std::vector<std::string>{"forward rider0 100"}));
    EXPECT_FALSE(host->push);

    host->riders.clear();
    host->push = true;
    log = update();
    EXPECT_NE(log.find("SSSSSSSSSSSSS"), std::string::npos);
    EXPECT_TRUE(host->take().empty()) << "no rider, no push";
    EXPECT_FALSE(host->push);

    update();
    EXPECT_TRUE(host->take().empty()) << "no request, nothing";
}

// F8 takes the rider out (the free-moving camera takes over the view) and puts a new one in two
// units above the plane; the tick ends after either, so a push and an escape in the same update
// wait.
TEST_F(PhysikTestbedTest, ToggleRequestRemovesTheRiderThenCreatesOneAndEndsTheTick)
{
    enter();
    host->toggle = true;
    host->actions = {"App.Exit"};
    std::string log = update();
    EXPECT_NE(log.find("WORLD: REMOVE RIDER"), std::string::npos);
    EXPECT_EQ(host->take(), (std::vector<std::string>{"initCamera 2 1", "setCamID 2", "removeRider rider0"}));
    EXPECT_FALSE(host->toggle);
    EXPECT_EQ(host->camId, 2);
    EXPECT_FALSE(manager.isQuitRequested()) << "the tick ended before escape was read";
    EXPECT_EQ(host->actions.size(), 1u);
    host->actions.clear();

    host->toggle = true;
    log = update();
    EXPECT_NE(log.find("WORLD: ADD RIDER"), std::string::npos);
    EXPECT_EQ(log.find("PLAYERDATA created"), std::string::npos) << "one record per visit";
    EXPECT_EQ(host->take(), (std::vector<std::string>{
                                "addRider rider0 jorry (0, 2, 0)",
                                "enable ConsoleControlHandler",
                                "controls rider0",
                                "physics off rider0",
                                "place rider0 (0, 2, 0)",
                                "target rider0",
                                "initCamera 1 1",
                                "setCamID 1",
                                "physics on rider0",
                                "state rider0 ride",
                            }));
    EXPECT_EQ(host->camId, 1);

    // A push raised with a toggle is handled first, on the rider that is about to go.
    host->toggle = host->push = true;
    update();
    EXPECT_EQ(host->take(),
              (std::vector<std::string>{"forward rider0 100", "initCamera 2 1", "setCamID 2", "removeRider rider0"}));
}

TEST_F(PhysikTestbedTest, EscapeQuitsOnTheFirstPress)
{
    enter();
    host->actions = {"App.Exit"};
    update();
    EXPECT_TRUE(manager.isQuitRequested());
    EXPECT_TRUE(host->actions.empty());
}

// F6 follows the camera manager's own free-camera mode, whoever changed it last, so the two never
// disagree (a disagreement stops the program).
TEST_F(PhysikTestbedTest, FreeCameraFollowsTheCameraManagersMode)
{
    enter();
    host->actions = {"ToggleFreeCam"};
    update();
    EXPECT_EQ(host->take(), (std::vector<std::string>{"enterFreeCam"}));
    EXPECT_TRUE(host->freeCam);

    // Something else left the free camera meanwhile: the next F6 enters it again, the one after
    // leaves it, back to the chase camera.
    host->leaveFreeCam();
    host->take();
    host->actions = {"ToggleFreeCam"};
    update();
    host->actions = {"ToggleFreeCam"};
    update();
    EXPECT_EQ(host->take(), (std::vector<std::string>{"enterFreeCam", "leaveFreeCam"}));
    EXPECT_FALSE(host->freeCam);
    EXPECT_EQ(host->camId, 1);
}

// Leaving releases the ground, deletes the world and frees the player data; the next visit
// builds everything anew.
TEST_F(PhysikTestbedTest, LeavingLeavesNothingBehindAndAVisitBuildsAnew)
{
    enter();
    host->actions = {"ToggleFreeCam"};
    update();
    ASSERT_TRUE(host->freeCam);
    host->take();

    class Other : public GameState {
      public:
        Other() : GameState("Other") {}
        void onEnter(const std::string&) override {}
        void onUpdate() override {}
        void onLeave(const std::string&) override {}
        void onOverride(const std::string&) override {}
        void onResume(const std::string&) override {}
    };
    manager.addState(new Other);
    manager.changeState("Other");
    update();
    EXPECT_EQ(host->take(),
              (std::vector<std::string>{"leaveFreeCam", "target EmptyObject", "releaseGround", "deleteWorld"}));
    EXPECT_EQ(host->grounds, 0);
    EXPECT_EQ(host->worlds, 0);
    EXPECT_FALSE(host->freeCam);
    EXPECT_EQ(bed->getPlayerData(), nullptr);

    manager.changeState(PhysikTestbed::kName);
    const std::string log = update();
    EXPECT_NE(log.find("PLAYERDATA created for Rider: rider0"), std::string::npos);
    EXPECT_EQ(host->grounds, 1);
    EXPECT_EQ(host->worlds, 1);
    ASSERT_NE(bed->getPlayerData(), nullptr);
    EXPECT_EQ(bed->getPlayerData()->records().size(), 1u);
    EXPECT_TRUE(has(host->take(), "place rider0 (0, 12, 0)")) << "each visit's first rider drops from 12";
}

} // namespace
