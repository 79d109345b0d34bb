// The race editor against the real course library in a folder of its own, the fake world, the
// real buoy and bonus tools and a recording race window: race types and saving, names, buoy
// placement through the tool, buoy editing, deleting races and highscores.
#include "RaceEditorSupport.h"

#include "support/TestSupport.h"

#include <ctime>

using namespace racetest;
using hudtest::isRegistered;
using hudtest::isShown;

namespace {

// Gives the rows in display order as ASCII text, so a test can compare them with plain literals.
std::vector<std::string> items(const Frost::MasterListBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.itemCount(); ++i)
        out.push_back(GlobalMessageDatabase::toAscii(list.getItem(i)));
    return out;
}

// Reads the course from disk rather than from the library's memory, so it shows what Save really
// wrote. A failed read is recorded but does not stop the test: the caller then gets a default
// course and its own checks go on.
CourseStruct readBack(const std::string& name)
{
    CourseStruct c;
    EXPECT_TRUE(readCourseFile(name + ".qbc", c)) << name;
    return c;
}

} // namespace

// Covers the state between start and the first opened race: no current race (index -1), open-race
// mode on, and windows that are registered but hidden.
TEST_F(RaceEditorTest, InitRegistersHiddenWindowsAndOpenRaceModeAndLeavingRemovesThem)
{
    // The course file has to exist before start(), because the local courses are loaded there.
    writeCourse("Alpha", 2);
    start();
    EXPECT_TRUE(buoyTool->isOpenRaceMode());
    EXPECT_EQ(editor->getCurrent(), -1);
    EXPECT_EQ(window().owner, editor.get());
    EXPECT_FALSE(window().visible);
    // The pointers are collected once so that both loops ask about the same windows, before and
    // after removeWindows().
    const std::vector<Frost::FrameWindow*> windows = {editor->raceList(), editor->nameDialog(),
                                                      editor->conflictDialog(), editor->namesList(),
                                                      editor->highscoreList()};
    for (Frost::FrameWindow* w : windows) {
        EXPECT_TRUE(isRegistered(w));
        EXPECT_FALSE(isShown(*w));
    }
    EXPECT_EQ(library.getNumLocalCourses(), 1) << "setWorld loads the local courses";
    editor->removeWindows();
    for (Frost::FrameWindow* w : windows)
        EXPECT_FALSE(isRegistered(w));
    EXPECT_EQ(window().buoyWindowRemovals, 1);
}

// The type shown on opening and the course type Save writes, by buoy count.
TEST_F(RaceEditorTest, OpeningShowsTheTypeAndSaveWritesTheCourseTypeTheRevisionAndThePrivateFlag)
{
    // The text and the saved type are separate expectations because they do not map one to one: 0
    // and 1 buoys both show "invalid" but are saved as 7 and 3.
    struct Case {
        int buoys;
        const char* text;
        int savedType;
    };
    // From three buoys on nothing changes any more: 3, 7 and 10 all give "Slalom" and type 2. Ten
    // is the largest count a course file holds.
    const Case cases[] = {{0, "invalid", 7}, {1, "invalid", 3}, {2, "Free Race", 4},
                          {3, "Slalom", 2},  {7, "Slalom", 2},  {10, "Slalom", 2}};
    // All six files are written first, so the single load in start() finds them together.
    for (const Case& c : cases)
        writeCourse("Type" + std::to_string(c.buoys), c.buoys);
    start();
    for (const Case& c : cases) {
        const std::string name = "Type" + std::to_string(c.buoys);
        SCOPED_TRACE(name);
        editor->chooseRaceToOpen();
        EXPECT_EQ(editor->getListMode(), RaceEditor::kListOpen);
        // The index is looked up by name, so the test does not depend on the order in which the
        // library lists the files.
        editor->onRaceChosen(library.findCourseIndex(name));
        EXPECT_FALSE(editor->raceList()->isVisible());
        ASSERT_EQ(current().course_name, name);
        EXPECT_EQ(window().typeText, c.text);
        EXPECT_EQ(window().buoys, c.buoys);
        EXPECT_TRUE(window().visible);
        EXPECT_FALSE(buoyTool->isOpenRaceMode());
        EXPECT_TRUE(buoyTool->getSelectMode());
        // The flag is set here so that the 0 read back further down proves Save clears it; a
        // course that was private already would prove nothing.
        current().setPublic();
        // Taken just before saving, since the expected revision is exactly one more, both in the
        // file and in the record in memory.
        const int revision = current().rev_num;
        hudtest::StdoutLines quiet;
        editor->saveRace();
        const CourseStruct saved = readBack(name);
        EXPECT_EQ(saved.course_type, c.savedType);
        EXPECT_EQ(saved.rev_num, revision + 1);
        EXPECT_EQ(saved.public_flag, 0);
        EXPECT_EQ(current().rev_num, revision + 1);
    }
}

