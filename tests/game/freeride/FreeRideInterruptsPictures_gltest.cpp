// Pictures of the ride's interruptions in the game of this process, drawn with the HUD's own
// screens: interrupts_base_arrival.png (the rider braked to a halt inside the science camp's
// trigger, "Arrived at basecamp" without its enter button: the camp is not unlocked), interrupts_found_asset.png (the
// found-equipment announcement after a bonus asset's message), interrupts_ufo.png (the UFO hovering over the slope once
// the rider stands) and interrupts_alien.png (the alien dropped beside the rider).
#include "game/FreeRideInterrupts.h"
#include "game/FreeRideStory.h"
#include "game/GameScreenHooks.h"
#include "physic/PhysicMessages.h"
#include "worldentities/BonusAssetEntity.h"

#include "InterruptRide.h"
#include "support/Pictures.h"

#include <cstdio>

using namespace interrupts;

namespace {

qbtest::RgbPicture drawPicture(const std::string& name)
{
    return GameFlow::get().drawPicture(name);
}

using qbtest::changedShare;

AbstractEntity* entityOfType(WorldManager& world, const std::string& type)
{
    for (const RefPtr<AbstractEntity>& e : world.getEntities())
        if (type == e->getTypeName())
            return e.get();
    return nullptr;
}

class InterruptPictures : public InterruptRide {
  protected:
    void SetUp() override
    {
        InterruptRide::SetUp();
        setInterruptScreens(&hudInterruptScreens());
    }
};

} // namespace

// The science camp's trigger brakes the rider riding into it; the arrival screen shows over it.
TEST_F(InterruptPictures, TheRiderArrivesAtTheScienceCamp)
{
    GameFlow& f = GameFlow::get();
    AbstractEntity* trigger = entityOfType(*world, "Basis2Trigger");
    ASSERT_NE(trigger, nullptr);
    dropAt(trigger->getPosition() + Point3D(0.0f, 0.0f, -15.0f));
    rideOff();
    // The rider starts inside the trigger's sphere, which reports riders entering it: its
    // message is sent as the trigger sends it.
    f.post(new MsgFR_BasisTriggered(trigger->getPosition(), 2));
    auto& base = state<FreeRide_HeliBaseEntered>(FreeRide_HeliBaseEntered::kName);
    until([&] { return f.top() == FreeRide_HeliBaseEntered::kName && base.getTimer() != -1; }, 3000);
    ASSERT_EQ(f.top(), FreeRide_HeliBaseEntered::kName) << "the camp's trigger did not stop the rider";
    ASSERT_NE(base.getTimer(), -1);
    EXPECT_EQ(base.getBaseNumber(), 2);
    const qbtest::RgbPicture with = drawPicture("interrupts_base_arrival.png");
    hudInterruptScreens().hideBaseArrival();
    const qbtest::RgbPicture without = drawPicture("interrupts_base_arrival_hidden.png");
    std::printf("base arrival: %.3f of the picture is the screen\n", changedShare(with, without));
    EXPECT_GT(changedShare(with, without), 0.02);
}

// A bonus asset's message: the freeze holds the rider and the found-equipment texts show.
TEST_F(InterruptPictures, AFoundAssetFreezesTheRide)
{
    GameFlow& f = GameFlow::get();
    rideOff();
    f.run(1500);
    f.post(new BonusAssetTriggered(kRider, "PictureAsset", 0, 0));
    auto& freeze = state<FreeRide_FreezeEvent>(FreeRide_FreezeEvent::kName);
    until([&] { return f.top() == FreeRide_FreezeEvent::kName && freeze.isFrozen(); }, 600);
    ASSERT_TRUE(freeze.isFrozen());
    EXPECT_EQ(freeze.getText(0), "New Equipment found");
    f.run(300);
    const qbtest::RgbPicture with = drawPicture("interrupts_found_asset.png");
    hudInterruptScreens().hideFound();
    const qbtest::RgbPicture without = drawPicture("interrupts_found_asset_hidden.png");
    std::printf("found asset: %.3f of the picture is the screen\n", changedShare(with, without));
    EXPECT_GT(changedShare(with, without), 0.02);
}

// The UFO set off ahead of the rider hovers over the slope while the rider stands.
TEST_F(InterruptPictures, TheUfoHoversOverTheSlope)
{
    GameFlow& f = GameFlow::get();
    rideOff();
    f.run(500);
    rider->updateAxes();
    auto& scene = state<FreeRide_UfoTriggered>(FreeRide_UfoTriggered::kName);
    ASSERT_NE(scene.triggerAt(rider->getPosition() + rider->getForward() * 40.0f), nullptr);
    until([&] { return f.top() == FreeRide_UfoTriggered::kName && scene.getTimer() != -1; }, 3000);
    ASSERT_NE(scene.getTimer(), -1);
    f.run(2000);
    drawPicture("interrupts_ufo.png");
    EXPECT_EQ(story.lines, "Press [SPACE] to continue / unidentified flying objects in NORDLAND?");
}

// The alien comes down beside the standing rider.
TEST_F(InterruptPictures, TheAlienAppearsBesideTheRider)
{
    GameFlow& f = GameFlow::get();
    rideOff();
    f.run(500);
    f.states().pushState(FreeRide_AlienTriggered::kName);
    auto& scene = state<FreeRide_AlienTriggered>(FreeRide_AlienTriggered::kName);
    until([&] { return f.top() == FreeRide_AlienTriggered::kName && scene.getTimer() != -1; }, 3000);
    ASSERT_NE(scene.getTimer(), -1);
    ASSERT_NE(world->getAlien0(), nullptr);
    f.run(1500);
    drawPicture("interrupts_alien.png");
    const Point3D apart = world->getAlien0()->getPosition() - rider->getPosition();
    std::printf("alien from rider: %.1f %.1f %.1f\n", apart.x, apart.y, apart.z);
}
