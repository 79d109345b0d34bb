// The race editor's buoy editing (select, move, turn, keep, revert, delete), deleting races while
// a race is open, and the highscores.
#include "RaceEditorSupport.h"

#include "support/TestSupport.h"

using namespace racetest;

namespace {

// Opens a new race through the editor itself and gives its third buoy a known pose, so each test
// begins with a real record, a buoy entity in the fake world and an empty call log. The buoy
// pointer is borrowed from that world. After a test deletes the buoy, it has to be looked up by
// name again.
struct BuoyEditing : RaceEditorTest {
    // "Slope" open with three buoys; buoy 2 stands at (-12.9, 80.5, 40.7), turned.
    void SetUp() override
    {
        RaceEditorTest::SetUp();
        start();
        editor->onNameEntered(hudtest::bytePairs("Slope"));
        ASSERT_TRUE(editor->insertBuoy(at(0, 100, 0)));
        ASSERT_TRUE(editor->insertBuoy(at(0, 90, 20)));
        ASSERT_TRUE(editor->insertBuoy(at(-12.9f, 80.5f, 40.7f)));
        // Read back from the open record instead of reusing the typed text, so the names built
        // below match whatever name the race ended up with.
        course = current().course_name;
        // Buoy entities are named "buoy", then the course name, then an index counted from zero,
        // so the third insert ends in 2.
        entityName = "buoy" + course + "2";
        buoy = fakeworld::FakeWorldScope::findAs<fakeworld::FakeBuoy>(entityName);
        ASSERT_NE(buoy, nullptr);
        buoy->setPosition(Point3D(-12.9f, 80.5f, 40.7f));
        Matrix4 turned;
        // Three nonzero angles give a rotation that a heading alone can't reproduce, which is what
        // the Cancel test relies on.
        Matrix4::fromEuler(turned, 0.3f, 0.7f, 0.1f);
        buoy->setRotation(turned);
        // Taken after both the position and the rotation are set, because it is the pose the tests
        // expect to be kept or restored.
        originalWorld = buoy->getWorldMatrix();
        fakeworld::log().clear();
    }
    std::string course, entityName;
    fakeworld::FakeBuoy* buoy = nullptr;
    Matrix4 originalWorld;
};

// Compares all 16 elements, so rotation and translation are both covered, with an absolute
// tolerance for float rounding.
void expectMatrix(const Matrix4& got, const Matrix4& want)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], 1e-5f) << "element " << i;
}

} // namespace

TEST_F(BuoyEditing, SelectingShowsTheWholeNumberPositionAndKeepsTheBuoysMatrix)
{
    editor->selectBuoy(course, 2);
    // The fractions are cut off: -12.9 becomes -12, where rounding down would give -13, and 40.7
    // becomes 40, not 41. The matrix checked at the end must still hold the uncut values.
    EXPECT_EQ(window().x, -12) << "toward zero";
    EXPECT_EQ(window().y, 80);
    EXPECT_EQ(window().z, 40);
    EXPECT_EQ(window().shownCourse, course);
    EXPECT_EQ(window().shownIndex, 2);
    expectMatrix(editor->getBuoyTransform(), originalWorld);
}

TEST_F(BuoyEditing, AnUnknownRaceOpensTheBuoyWindowAtTheOriginAndKeepsTheMatrix)
{
    // Selecting a real buoy first puts -12 and 40 in the window and stores a matrix, so the zeros
    // and the kept matrix below can't just be starting values.
    editor->selectBuoy(course, 2);
    editor->selectBuoy("debug debug", -1);
    EXPECT_EQ(window().shownCourse, "debug debug");
    EXPECT_EQ(window().shownIndex, -1);
    EXPECT_EQ(window().x, 0);
    EXPECT_EQ(window().z, 0);
    expectMatrix(editor->getBuoyTransform(), originalWorld);
    editor->selectBuoy(course, 7); // a buoy the race does not have
    EXPECT_EQ(window().shownIndex, 7);
}