// A failed save must leave no trace: revision, public flag and course type in memory stay as they
// were, and the file keeps its bytes.
TEST_F(RaceEditorTest, ASaveThatCannotBeWrittenKeepsTheRevisionTheRecordAndTheFile)
{
    writeCourse("Keep", 3);
    start();
    editor->openRace(0);
    {
        // The inner block ends this capture of standard output before the second one, whose lines
        // are checked, begins.
        hudtest::StdoutLines quiet;
        editor->saveRace();
    }
    // The first save succeeded, so these bytes are the reference for the comparison after the
    // failed one.
    const std::string before = qbtest::readFile("userdata/Keep.qbc");
    ASSERT_FALSE(before.empty());
    const int revision = current().rev_num;
    // Both values are ones that a successful save would replace: it clears the public flag and
    // writes type 2 for three buoys. Finding the flag set and type 5 afterwards shows that the
    // record was left or put back as it was.
    current().setPublic();
    current().setCourseType(5);
    // The folder turns into a plain file: nothing can be written below it (root ignores modes).
    std::filesystem::rename("userdata", "userdata.kept");
    ASSERT_TRUE(qbtest::writeFile("userdata", "not a folder"));
    hudtest::StdoutLines out;
    editor->saveRace();
    const std::vector<std::string> lines = out.take();
    // The folder is put back before the checks, because the comparison below reads the course
    // through userdata/ again.
    std::filesystem::remove("userdata");
    std::filesystem::rename("userdata.kept", "userdata");
    EXPECT_EQ(current().rev_num, revision);
    EXPECT_TRUE(current().isPublic());
    EXPECT_EQ(current().getCourseType(), 5);
    EXPECT_EQ(qbtest::readFile("userdata/Keep.qbc"), before);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Race not saved: could not write userdata/Keep.qbc"), lines.end());
}

// The typed text itself is compared with the file names, before the birth day is appended. So
// "Hill_1000" meets the file of that name, although the race it would create would be called
// "Hill_1000_" plus its birth day.
TEST_F(RaceEditorTest, ANameConflictsOnlyWithTheExactLeafNameOfACourseFileOfTheLastLoad)
{
    writeCourse("Hill_1000", 1);
    writeCourse("Bowl_2000", 1);
    start();
    struct Case {
        const char* typed;
        bool conflict;
    };
    // One exact match and three near misses: another case, the part before the underscore, and a
    // name one digit short.
    for (const Case& c :
         {Case{"Hill_1000", true}, Case{"hill_1000", false}, Case{"Hill", false}, Case{"Hill_100", false}}) {
        SCOPED_TRACE(c.typed);
        // Counted anew in each round, since every accepted name adds a course to the library.
        const int before = library.getNumLocalCourses();
        editor->newRace();
        EXPECT_EQ(editor->getListMode(), RaceEditor::kListNewRace);
        EXPECT_TRUE(editor->nameDialog()->isVisible());
        editor->onNameEntered(hudtest::bytePairs(c.typed));
        EXPECT_FALSE(isShown(*editor->nameDialog()));
        EXPECT_EQ(isShown(*editor->conflictDialog()), c.conflict);
        EXPECT_EQ(library.getNumLocalCourses(), before + (c.conflict ? 0 : 1));
        if (c.conflict) {
            EXPECT_FALSE(editor->conflictDialog()->overwrite().isVisible());
            editor->conflictDialog()->hide();
        } else {
            EXPECT_EQ(current().course_name, std::string(c.typed) + "_" + std::to_string(current().birth_day));
            EXPECT_EQ(window().name, current().course_name);
            EXPECT_FALSE(std::filesystem::exists("userdata/" + current().course_name + ".qbc"))
                << "only Save writes the file";
        }
    }
}

