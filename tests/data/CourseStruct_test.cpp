/*
 * Checks that a course record written under "userdata/" reads back intact, and that damaged files
 * and unusable names are refused. richCourse() fills one record, scalars and lists alike; the file
 * tests write it, read it into another CourseStruct and compare, or alter the bytes between the
 * two steps. The fixture first moves the process into a temporary directory, because the course
 * file functions take bare file names and work relative to the current directory. The final test
 * stays in memory and checks copying, with a fake label that counts its removals.
 */
#include "data/CourseStruct.h"

#include "DataFileFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

// Runs each test in a fresh working directory: course files always live in "userdata/".
struct CourseFileTest : ::testing::Test {
    // TearDown() runs before the fixture's members are destroyed, so the process has already left
    // this directory when dir goes away.
    qbtest::TempDir dir;
    // Read while the fixture is being constructed, before SetUp() changes directory; read any
    // later, it would name the temporary directory.
    std::string oldCwd = std::filesystem::current_path().string();
    void SetUp() override { ASSERT_EQ(::chdir(dir.path().c_str()), 0); }
    void TearDown() override { ASSERT_EQ(::chdir(oldCwd.c_str()), 0); }
};

// It has no members, so its address can serve only as a pointer value; no call may be made through
// it as a WorldManager.
struct FakeWorld {
} g_world;

CourseStruct richCourse()
{
    CourseStruct c;
    c.course_id = 77;
    c.course_name = "Ridge";
    c.terrain_id = 5;
    c.terrain_name = "test7";
    c.world_id = 9;
    c.world_name = "Alps";
    // The value needs 33 bits: if any step cut it to 32, it would come back as 0x23456789 and the
    // comparison would fail.
    c.birth_day = 0x123456789LL;
    c.rev_num = 4;
    c.public_flag = 1;
    c.course_type = 3;
    c.rating = 12;
    c.total_runs = 40;
    // These counts are separate fields beside the lists and do not fill them; they are set to
    // agree with the buoys, asset and highscores added below.
    c.num_buoys = 2;
    c.num_assets = 1;
    c.num_highscores = 2;
    c.replay_filename = "Ridge.qbr";
    c.track_filename = "Ridge.qbct";
    c.best_playername = "Ann";
    // The fractions used here are exact in binary floating point, which is why the tests can
    // compare them with EXPECT_EQ.
    c.height_diff = 321.5f;
    c.course_length = 1234.25f;
    c.best_time = 61000;
    c.buoys.setCourseName("Ridge");
    c.buoys.addBuoyAt(1.5f, 2.5f, 3.5f, 25.0f);
    c.buoys.addBuoyAt(-4.5f, -5.5f, 6.5f, 50.0f);
    // The final true selects order by points, so Ann's 900 stays ahead of Bob's 400 although
    // neither has a time.
    c.highscores.insert("Ann", 0, 900, 0, true);
    c.highscores.insert("Bob", 0, 400, 0, true);
    c.bonuses.setWorldManager(reinterpret_cast<WorldManager*>(&g_world));
    c.bonuses.setCourseName("Ridge");
    c.bonuses.addBonusAt(10.7f, -3.9f, 0.2f);
    const int a = c.assets.addAsset(3);
    c.assets.getAsset(a).setPosition(1, 2, 3);
    c.assets.getAsset(a).setRotation(4, 5, 6);
    c.assets.getAsset(a).setScale(300, 1, 200);
    c.assets.getAsset(a).addParam(0.5f);
    c.assets.getAsset(a).addParam(2.0f);
    c.from_server = true;
    return c;
}

} // namespace

