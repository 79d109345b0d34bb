/*
 * Exercises Course, which joins the stored record to the world, the selected terrain and the rider
 * track store. Most tests place buoys or bonuses through a Course and then look in the fake scene
 * for entities named from kind, course name and index, such as "buoyRidge0", or read the fake log
 * for the order of calls. Others write a course and read it into a second one. Stored records and
 * placed entities are checked separately, because storing a buoy removes its entity and keeps its
 * record.
 */
#include "data/Course.h"

#include "CourseTestSupport.h"

using coursetest::CourseFixture;
using fakeworld::FakeBuoy;
using fakeworld::FakeWorldScope;

namespace {
struct CourseTest : CourseFixture {};

// Stands in for the real store and notes each call, so a test can tell a refused load from one
// that was never requested.
struct RecordingTrackStore : RiderTrackStore {
    std::vector<std::string> loaded;
    std::vector<int> released;
    int next = 3;
    int loadTrack(const std::string& path) override
    {
        loaded.push_back(path);
        // A failed load uses up no id: after a "bad" path the first good one still gets 3.
        return path.find("bad") != std::string::npos ? -1 : next++;
    }
    void releaseTrack(int id) override { released.push_back(id); }
};
} // namespace

TEST(CourseTypes, NamesCategoriesAndBeams)
{
    struct Case {
        int type;
        const char* name;
        int category;
        float r, g, b;
    };
    // Types 0 to 8 are covered, plus one on each side of that range; -1 and 9 fall back to the
    // buoy race values.
    const Case cases[] = {
        {0, "(Buoy Race)", 2, 0, 0, 1},   {1, "(Buoy Race)", 2, 0, 0, 1},    {2, "(Buoy Race)", 2, 0, 0, 1},
        {3, "(Trick Style)", 3, 0, 1, 1}, {4, "(Free Race)", 1, 1, 0, 1},    {5, "(Trick Style)", 3, 0, 1, 1},
        {6, "(Free Race)", 1, 1, 0, 1},   {7, "(Free Ride)", 4, 1, 0.5f, 0}, {8, "(Buoy Race)", 2, 0, 0, 1},
        {-1, "(Buoy Race)", 2, 0, 0, 1},  {9, "(Buoy Race)", 2, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Course course;
        course.setCourseType(c.type);
        EXPECT_EQ(course.getCourseTypeName(), c.name) << c.type;
        EXPECT_EQ(course.getChallengeCategory(), c.category) << c.type;
        float r, g, b, a;
        course.getBeamColour(r, g, b, a);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(a, 0.5f);
    }
}

TEST_F(CourseTest, ServerCourseBeamFallsWithThePlace)
{
    Course c;
    // Only a server course ties its beam to the player's place; the local courses in the test
    // above had an alpha of 0.5 for each type.
    c.setFromServer();
    c.setCourseType(2);
    float r, g, b, a;
    c.getBeamColour(r, g, b, a);
    EXPECT_EQ(a, 1.0f); // the player is not in the list
    c.highscores.insert("Bob", 1000, 0, 0, false);
    // "Ann" is the player, through the meshConfigName set by the fixture. Her 2000 lies between
    // Bob's 1000 and Cid's 3000, so she is second and alpha is 1 - 2/100 = 0.98. Integer division
    // would leave it at 1.
    c.highscores.insert("Ann", 2000, 0, 0, false);
    c.highscores.insert("Cid", 3000, 0, 0, false);
    c.getBeamColour(r, g, b, a);
    EXPECT_FLOAT_EQ(a, 0.98f); // place 2 of 100, real division
}

TEST_F(CourseTest, CanAddBuoyRunsDownhillInShortSteps)
{
    Course c;
    c.setup(world, "Ridge", 33);
    EXPECT_TRUE(c.canAddBuoy(at(0, 100, 0)));
    c.addBuoy(at(0, 100, 0), 0);
    // A new buoy must be less than 60 from the last one, so x = 59 passes and x = 61 fails. It may
    // also lie slightly higher: a rise of 0.5 passes below and a rise of 1.0 does not.
    EXPECT_TRUE(c.canAddBuoy(at(59, 99, 0)));
    EXPECT_FALSE(c.canAddBuoy(at(61, 99, 0)));
    EXPECT_FALSE(c.canAddBuoy(at(60, 100, 0))) << "exactly 60 away is too far";
    EXPECT_TRUE(c.canAddBuoy(at(0, 100, 59.99f)));
    EXPECT_TRUE(c.canAddBuoy(at(1, 100.5f, 0)));
    EXPECT_FALSE(c.canAddBuoy(at(1, 101.0f, 0)));
    // The last buoy's entity is out of the world: its stored position counts.
    c.storeBuoy(0);
    EXPECT_EQ(FakeWorldScope::find("buoyRidge0"), nullptr);
    EXPECT_TRUE(c.canAddBuoy(at(59, 99, 0)));
    EXPECT_FALSE(c.canAddBuoy(at(0, 100, 61)));
    // Nine more buoys join the first, which makes ten.
    for (int i = 1; i < 10; ++i)
        c.addBuoy(at(0, 100.0f - i, 0), 0);
    EXPECT_EQ(c.num_buoys, 10);
    EXPECT_FALSE(c.canAddBuoy(at(0, 0, 0)));
}

TEST_F(CourseTest, SecondBuoyRebuildsTheFirst)
{
    Course c;
    c.setup(world, "Ridge", 33);
    c.addBuoy(at(0, 100, 0), 0);
    EXPECT_NE(FakeWorldScope::find("buoyRidge0"), nullptr);
    // Cleared so that entries 0 and 1 below are the first things the second addBuoy() does.
    fakeworld::log().clear();
    c.addBuoy(at(10, 90, 0), 0);
    const std::vector<std::string>& log = fakeworld::log();
    ASSERT_GE(log.size(), 3u);
    // The buoy already standing is taken down and initialised again before the new one appears, so
    // this order is part of the check.
    EXPECT_EQ(log[0], "removeTrack buoyRidge0");
    EXPECT_EQ(log[1], "Init Buoy buoyRidge0 'Ridge;0'");
    EXPECT_NE(std::find(log.begin(), log.end(), "Init Buoy buoyRidge1 'Ridge;1'"), log.end());
    EXPECT_EQ(c.num_buoys, 2);
    fakeworld::log().clear();
    c.linkBuoys();
    // Only buoy 1 gets a track, as buoy 0 has no buoy before it to link from.
    EXPECT_EQ(fakeworld::log(), (std::vector<std::string>{"buildTrack buoyRidge1 false"}));
    EXPECT_TRUE(c.removeAllBuoys());
    EXPECT_EQ(c.num_buoys, 0);
    EXPECT_EQ(FakeWorldScope::find("buoyRidge1"), nullptr);
    // The result tells whether there was anything to remove.
    EXPECT_FALSE(c.removeAllBuoys());
}

TEST_F(CourseTest, ElevenBonusesAtMost)
{
    Course c;
    c.setup(world, "Ridge", 33);
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(c.addBonus(at(static_cast<float>(i), 0, 0))) << i;
    // Indices 0 to 10 are taken, so the twelfth bonus is refused and the count stays at 11.
    EXPECT_FALSE(c.addBonus(at(20, 0, 0)));
    EXPECT_EQ(c.bonuses.getNumBonuses(), 11);
    EXPECT_NE(FakeWorldScope::find("bonusRidge10"), nullptr);
    c.removeFromWorld();
    EXPECT_EQ(FakeWorldScope::find("bonusRidge10"), nullptr);
}

TEST_F(CourseTest, HighscoreRules)
{
    Course c;
    c.setCourseType(3);
    // Type 3 ranks by points, so a run with a time but no points is turned away with its own code,
    // -3.
    EXPECT_EQ(c.insertHighscore("Ann", 100, 0), -3);
    EXPECT_EQ(c.insertHighscore("Ann", 100, 50), 0);
    EXPECT_EQ(c.insertHighscore("Bob", 100, 80), 0); // by points
    // Type 9 is given a buoy race name elsewhere, but it has no highscore order, so the insert
    // fails and prints a message.
    c.setCourseType(9);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(c.insertHighscore("Cid", 100, 80), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " Highscore Place is Not Valid  -1 Course Type 9\n");
    c.setCourseType(2);
    // The order depends on the course type, so entries ranked by points must go before times are
    // compared.
    c.clearHighscores();
    c.insertHighscore("Ann", 5000, 0);
    EXPECT_EQ(c.insertHighscore("Bob", 4000, 0), 0); // by time
    c.setCourseType(7);
    c.clearHighscores();
    c.insertHighscore("Ann", 0, 10);
    EXPECT_EQ(c.insertHighscore("Bob", 0, 20), 0); // free ride: by points, points optional
}

TEST_F(CourseTest, WriteStampsTheSelectedWorldAndRaisesRevision)
{
    Course c;
    c.setup(world, "Ridge", 33);
    // A deliberately wrong name, which write() must replace with the world selected in the setup
    // record.
    c.terrain_name = "TUVALU";
    c.addBuoy(at(1, 2, 3), 10);
    // Only the entity moves. write() has to fetch its position first, so the record's x changes
    // from 1 to 5.
    FakeWorldScope::findAs<FakeBuoy>("buoyRidge0")->setPosition(Point3D(5, 6, 7));
    EXPECT_TRUE(c.write());
    EXPECT_TRUE(c.write());
    EXPECT_EQ(c.rev_num, 2);
    EXPECT_EQ(c.terrain_name, "test7");
    EXPECT_EQ(c.terrain_id, 7);
    EXPECT_EQ(c.buoys.getBuoy(0).posx, 5.0f);

    Course r;
    r.setWorldManager(world);
    // Takes c's entity out of the scene, so the "buoyRidge0" found after the read can only be the
    // one placed by r.
    c.storeBuoy(0);
    ASSERT_TRUE(r.read("Ridge.qbc"));
    EXPECT_EQ(r.rev_num, 2);
    EXPECT_EQ(r.buoys.getCourseName(), "Ridge");
    EXPECT_NE(FakeWorldScope::find("buoyRidge0"), nullptr); // the start buoy is placed
    EXPECT_NE(r.buoys.getLabel(), nullptr);
}

TEST_F(CourseTest, CourseOfAnotherWorldIsRefused)
{
    Course c;
    c.setup(world, "Away", 33);
    c.addBuoy(at(1, 2, 3), 0);
    ASSERT_TRUE(c.write());
    c.storeBuoy(0);
    // Changed after the write, so the file names "test7" while the selected world is "Alps".
    theSetupData().worldName = "Alps";
    Course r;
    r.setWorldManager(world);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(r.read("Away.qbc"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Filename :Away.qbc\n CourseStruct Version Number: 1\n"
              " Terrain Identifier are not equal: \n Course: test7 Terrain: Alps\n");
    // This differs from a failed readCourseFile(), which leaves the record untouched; here the
    // file was read in full before the world was compared.
    EXPECT_EQ(r.course_name, "Away"); // keeps what was read
    EXPECT_EQ(FakeWorldScope::find("buoyAway0"), nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(r.read("Missing.qbc"));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(" Read Course Failed \n"), std::string::npos);
}

TEST_F(CourseTest, RenameKeepsOnlyTheStartBuoy)
{
    Course c;
    c.setup(world, "Old", 33);
    c.addBuoy(at(0, 10, 0), 0);
    c.addBuoy(at(0, 9, 0), 0);
    c.addBonus(at(1, 1, 1));
    c.rename("New");
    EXPECT_EQ(c.course_name, "New");
    EXPECT_NE(FakeWorldScope::find("buoyNew0"), nullptr);
    EXPECT_EQ(FakeWorldScope::find("buoyOld0"), nullptr);
    EXPECT_EQ(FakeWorldScope::find("buoyOld1"), nullptr);
    EXPECT_EQ(FakeWorldScope::find("bonusOld0"), nullptr);
    // The second buoy keeps its record under the new name although it no longer has an entity.
    EXPECT_EQ(c.buoys.getBuoyName(1), "buoyNew1");
    Course empty;
    empty.setup(world, "Bare", 33);
    empty.rename("Bare2"); // no buoys: nothing to store or place
    EXPECT_EQ(empty.course_name, "Bare2");
}

TEST_F(CourseTest, RiderTrackOnlyWhenLoaded)
{
    RecordingTrackStore store;
    // The store is a local object behind a global pointer, so the pointer must be cleared before
    // the test ends.
    setRiderTrackStore(&store);
    Course c;
    c.loadTrack(); // no file name
    c.track_filename = "bad.qbct";
    c.loadTrack();
    EXPECT_EQ(c.getTrackId(), -1);
    c.track_filename = "good.qbct";
    c.loadTrack();
    EXPECT_EQ(c.getTrackId(), 3);
    EXPECT_EQ(store.loaded.back(), "userdata/good.qbct");
    c.releaseTrack();
    EXPECT_EQ(c.getTrackId(), -1);
    EXPECT_EQ(store.released, std::vector<int>{3});
    // The id is already -1, so the store must not be told a second time.
    c.releaseTrack();
    EXPECT_EQ(store.released.size(), 1u);
    c.track_filename = "../../etc/passwd";
    c.loadTrack();
    // Still the two earlier paths, "bad" and "good": neither the empty name nor the one with
    // directories reached the store.
    EXPECT_EQ(store.loaded.size(), 2u);
    setRiderTrackStore(nullptr);
}

TEST_F(CourseTest, FileListSeesOnlyCourseFiles)
{
    qbtest::writeFile("userdata/a.qbc", "x");
    qbtest::writeFile("userdata/b.txt", "x");
    // A directory with the right extension, to show that only files are listed.
    std::filesystem::create_directory("userdata/c.qbc");
    Course c;
    c.getFileList().listCourseFiles("userdata");
    EXPECT_EQ(c.getFileList().getFileNames(), std::vector<std::string>{"a.qbc"});
    // Listing a missing directory must also clear the earlier result, or "a.qbc" would remain.
    c.getFileList().listCourseFiles("nowhere");
    EXPECT_TRUE(c.getFileList().getFileNames().empty());
}

TEST_F(CourseTest, DumpLines)
{
    Course c;
    c.course_name = "Ridge";
    ::testing::internal::CaptureStdout();
    c.dump();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // rfind() with position 0 can match only at the very start, so this checks how the output
    // begins.
    EXPECT_EQ(out.rfind("COURSE STRUCT DUMP START\n========================\n-1 course_id  \nRidge course_name  \n", 0),
              0u);
    EXPECT_NE(out.find("0  from_server_ \n"), std::string::npos);
    EXPECT_NE(out.find("========================\nCOURSE STRUCT DUMP END\n"), std::string::npos);
}