// The second "Hill" raises no conflict because the first exists in memory only. Both may be
// created within the same second and then carry equal names, so the test tells them apart by
// index.
TEST_F(RaceEditorTest, HillTwiceGivesTwoRacesAndAnEmptyNameGivesAnUnderscoreAndTheSecond)
{
    start();
    // A lower bound for birth_day, which counts seconds as std::time does.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    editor->onNameEntered(hudtest::bytePairs("Hill"));
    const int first = editor->getCurrent();
    editor->onNameEntered(hudtest::bytePairs("Hill"));
    const int second = editor->getCurrent();
    editor->onNameEntered("");
    const int empty = editor->getCurrent();
    ASSERT_EQ(library.getNumLocalCourses(), 3);
    EXPECT_NE(first, second);
    for (int i : {first, second}) {
        const Course& c = *library.getCourse(i);
        EXPECT_GE(c.birth_day, before);
        EXPECT_EQ(c.course_name, "Hill_" + std::to_string(c.birth_day));
        // A new race has no buoys, and 7 is also the type Save writes for an empty course.
        EXPECT_EQ(c.getCourseType(), 7);
    }
    EXPECT_EQ(library.getCourse(empty)->course_name, "_" + std::to_string(library.getCourse(empty)->birth_day));
}

// Covers a step to the parent folder, both kinds of slash, a leading dot and a colon. Each must
// leave the library empty and no race current.
TEST_F(RaceEditorTest, NamesThatCannotBecomeFileNamesCreateNothing)
{
    start();
    for (const char* typed : {"../up", "a/b", ".hidden", "a\\b", "x:y"}) {
        SCOPED_TRACE(typed);
        editor->newRace();
        hudtest::StdoutLines quiet;
        editor->onNameEntered(hudtest::bytePairs(typed));
        EXPECT_EQ(library.getNumLocalCourses(), 0);
        EXPECT_FALSE(editor->hasRace());
        EXPECT_TRUE(editor->nameDialog()->isVisible()) << "the user may correct the name";
    }
}

TEST_F(RaceEditorTest, ShowNamesListsEveryCourseFileBesideTheConflictDialog)
{
    writeCourse("Hill_1000", 1);
    writeCourse("Bowl_2000", 1);
    start();
    editor->onNameEntered(hudtest::bytePairs("Bowl_2000"));
    ASSERT_TRUE(editor->conflictDialog()->isVisible());
    // Moves the dialog to a known place, so that the position of the list can only come from the
    // dialog: x is 100 plus the dialog's width plus a gap of 5, y is the dialog's 120.
    editor->conflictDialog()->setPosition(Frost::Vector2(100.0f, 120.0f));
    editor->showTakenNames();
    Frost::MasterListBox& names = *editor->namesList();
    EXPECT_TRUE(names.isVisible());
    std::vector<std::string> listed = items(names);
    // Sorted here because the order of the rows is not what this test checks.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Bowl_2000", "Hill_1000"}));
    EXPECT_FLOAT_EQ(names.position().x, 100.0f + editor->conflictDialog()->size().x + 5.0f);
    EXPECT_FLOAT_EQ(names.position().y, 120.0f);
    EXPECT_FLOAT_EQ(names.size().x, 200.0f);
    EXPECT_FLOAT_EQ(names.size().y, 260.0f);
}

// A press on Add Buoy arms the editor for one placement. The buoy uses it up and puts the tool
// back from drop mode to select mode.
TEST_F(RaceEditorTest, AddBuoyPlacesOneBuoyPerPressThroughTheBuoyTool)
{
    start();
    editor->onNameEntered(hudtest::bytePairs("Run"));
    game.courses = {current().course_name};
    pressAddBuoy();
    EXPECT_TRUE(buoyTool->getDropMode());
    EXPECT_FALSE(buoyTool->getSelectMode());
    clickBuoyTool(500.0f, 500.0f);
    EXPECT_EQ(current().num_buoys, 1);
    EXPECT_EQ(window().buoys, 1);
    EXPECT_FALSE(buoyTool->getDropMode()) << "insert mode ends with the buoy";
    EXPECT_TRUE(buoyTool->getSelectMode());
    EXPECT_FALSE(editor->isAddBuoyArmed());
    // The buoy's entity is named from "buoy", the course name and the buoy's index, 0 for the
    // first.
    EXPECT_NE(fakeworld::FakeWorldScope::find("buoy" + current().course_name + "0"), nullptr);
    // Without another press a click places nothing, even in drop mode asked for by the zoom.
    editor->setDropMode(true);
    EXPECT_FALSE(buoyTool->getDropMode());
    clickBuoyTool(510.0f, 500.0f);
    EXPECT_EQ(current().num_buoys, 1);
    pressAddBuoy();
    clickBuoyTool(510.0f, 500.0f);
    EXPECT_EQ(current().num_buoys, 2);
}