TEST_F(BuoyEditing, MovesKeepTheOtherCoordinateSitOnTheTerrainAndKeepTheLastHeading)
{
    editor->selectBuoy(course, 2);
    // The heading is set before the move because placing a buoy on the fake terrain resets its
    // rotation to identity. The editor therefore has to apply the remembered 40 degrees again
    // after each placement.
    editor->setBuoyHeading(40, entityName);
    EXPECT_EQ(editor->getBuoyHeading(), 40);
    // Empties the log again so that the exact comparison below covers the calls of a single
    // setBuoyX.
    fakeworld::log().clear();
    editor->setBuoyX(30, entityName);
    Point3D p = buoy->getPosition();
    EXPECT_FLOAT_EQ(p.x, 30.0f);
    // z stays 40.7, not the 40 shown in the window: the unchanged coordinate comes from the
    // entity, not from the truncated display.
    EXPECT_FLOAT_EQ(p.z, 40.7f);
    // The slope gives 500 - 0.5 * 40.7 + 0.25 * 30 = 487.15 here, and 511.5 after z moves to -8,
    // so a height left over from the earlier spot would fail.
    EXPECT_FLOAT_EQ(p.y, slopeHeight(30.0f, 40.7f));
    EXPECT_FLOAT_EQ(buoy->heading, 40.0f);
    EXPECT_EQ(fakeworld::log(),
              (std::vector<std::string>{"placeOnTerrain " + entityName, "setHeading " + entityName + " 40",
                                        "updatePose " + entityName, "buildTrack " + entityName + " false"}));
    editor->setBuoyZ(-8, entityName);
    p = buoy->getPosition();
    EXPECT_FLOAT_EQ(p.x, 30.0f);
    EXPECT_FLOAT_EQ(p.z, -8.0f);
    EXPECT_FLOAT_EQ(p.y, slopeHeight(30.0f, -8.0f));
    EXPECT_FLOAT_EQ(buoy->heading, 40.0f);
    // A buoy that is not in the world is left alone, and the heading is not taken.
    fakeworld::log().clear();
    // The lookup by name finds no entity. The log must stay empty and the remembered heading must
    // stay 40, not become -20.
    editor->setBuoyX(5, "buoyNowhere0");
    editor->setBuoyHeading(-20, "buoyNowhere0");
    EXPECT_TRUE(fakeworld::log().empty());
    EXPECT_EQ(editor->getBuoyHeading(), 40);
}

TEST_F(BuoyEditing, CancelRestoresThePositionAndTheFullRotation)
{
    // Selecting comes before the edits because it captures the matrix that the revert puts back.
    editor->selectBuoy(course, 2);
    editor->setBuoyHeading(70, entityName);
    editor->setBuoyX(30, entityName);
    editor->setBuoyZ(60, entityName);
    // By now the placements have wiped the original tilt, so restoring the position and a heading
    // would not be enough to match the original matrix.
    editor->revertBuoy(entityName, course, 2);
    expectMatrix(buoy->getWorldMatrix(), originalWorld);
    EXPECT_EQ(services->leaves(), std::vector<bool>{true});
}

// OK, Cancel and Delete each end the editing with the leave message, known race or not; select
// mode follows whether a race is open.
TEST_F(BuoyEditing, EveryWayOutPostsTheLeaveMessage)
{
    using Op = void (RaceEditor::*)(const std::string&, const std::string&, int);
    struct Case {
        const char* name;
        Op op;
    };
    // Delete stands last so that accept and revert still find buoy 0 in the open race.
    const Case cases[] = {
        {"accept", &RaceEditor::acceptBuoy}, {"revert", &RaceEditor::revertBuoy}, {"delete", &RaceEditor::deleteBuoy}};
    for (const Case& c : cases) {
        for (const char* race : {"known", "unknown"}) {
            SCOPED_TRACE(std::string(c.name) + " " + race);
            // Cleared on each pass, so the check below proves that one call posts exactly one
            // leave message.
            services->posted.clear();
            // Switched off beforehand, so finding it on afterwards must be the result of the call
            // under test.
            buoyTool->setSelectMode(false);
            const bool known = std::string(race) == "known";
            ((*editor).*(c.op))(known ? "buoy" + course + "0" : "buoydebug", known ? course : "debug debug",
                                known ? 0 : -1);
            EXPECT_EQ(services->leaves(), std::vector<bool>{true});
            EXPECT_TRUE(buoyTool->getSelectMode());
        }
    }
    // With no current race the leave message is still expected, but select mode, which the last
    // pass left on, must end up off.
    editor->setCurrent(-1);
    services->posted.clear();
    editor->acceptBuoy(entityName, course, 2);
    EXPECT_EQ(services->leaves(), std::vector<bool>{true});
    EXPECT_FALSE(buoyTool->getSelectMode()) << "no race open";
}

TEST_F(BuoyEditing, DeleteRemovesTheLastBuoyAndUpdatesTheCountAtOnce)
{
    // Remembered first because the count may already have been updated while the fixture inserted
    // its buoys. The delete must add exactly one update.
    const int updates = window().countUpdates;
    editor->deleteBuoy(entityName, course, 2);
    EXPECT_EQ(current().num_buoys, 2);
    EXPECT_EQ(window().buoys, 2);
    EXPECT_EQ(window().countUpdates, updates + 1);
    EXPECT_EQ(fakeworld::FakeWorldScope::find(entityName), nullptr);
    EXPECT_EQ(services->leaves(), std::vector<bool>{true});
}