TEST_F(CourseFileTest, EveryArchivedMemberSurvives)
{
    // Kept apart from the record that is read, so nothing but the file can carry the values
    // across.
    const CourseStruct written = richCourse();
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(writeCourseFile(written));
    CourseStruct c;
    ASSERT_TRUE(readCourseFile(courseFileName("Ridge"), c));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" CourseStruct Version Number: 1\n"), std::string::npos);
    EXPECT_NE(out.find("Filename :Ridge.qbc\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("userdata/Ridge.qbc"));

    EXPECT_EQ(c.course_id, 77);
    EXPECT_EQ(c.course_name, "Ridge");
    EXPECT_EQ(c.terrain_id, 5);
    EXPECT_EQ(c.terrain_name, "test7");
    EXPECT_EQ(c.world_id, 9);
    EXPECT_EQ(c.world_name, "Alps");
    EXPECT_EQ(c.birth_day, 0x123456789LL);
    EXPECT_EQ(c.rev_num, 4);
    EXPECT_EQ(c.public_flag, 1);
    EXPECT_EQ(c.course_type, 3);
    EXPECT_EQ(c.rating, 12);
    EXPECT_EQ(c.total_runs, 40);
    EXPECT_EQ(c.num_buoys, 2);
    EXPECT_EQ(c.num_assets, 1);
    EXPECT_EQ(c.num_highscores, 2);
    EXPECT_EQ(c.replay_filename, "Ridge.qbr");
    EXPECT_EQ(c.track_filename, "Ridge.qbct");
    EXPECT_EQ(c.best_playername, "Ann");
    EXPECT_EQ(c.height_diff, 321.5f);
    EXPECT_EQ(c.course_length, 1234.25f);
    EXPECT_EQ(c.best_time, 61000);
    // It was true when written, so this shows that the flag does not travel in the file.
    EXPECT_FALSE(c.from_server);

    ASSERT_EQ(c.buoys.getNumBuoys(), 2);
    EXPECT_EQ(c.buoys.getBuoy(1).posx, -4.5f);
    EXPECT_EQ(c.buoys.getBuoy(1).posy, -5.5f);
    EXPECT_EQ(c.buoys.getBuoy(1).posz, 6.5f);
    EXPECT_EQ(c.buoys.getBuoy(1).heading, 50.0f);
    EXPECT_EQ(c.buoys.getBuoyName(1), "buoyRidge1");
    // A buoy that has just been read is only a record; putting it into a world is a separate step.
    EXPECT_TRUE(c.buoys.getBuoy(0).not_placed);
    EXPECT_EQ(c.buoys.getCourseName(), "course_name_"); // not archived

    ASSERT_EQ(c.highscores.getCount(), 2);
    EXPECT_EQ(c.highscores.begin()->userid, "Ann");
    EXPECT_EQ(c.highscores.begin()->points, 900);

    ASSERT_EQ(c.bonuses.getNumBonuses(), 1);
    const BonusStruct& b = c.bonuses.getBonus(0);
    // Fractions are cut toward zero: 10.7 gives 10, -3.9 gives -3 and 0.2 gives 0. Rounding down
    // would have given -4 for the second.
    EXPECT_EQ(b.posx, 10);
    EXPECT_EQ(b.posy, -3);
    EXPECT_EQ(b.posz, 0);
    EXPECT_FALSE(b.placed);
    EXPECT_EQ(b.entity_name, "");

    ASSERT_EQ(c.assets.getNumAssets(), 1);
    const AssetObject& a = c.assets.getAsset(0);
    EXPECT_EQ(a.getType(), 3);
    EXPECT_EQ(a.getSignature(), "NONSIG");
    EXPECT_EQ(a.getEntityName(), "NAN");
    EXPECT_EQ(a.getScale().x, 300.0f);
    EXPECT_EQ(a.getRotation().z, 6.0f);
    ASSERT_EQ(a.getNumParams(), 2);
    EXPECT_EQ(a.getParam(1), 2.0f);
}

TEST_F(CourseFileTest, EmptyListsStillRoundTrip)
{
    CourseStruct c;
    c.course_name = "Empty";
    ASSERT_TRUE(writeCourseFile(c));
    // The target starts full, so the zeros below prove that reading replaces the lists and does
    // not append to them. In the same way course_id goes from 77 to the -1 of the default record.
    CourseStruct r = richCourse();
    ASSERT_TRUE(readCourseFile("Empty.qbc", r));
    EXPECT_EQ(r.buoys.getNumBuoys(), 0);
    EXPECT_EQ(r.highscores.getCount(), 0);
    EXPECT_EQ(r.bonuses.getNumBonuses(), 0);
    EXPECT_EQ(r.assets.getNumAssets(), 0);
    EXPECT_EQ(r.course_id, -1);
}

TEST_F(CourseFileTest, DamagedCourseFilesAreRefused)
{
    ASSERT_TRUE(writeCourseFile(richCourse()));
    const std::string good = qbtest::readFile("userdata/Ridge.qbc");
    // Nine buoys on top of the two from richCourse() make eleven. The writer accepts that count
    // and the reader must refuse it.
    CourseStruct tooMany = richCourse();
    for (int i = 0; i < 9; ++i)
        tooMany.buoys.addBuoyAt(0, 0, 0, 0);
    tooMany.course_name = "Many";
    ASSERT_TRUE(writeCourseFile(tooMany));
    const std::string many = qbtest::readFile("userdata/Many.qbc");
    CourseStruct longName = richCourse();
    longName.best_playername = std::string(300, 'x');
    longName.course_name = "Long";
    ASSERT_TRUE(writeCourseFile(longName));
    const std::string longText = qbtest::readFile("userdata/Long.qbc");

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The huge string case patches the 8-byte length in front of the first "Ridge" to 2^40, far
    // more than the file holds. The last case is one byte more than 4 MiB.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"huge string", datatest::patch64(good, datatest::lengthFieldOf(good, "Ridge"), 1ULL << 40)},
        {"eleven buoys", many},
        {"over-long player name", longText},
        {"oversized", std::string((4u << 20) + 1, 'x')},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(qbtest::writeFile("userdata/Bad.qbc", c.bytes));
        CourseStruct r;
        // A marker for the all-or-nothing rule: a failed read must leave the caller's record as it
        // was, even when only the last byte is missing.
        r.course_name = "keep";
        EXPECT_FALSE(readCourseFile("Bad.qbc", r)) << c.what;
        EXPECT_EQ(r.course_name, "keep") << c.what;
        EXPECT_EQ(r.buoys.getNumBuoys(), 0) << c.what;
    }
    // Every prefix of a good file is refused without a crash.
    for (std::size_t len = 0; len < good.size(); len += 7) {
        // Lengths run 0, 7, 14 and so on; as 7 and 8 share no factor, the cuts fall at shifting
        // offsets within 8-byte fields.
        ASSERT_TRUE(qbtest::writeFile("userdata/Bad.qbc", good.substr(0, len)));
        CourseStruct r;
        EXPECT_FALSE(readCourseFile("Bad.qbc", r)) << len;
    }
}