// A new buoy must lie less than 60 from the one before and less than 1 above it; lower is fine
// within that distance.
TEST_F(RaceEditorTest, PlacementRuleAfterABuoyAtHeight100)
{
    start();
    editor->onNameEntered(hudtest::bytePairs("Rule"));
    ASSERT_TRUE(editor->insertBuoy(at(0, 100, 0)));
    struct Case {
        const char* name;
        Matrix4 where;
        bool allowed;
    };
    // Each refused case breaks one limit only. At (59, 101, 0) the distance is about 59.01, so the
    // height decides; at (0, 100, 60) the height is equal, so the distance decides; (0, 0, 0) is
    // lower but 100 away.
    const Case cases[] = {{"59 away at 100.9", at(59, 100.9f, 0), true},
                          {"59 away at 101", at(59, 101, 0), false},
                          {"60 away at 100", at(0, 100, 60), false},
                          {"far below", at(0, 0, 0), false}};
    for (const Case& c : cases)
        EXPECT_EQ(editor->canInsertBuoy(c.where), c.allowed) << c.name;
    // Nine more buoys, each 10 further and 1 lower than the last, which keeps within the rule and
    // fills the course to ten.
    for (int i = 1; i < 10; ++i)
        ASSERT_TRUE(editor->insertBuoy(at(0, 100.0f - i, 10.0f * i)));
    // This spot is only about 12 from the tenth buoy at (0, 91, 90) and lies below it, so the
    // count alone refuses it.
    EXPECT_FALSE(editor->canInsertBuoy(at(0, 80, 95))) << "the eleventh";
    EXPECT_FALSE(editor->insertBuoy(at(0, 80, 95))) << "a course file holds ten buoys at most";
    EXPECT_EQ(current().num_buoys, 10);
}

TEST_F(RaceEditorTest, WithoutARaceNothingIsPlacedAndTheBonusToolSwitchesOff)
{
    start();
    // Switched on first, so that the check below shows the refused placement turned it off.
    bonusTool->setDropMode(true);
    EXPECT_FALSE(editor->placeBonus(at(1, 2, 3)));
    EXPECT_FALSE(bonusTool->getDropMode());
    EXPECT_FALSE(editor->canInsertBuoy(at(1, 2, 3)));
    EXPECT_FALSE(editor->insertBuoy(at(1, 2, 3)));
    editor->setSelectMode(true);
    EXPECT_FALSE(buoyTool->getSelectMode());
    hudtest::StdoutLines quiet;
    editor->saveRace();
    editor->showHighscores();
    EXPECT_EQ(editor->highscoreList()->itemCount(), 0);
    // The save without a race must not have created a file either.
    EXPECT_TRUE(std::filesystem::is_empty("userdata"));
}

// Eleven bonuses fit, indexes 0 to 10, one more than the ten buoys of a course.
TEST_F(RaceEditorTest, AnEleventhBonusIsAddedAndATwelfthRefused)
{
    start();
    editor->onNameEntered(hudtest::bytePairs("Bonus"));
    for (int i = 0; i < 11; ++i) {
        // Set again in each round, because a placement ends drop mode.
        bonusTool->setDropMode(true);
        EXPECT_TRUE(editor->placeBonus(at(10.0f * i, 0, 0))) << i;
        EXPECT_FALSE(bonusTool->getDropMode());
    }
    EXPECT_FALSE(editor->placeBonus(at(200, 0, 0)));
    EXPECT_EQ(current().bonuses.getNumBonuses(), 11);
}
