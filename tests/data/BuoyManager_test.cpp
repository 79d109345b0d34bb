/*
 * Drives a buoy list against a fake scene and checks that records, entities, the hud and the
 * course label stay in step. Buoys are added as records, named after the course and their index,
 * and become entities only when placed with a world set. The first buoy also brings the hud, which
 * shows the label window. The label comes from a factory the fixture installs, and a global
 * pointer lets the tests look at it.
 */
#include "data/BuoyManager.h"

#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

using fakeworld::FakeBuoy;
using fakeworld::FakeHud;
using fakeworld::FakeWorldScope;

namespace {

// Keeps what the manager sets, so a test can read text, category and visibility without a window
// system.
struct FakeLabel : CourseLabel {
    std::string text;
    bool visible = false;
    int category = 0;
    void setCategory(int c, int, int) override { category = c; }
    void setSize(int, int) override {}
    void setLabel(const std::string& t) override { text = t; }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    void addToWindowManager() override {}
    void removeFromWindowManager() override {}
    // This object is no window. The pointer serves only to be compared with the one the hud
    // received and must not be dereferenced.
    Frost::Window* window() override { return reinterpret_cast<Frost::Window*>(this); }
};

// Does not own the label; it is valid only as long as the manager that received the label keeps
// it.
FakeLabel* g_lastLabel = nullptr;

struct BuoyTest : ::testing::Test {
    FakeWorldScope scope;
    WorldManager* world = new WorldManager;
    BuoyManager buoys;
    void SetUp() override
    {
        setCourseLabelFactory([] {
            // The plain pointer has to be taken before the move, which leaves l empty.
            auto l = std::make_unique<FakeLabel>();
            g_lastLabel = l.get();
            return std::unique_ptr<CourseLabel>(std::move(l));
        });
        buoys.setCourseName("Ridge");
    }
    void TearDown() override
    {
        // Entities leave while the world still exists. Buoys that are not placed are skipped by
        // removeFromWorld, so the loop can run over all of them. The buoys member itself is
        // destroyed only after TearDown.
        for (int i = 0; i < buoys.getNumBuoys(); ++i)
            buoys.removeFromWorld(i);
        delete world;
        setCourseLabelFactory(nullptr);
    }
    // Builds a placement with only a translation set, which sits in elements 12 to 14.
    Matrix4 at(float x, float y, float z)
    {
        Matrix4 m;
        m[12] = x;
        m[13] = y;
        m[14] = z;
        return m;
    }
};

} // namespace

TEST_F(BuoyTest, NamesFollowTheCourseName)
{
    BuoyManager fresh;
    fresh.addBuoyAt(0, 0, 0, 0);
    // Until a course name is set, a default text takes its place in the name.
    EXPECT_EQ(fresh.getBuoyName(0), "buoycourse_name_0");
    buoys.addBuoy(at(1, 2, 3), 50);
    buoys.addBuoy(at(4, 5, 6), 0);
    EXPECT_EQ(buoys.getBuoyName(1), "buoyRidge1");
    EXPECT_EQ(buoys.getBuoy(0).posy, 2.0f);
    EXPECT_EQ(buoys.getBuoyCount(), 2);
    // A new course name also renames the buoys already in the list.
    buoys.setCourseName("Peak");
    EXPECT_EQ(buoys.getBuoyName(0), "buoyPeak0");
    EXPECT_THROW(buoys.getBuoyName(2), std::out_of_range);
}

TEST_F(BuoyTest, NoWorldNoEntities)
{
    buoys.addBuoy(at(1, 2, 3), 0);
    buoys.addToWorld(0);
    EXPECT_TRUE(buoys.getBuoy(0).not_placed);
    EXPECT_EQ(FakeWorldScope::find("buoyRidge0"), nullptr);
    buoys.removeFromWorld(0);
    // An empty log shows that removing an unplaced buoy does not reach the scene at all.
    EXPECT_TRUE(fakeworld::log().empty());
}

