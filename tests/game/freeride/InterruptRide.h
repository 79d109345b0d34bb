#pragma once
// A rider of its own file riding in the game of this process (the real hub and the default
// world), for the states that interrupt a ride: the fixture writes the rider's file, makes it the
// setup record's rider, drops it from a helicopter beside the camp and rides off. The screens the
// states drive are recorded (or, for pictures, the HUD's own). Every case leaves the game at the
// camp without rider0, alien0 or the UFO, and with the rider's file gone.

#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "game/FreeRideInsertion.h"
#include "game/FreeRideScreens.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "services/SetupData.h"
#include "states/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/screens/ScreenMessages.h"
#include "world/WorldManager.h"

#include "support/GameFlow.h"
#include "support/RunFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace interrupts {

using qbtest::GameFlow;

inline const std::vector<std::string>& atCamp()
{
    static const std::vector<std::string> s = {"Game", "MainMenu"};
    return s;
}

inline const std::vector<std::string>& riding()
{
    static const std::vector<std::string> s = {"Game", "FreeRide", "FreeRide_Run"};
    return s;
}

using qbtest::hub;
using qbtest::snowAt;

inline int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct RecordingInterrupts : InterruptScreens {
    void setEnterEnabled(bool enabled) override { enter = enabled; }
    void showBaseArrival() override
    {
        baseShown = true;
        ++baseShows;
    }
    void hideBaseArrival() override { baseShown = false; }
    void setFoundTexts(const std::string& h, const std::string& a, const std::string& b, const std::string& c) override
    {
        texts = h + "|" + a + "|" + b + "|" + c;
    }
    void showFound() override { found = true; }
    void hideFound() override { found = false; }
    void showSong() override { song = true; }
    void hideSong() override { song = false; }

    bool enter = false, baseShown = false, found = false, song = false;
    int baseShows = 0;
    std::string texts;
};

struct RecordingStory : StoryMessageScreen {
    void show(const std::string& a, const std::string& b) override
    {
        lines = a + " / " + b;
        shown = true;
    }
    void hide() override { shown = false; }

    std::string lines;
    bool shown = false;
};

class InterruptRide : public testing::Test {
  protected:
    static constexpr const char* kRider = "InterruptTester";

    void SetUp() override
    {
        GameFlow& f = GameFlow::get();
        if (f.stack() != atCamp() || f.game().getWorldManager() == nullptr)
            f.enterGame(GameFlow::defaultPackages());
        world = f.game().getWorldManager();
        info = f.game().getCurrentGameInfo();
        // Every lesson learned: the ride is not stopped by a lesson page.
        ASSERT_TRUE(GameFlow::writeRider(kRider, 0, {4, 5, 6, 7, 8}));
        savedRider_ = theSetupData().meshConfigName;
        theSetupData().meshConfigName = kRider;
        ASSERT_GE(MeshConfigManager::instance()->loadConfig(kRider), 0);
        setInterruptScreens(&screens);
        setStoryMessageScreen(&story);
        // A slope of the default world easing from 28 degrees into a trough 70 m lower, where a
        // rider glides slowly: far from the camp, so a rider pushed along never reaches its
        // trigger.
        dropAt(Point3D(-2264.0f, 0.0f, -2062.0f));
    }
    void TearDown() override
    {
        setInterruptScreens(nullptr);
        setStoryMessageScreen(nullptr);
        GameFlow& f = GameFlow::get();
        if (f.stack() != atCamp())
            f.returnToCamp();
        if (world && world->getAlien0())
            world->removeAlien0();
        if (world && world->getRider0())
            world->removeRider0();
        if (world && world->getUfo())
            world->removeUfo();
        info->ufoAppeared_ = info->ufoTriggeredAtInsertion_ = false;
        theSetupData().meshConfigName = savedRider_;
        MeshConfigManager* riders = MeshConfigManager::instance();
        riders->removeConfig(riders->findConfigIndex(kRider));
        GameFlow::removeRider(kRider);
    }

    // The helicopter's drop point: 60 above the snow at x, z.
    void dropAt(const Point3D& at)
    {
        info->dropPosition_ = Point3D(at.x, snowAt(at.x, at.z) + 60.0f, at.z);
        info->dropHeading_ = 0.7f;
    }

    // From the camp into the run, out of the helicopter and riding.
    void rideOff()
    {
        GameFlow& f = GameFlow::get();
        if (!world->getHeli0()) {
            Matrix4 identity;
            AbstractEntity* h = EntityFactory::instance()->createEntity("Helicopter", "heli0", "heli",
                                                                        info->dropPosition_, &identity, nullptr);
            h->setRenderOrder(7);
            world->setHeli0(h);
        }
        f.states().changeState("FreeRide");
        f.update();
        auto& insertion = *dynamic_cast<FreeRide_Insertion*>(f.states().getState("FreeRide_Insertion"));
        for (int i = 0; i < 2000 && !insertion.isQuestionShown(); ++i)
            f.update();
        ASSERT_TRUE(insertion.isQuestionShown());
        f.post(new MsgSDP_AcceptDropPt);
        f.run(2100);
        ASSERT_EQ(f.stack(), riding());
        rider = dynamic_cast<RiderEntity*>(world->getRider0());
        ASSERT_NE(rider, nullptr);
    }

    // The rider's file as it is now.
    MeshConfigManager::ConfigPtr riderFile()
    {
        MeshConfigManager* riders = MeshConfigManager::instance();
        const int index = riders->loadConfig(kRider);
        return index >= 0 ? riders->getConfig(index) : nullptr;
    }

    // The rider's unlocked camps and its camp, written to its file.
    void setCamps(int unlocked, int camp)
    {
        MeshConfigManager* riders = MeshConfigManager::instance();
        MeshConfigManager::ConfigPtr config = riderFile();
        ASSERT_NE(config, nullptr);
        config->SetHelibaseRange(unlocked);
        config->SetHeliBase(camp);
        config->SetCurrentHelibase(camp);
        ASSERT_TRUE(riders->saveConfig(riders->findConfigIndex(kRider)));
    }

    template <class State> State& state(const char* name)
    {
        return *dynamic_cast<State*>(GameFlow::get().states().getState(name));
    }

    // Updates until done() holds (at most limit updates); the updates made.
    template <class Done> int until(Done done, int limit = 4000)
    {
        int n = 0;
        for (; n < limit && !done(); ++n)
            GameFlow::get().update();
        return n;
    }

    RecordingInterrupts screens;
    RecordingStory story;
    WorldManager* world = nullptr;
    CurrentGameInfo* info = nullptr;
    RiderEntity* rider = nullptr;

  private:
    std::string savedRider_;
};

} // namespace interrupts