namespace {

// Three local courses; one of them open.
struct DeletingRaces : RaceEditorTest {
    void SetUp() override
    {
        RaceEditorTest::SetUp();
        writeCourse("Alpha", 3);
        writeCourse("Bravo", 3);
        writeCourse("Charlie", 3);
        // The course files are written before this, and the loop below confirms that the library
        // knows all three once the editor has started.
        start();
        for (const char* name : {"Alpha", "Bravo", "Charlie"})
            ASSERT_GE(library.findCourseIndex(name), 0) << name;
    }
    void open(const std::string& name)
    {
        editor->chooseRaceToOpen();
        // The index is looked up at the moment of use, since deleting a course can shift the
        // others. The same handler serves opening and deleting, and the list mode chosen just
        // before decides which one happens.
        editor->onRaceChosen(library.findCourseIndex(name));
    }
    void remove(const std::string& name)
    {
        editor->chooseRaceToDelete();
        EXPECT_EQ(editor->getListMode(), RaceEditor::kListDelete);
        hudtest::StdoutLines quiet;
        editor->onRaceChosen(library.findCourseIndex(name));
        EXPECT_FALSE(editor->raceList()->isVisible());
        // A deletion has to reach both the disk and the library, so the file and the index are
        // checked separately.
        EXPECT_FALSE(std::filesystem::exists("userdata/" + name + ".qbc"));
        EXPECT_EQ(library.findCourseIndex(name), -1);
    }
};

} // namespace

TEST_F(DeletingRaces, DeletingTheOpenRaceTakesItOutOfTheWorldAndClosesIt)
{
    open("Bravo");
    // Makes sure the race's buoys really were in the world, otherwise finding none after the
    // deletion would prove nothing.
    ASSERT_NE(fakeworld::FakeWorldScope::find("buoyBravo2"), nullptr);
    // Armed on purpose, so that the later check shows the deletion disarmed it.
    editor->setAddBuoyArmed(true);
    remove("Bravo");
    EXPECT_EQ(editor->getCurrent(), -1);
    EXPECT_FALSE(editor->hasRace());
    EXPECT_FALSE(window().visible);
    EXPECT_TRUE(buoyTool->isOpenRaceMode());
    EXPECT_FALSE(buoyTool->getSelectMode());
    EXPECT_FALSE(editor->isAddBuoyArmed());
    for (const char* buoy : {"buoyBravo0", "buoyBravo1", "buoyBravo2"})
        EXPECT_EQ(fakeworld::FakeWorldScope::find(buoy), nullptr) << buoy;
    // A Save afterwards writes nothing instead of another race.
    editor->saveRace();
    // Three courses less Bravo leaves two, and the save must not have added one.
    EXPECT_EQ(library.getNumLocalCourses(), 2);
}

TEST_F(DeletingRaces, DeletingAnotherRaceKeepsTheOpenRaceWhereverItMoves)
{
    struct Case {
        const char* open;
        const char* deleted;
    };
    for (const Case& c : {Case{"Charlie", "Alpha"}, Case{"Alpha", "Charlie"}}) {
        SCOPED_TRACE(std::string(c.open) + " open, " + c.deleted + " deleted");
        open(c.open);
        remove(c.deleted);
        ASSERT_TRUE(editor->hasRace());
        // current() goes through the editor's stored index. If the library holds Alpha, Bravo,
        // Charlie in that order, deleting Alpha moves Charlie from 2 to 1, and an index left at 2
        // would no longer name the open race.
        EXPECT_EQ(current().course_name, c.open);
        EXPECT_TRUE(window().visible);
        EXPECT_FALSE(buoyTool->isOpenRaceMode());
        EXPECT_NE(fakeworld::FakeWorldScope::find(std::string("buoy") + c.open + "2"), nullptr);
        // Recreate the deleted course for the next case.
        writeCourse(c.deleted, 3);
        ASSERT_GE(library.loadCourse(std::string(c.deleted) + ".qbc"), 0);
        // Closes the race before the next pass. Its entities leave the world first, while the
        // editor's index still names it.
        editor->removeRaceFromWorld();
        editor->setCurrent(-1);
    }
}