TEST_F(BuoyTest, FirstBuoyGetsHudAndLabel)
{
    buoys.setWorldManager(world);
    buoys.createLabelWindow(3);
    buoys.createLabelWindow(3); // once per manager
    FakeLabel* label = g_lastLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->category, 3);
    EXPECT_EQ(label->text, "Course Name");
    // Set before anything is placed; placing the first buoy must show this text and not put the
    // default back.
    buoys.setLabelText("Ann 321.5");
    buoys.addBuoy(at(1, 2, 3), 50);
    buoys.addBuoy(at(4, 5, 6), 25);
    buoys.addToWorld(0);
    buoys.addToWorld(1);
    FakeBuoy* b0 = FakeWorldScope::findAs<FakeBuoy>("buoyRidge0");
    ASSERT_NE(b0, nullptr);
    // The entity is initialised with course and index joined by a semicolon, which differs from
    // the name it has in the scene.
    EXPECT_EQ(b0->initName, "Ridge;0");
    EXPECT_EQ(b0->heading, 50.0f);
    EXPECT_EQ(b0->initPosition.z, 3.0f);
    FakeHud* hud = FakeWorldScope::findAs<FakeHud>("buoyRidge0_hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->offset.y, 35.0f);
    EXPECT_TRUE(hud->active);
    EXPECT_EQ(hud->window, label->window());
    EXPECT_TRUE(label->visible);
    EXPECT_EQ(label->text, "Ann 321.5");
    // Only the buoy with index 0 gets a hud.
    EXPECT_EQ(FakeWorldScope::find("buoyRidge1_hud"), nullptr);
    EXPECT_TRUE(buoys.isLabelVisible());

    // Placing again does nothing.
    const std::size_t size = FakeWorldScope::sceneSize();
    buoys.addToWorld(0);
    EXPECT_EQ(FakeWorldScope::sceneSize(), size);

    // Removing the first buoy takes its hud along and hides the label.
    buoys.removeFromWorld(0);
    EXPECT_EQ(FakeWorldScope::find("buoyRidge0"), nullptr);
    EXPECT_EQ(FakeWorldScope::find("buoyRidge0_hud"), nullptr);
    EXPECT_FALSE(label->visible);
    EXPECT_TRUE(buoys.getBuoy(0).not_placed);
    buoys.removeFromWorld(0); // not placed: nothing
}

TEST_F(BuoyTest, ReadBackMatrixBeamsAndTracks)
{
    buoys.setWorldManager(world);
    buoys.addBuoy(at(10, 20, 30), 10);
    buoys.addBuoy(at(40, 50, 60), 20);
    EXPECT_EQ(buoys.getBuoyMatrix(1)[13], 50.0f); // unplaced: the stored position
    buoys.addToWorld(0);
    buoys.addToWorld(1);
    FakeBuoy* b1 = FakeWorldScope::findAs<FakeBuoy>("buoyRidge1");
    ASSERT_NE(b1, nullptr);
    b1->setPosition(Point3D(41, 51, 61)); // moved in the editor
    b1->heading = 75;
    // Moving the entity does not change the record. This call copies position and heading back, so
    // posx goes from 40 to 41.
    buoys.readBuoyFromEntity(1);
    EXPECT_EQ(buoys.getBuoy(1).posx, 41.0f);
    EXPECT_EQ(buoys.getBuoy(1).heading, 75.0f);
    EXPECT_EQ(buoys.getBuoyMatrix(1)[14], 61.0f);

    ::testing::internal::CaptureStdout();
    // The four numbers land in colour[0] to colour[3].
    buoys.switchBeam(1, true, 0, 1, 1, 0.5f);
    buoys.switchBeam(1, false, 0, 0, 0, 0);
    // Both calls print the same line, so the output does not tell whether a track was built; the
    // log entry checked below does.
    buoys.buildTrack(-1);
    buoys.buildTrack(1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Try to switch beam onoff 1 buoyRidge1\nTry to switch beam onoff 0 buoyRidge1\n"
                   " BuoyManager::buildTrack \n BuoyManager::buildTrack \n");
    EXPECT_FALSE(b1->beamOn);
    EXPECT_EQ(b1->colour[1], 1.0f); // switching off keeps the colour
    EXPECT_EQ(b1->colour[3], 0.5f);
    EXPECT_EQ(fakeworld::log().back(), "buildTrack buoyRidge1 false");

    // With the entity gone there is nothing to switch, and the call reports the failure instead.
    buoys.removeFromWorld(1);
    ::testing::internal::CaptureStdout();
    buoys.switchBeam(1, true, 1, 1, 1, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Try to switch beam onoff failed1 buoyRidge1\n");
}

TEST_F(BuoyTest, OneBuoyBuildsNoTrackAndEmptyListHasNoHud)
{
    ::testing::internal::CaptureStdout();
    buoys.enableHud(true);
    buoys.addBuoyAt(0, 0, 0, 0);
    // A track needs a second buoy: the call prints nothing, and its usual line is absent from the
    // expected output.
    buoys.buildTrack(0);
    buoys.enableHud(false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "BAD BUOY\nBAD BUOY pHud->enableHudUpdate(onoff); != 0\nBAD BUOY p_buoyinfo_msg_hud_ != 0\n");
}

TEST_F(BuoyTest, RemoveBuoyTakesEntityAndRecord)
{
    buoys.setWorldManager(world);
    buoys.addBuoy(at(1, 1, 1), 0);
    buoys.addBuoy(at(2, 2, 2), 0);
    buoys.addToWorld(1);
    // The buoy is in the scene, so the record cannot go alone; its entity must leave with it.
    buoys.removeBuoy(1);
    EXPECT_EQ(buoys.getNumBuoys(), 1);
    EXPECT_EQ(FakeWorldScope::find("buoyRidge1"), nullptr);
    EXPECT_THROW(buoys.removeBuoy(3), std::out_of_range);
}