TEST_F(CourseFileTest, BuoyCountFollowsTheList)
{
    CourseStruct c = richCourse();
    // This contradicts the list of two buoys. The count read back must be 2, so a wrong field
    // cannot outlive a write and a read.
    c.num_buoys = 7;
    ASSERT_TRUE(writeCourseFile(c));
    CourseStruct r;
    ASSERT_TRUE(readCourseFile("Ridge.qbc", r));
    EXPECT_EQ(r.num_buoys, 2);
}

// A ridden free-ride course names its track as the run wrote it; after a restart the course still
// names it. An older course's ".qbct" track stays its own; any other name is dropped.
TEST_F(CourseFileTest, TrackNamesThatAreTheCoursesOwnSurviveAReload)
{
    EXPECT_EQ(courseTrackFileName("Ridge"), "Ridge.trl");
    // A name that is not kept reads back as an empty string and the read still succeeds.
    // "Ridge.qbr" has the right stem but not a track's extension, so it is dropped as well.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"Ridge.trl", "Ridge.trl"}, {"Ridge.qbct", "Ridge.qbct"}, {"Other.trl", ""}, {"Ridge.qbr", ""}, {"", ""}};
    for (const auto& c : cases) {
        CourseStruct course = richCourse();
        course.track_filename = c.written;
        ASSERT_TRUE(writeCourseFile(course));
        CourseStruct r;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(readCourseFile("Ridge.qbc", r)) << c.written;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r.track_filename, c.read) << c.written;
    }
}

TEST_F(CourseFileTest, UnsafeNamesNeverBecomePaths)
{
    CourseStruct c = richCourse();
    // One name for each rule: a parent step, a slash, an empty name, a leading dot and a
    // backslash.
    for (const char* name : {"../evil", "a/b", "", ".hidden", "x\\y"}) {
        c.course_name = name;
        EXPECT_FALSE(writeCourseFile(c)) << name;
    }
    CourseStruct r;
    EXPECT_FALSE(readCourseFile("../Ridge.qbc", r));
    // This name is well formed, so the refusal comes from the absent file.
    EXPECT_FALSE(readCourseFile("Missing.qbc", r));
    // From inside "userdata/", "../evil" would land here in the working directory.
    EXPECT_FALSE(std::filesystem::exists("evil.qbc"));
}

TEST(CourseStructCopy, CopyTakesEverythingButTheLabelWindow)
{
    // The counter is reached through a pointer, so it has to outlive every label made with it.
    struct FakeLabel : CourseLabel {
        int* removed;
        explicit FakeLabel(int* r) : removed(r) {}
        void setCategory(int, int, int) override {}
        void setSize(int, int) override {}
        void setLabel(const std::string&) override {}
        void show() override {}
        void hide() override {}
        bool isVisible() const override { return true; }
        void addToWindowManager() override {}
        void removeFromWindowManager() override { ++*removed; }
        Frost::Window* window() override { return nullptr; }
    };
    int removed = 0;
    // The factory is global and holds a reference to a local variable, so it must be reset before
    // this test returns.
    setCourseLabelFactory([&removed] { return std::make_unique<FakeLabel>(&removed); });
    {
        CourseStruct a = richCourse();
        a.buoys.createLabelWindow(3);
        ASSERT_NE(a.buoys.getLabel(), nullptr);
        CourseStruct b;
        b.buoys.createLabelWindow(2);
        CourseLabel* own = b.buoys.getLabel();
        // Both sides own a label at this point. Sharing a's pointer would lose b's own window and
        // take a's down twice.
        b = a;
        EXPECT_EQ(b.buoys.getLabel(), own);
        EXPECT_EQ(b.course_name, "Ridge");
        EXPECT_TRUE(b.from_server);
        EXPECT_EQ(b.buoys.getNumBuoys(), 2);
        // Unlike the archive, a copy in memory keeps the buoy list's course name.
        EXPECT_EQ(b.buoys.getCourseName(), "Ridge");
        // A copy-constructed course starts with no label, so it adds nothing to the removal count.
        CourseStruct c(a);
        EXPECT_EQ(c.buoys.getLabel(), nullptr);
        EXPECT_EQ(c.buoys.getNumBuoys(), 2);
    }
    // Two windows were made, and each was taken down exactly once.
    EXPECT_EQ(removed, 2);
    setCourseLabelFactory(nullptr);
}