TEST_F(RaceEditorTest, HighscoresAreListedAndClearingWritesTheFileAtOnce)
{
    writeCourse("Scores", 3);
    start();
    // Index 0 is the race written above, the one course file in this test's own folder.
    editor->openRace(0);
    current().setCourseType(2);
    current().insertHighscore("Ann", 61000, 10);
    current().insertHighscore("Bob", 59000, 20);
    editor->showHighscores();
    EXPECT_TRUE(editor->highscoreList()->isVisible());
    std::vector<std::string> shown;
    for (int i = 0; i < editor->highscoreList()->itemCount(); ++i)
        shown.push_back(GlobalMessageDatabase::toAscii(editor->highscoreList()->getItem(i)));
    // Ann was inserted first, yet Bob leads with the shorter time and more points, so the list
    // follows rank and not insertion order.
    EXPECT_EQ(shown, (std::vector<std::string>{"Bob ms: 59000 pts: 20", "Ann ms: 61000 pts: 10"}));
    const int revision = current().rev_num;
    editor->clearHighscores(0);
    EXPECT_EQ(editor->highscoreList()->itemCount(), 0);
    EXPECT_EQ(current().getHighscoreManager().getCount(), 0);
    // Read from the file into a separate record, so the check doesn't depend on what the library
    // holds in memory. A revision exactly one higher shows that clearing saved the file once.
    CourseStruct onDisk;
    ASSERT_TRUE(readCourseFile("Scores.qbc", onDisk));
    EXPECT_TRUE(onDisk.highscores.getEntries().empty());
    EXPECT_EQ(onDisk.rev_num, revision + 1);
}

// A race saved by the editor and read back by a fresh library is the same race, and writing the
// record read back gives the same bytes.
TEST_F(RaceEditorTest, ARaceRoundTripsThroughTheCourseFile)
{
    start();
    editor->onNameEntered(hudtest::bytePairs("Round"));
    ASSERT_TRUE(editor->insertBuoy(at(10, 100, 10)));
    ASSERT_TRUE(editor->insertBuoy(at(20, 95, 40)));
    ASSERT_TRUE(editor->insertBuoy(at(30, 90, 70)));
    ASSERT_TRUE(editor->placeBonus(at(15, 98, 25)));
    ASSERT_TRUE(editor->placeBonus(at(25, 93, 55)));
    current().setCourseType(2);
    current().insertHighscore("Ann", 61000, 10);
    current().insertHighscore("Bob", 59000, 20);
    {
        hudtest::StdoutLines quiet;
        editor->saveRace();
    }
    const Course& saved = current();
    // Copied because `saved` refers to a course inside the library, which is emptied before the
    // name is needed for the last read.
    const std::string name = saved.course_name;
    const std::string file = "userdata/" + name + ".qbc";
    // Captured right after the save, since later writes in this test go to the same file.
    const std::string bytes = qbtest::readFile(file);
    ASSERT_FALSE(bytes.empty());

    CourseStruct back;
    ASSERT_TRUE(readCourseFile(saved.course_name + ".qbc", back));
    EXPECT_EQ(back.course_name, saved.course_name);
    EXPECT_EQ(back.rev_num, saved.rev_num);
    EXPECT_EQ(back.course_type, 2);
    EXPECT_EQ(back.birth_day, saved.birth_day);
    // Asserted, not just expected, because the loop below indexes three buoys.
    ASSERT_EQ(back.buoys.getNumBuoys(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(back.buoys.getBuoy(i).posx, saved.buoys.getBuoy(i).posx) << i;
        EXPECT_FLOAT_EQ(back.buoys.getBuoy(i).posy, saved.buoys.getBuoy(i).posy) << i;
        EXPECT_FLOAT_EQ(back.buoys.getBuoy(i).posz, saved.buoys.getBuoy(i).posz) << i;
    }
    EXPECT_EQ(back.bonuses.getNumBonuses(), 2);
    ASSERT_EQ(back.highscores.getCount(), 2);
    EXPECT_EQ(back.highscores.getEntries().front().userid, "Bob");
    ASSERT_TRUE(writeCourseFile(back));
    // Equal bytes also mean that writeCourseFile leaves the revision alone, unlike the library's
    // writeCourse further down, which raises it by one.
    EXPECT_EQ(qbtest::readFile(file), bytes) << "the record read back writes the same bytes";

    // A fresh library loads it as a local course; saving it again only raises the revision.
    editor->removeWindows();
    // The editor goes before the courses are cleared, the same order as in TearDown, because it
    // works on a course the library holds.
    editor.reset();
    library.clearLocalCourses();
    CourseIO fresh;
    fresh.setWorldManager(world);
    {
        hudtest::StdoutLines quiet;
        fresh.loadLocalCourses();
    }
    ASSERT_EQ(fresh.getNumLocalCourses(), 1);
    const int revision = fresh.getCourse(0)->rev_num;
    ASSERT_TRUE(fresh.writeCourse(0));
    CourseStruct again;
    ASSERT_TRUE(readCourseFile(name + ".qbc", again));
    EXPECT_EQ(again.rev_num, revision + 1);
    EXPECT_EQ(again.buoys.getNumBuoys(), 3);
    EXPECT_EQ(again.bonuses.getNumBonuses(), 2);
    EXPECT_EQ(again.highscores.getCount(), 2);
    // TearDown clears only the fixture's own library, so this one is emptied here, while the world
    // it was given still exists.
    fresh.clearLocalCourses();
}
