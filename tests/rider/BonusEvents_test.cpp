// The carving bonus: when it starts, how its letters come with the cooldown, what it pays.
#include "RiderTestWorld.h"

#include "rider/BonusEvents.h"
#include "rider/RiderGamePlayParams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ridertest;

namespace {

class BonusEventTest : public testing::Test {
  protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        params.reset(new RiderGamePlayParams("rider0", "player"));
        testing::internal::GetCapturedStdout();
    }
    // One tick with the carving strength held at p.
    void tick(float p)
    {
        params->edgeTracker().carvingStrength = p;
        params->bonusEvents().update();
    }
    std::string text() const
    {
        const AbstractBonusEvent* e = params->bonusEvents().getCurrent();
        return e ? e->getVisibleText() : std::string();
    }

    TestWorld world; // no rider entity: the rewards pay without a push
    std::unique_ptr<RiderGamePlayParams> params;
};

} // namespace

TEST_F(BonusEventTest, StartsOnlyAboveThreshold)
{
    tick(0.3f);
    EXPECT_EQ(text(), "");
    tick(0.3001f);
    EXPECT_EQ(text(), "Ru"); // the start shows "R", the first check adds "u" in the same tick
}

TEST_F(BonusEventTest, LettersWithCooldownPay2800)
{
    tick(0.95f);
    EXPECT_EQ(text(), "Ru");
    EXPECT_EQ(params->score().getScore(), 300);
    int ticks = 0;
    while (text() == "Ru") {
        tick(0.95f);
        ++ticks;
    }
    EXPECT_EQ(ticks, 188);
    EXPECT_EQ(text(), "Rud");
    for (int i = 0; i < 188 * 5; ++i)
        tick(0.95f);
    EXPECT_EQ(text(), "Rudidir");
    EXPECT_EQ(params->score().getScore(), 2800);
    for (int i = 0; i < 500; ++i)
        tick(0.95f);
    EXPECT_EQ(params->score().getScore(), 2800);

    // A new run starts from nothing.
    testing::internal::CaptureStdout();
    params->init();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(text(), "");
    tick(0.95f);
    EXPECT_EQ(text(), "Ru");
}

TEST_F(BonusEventTest, StopsWhereTheCarvingIsNotStrongEnough)
{
    for (int i = 0; i < 188 * 8; ++i)
        tick(0.6f);
    EXPECT_EQ(text(), "Rudid");
    tick(0.2f); // a weaker carve takes nothing back
    EXPECT_EQ(text(), "Rudid");
    tick(0.75f);
    EXPECT_EQ(text(), "Rudidi");
}
