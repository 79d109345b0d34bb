// The race editor's dialogs and race operations: building and removing its windows, the new,
// open and delete dialogs, opening, saving and deleting races, and the highscores.
#include "editor/RaceEditor.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "services/DataDirectory.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

using namespace Frost;

namespace {

// Localized texts of the race editor's windows.
enum RaceText {
    // The values are message ids looked up through GlobalMessageDatabase, so they must match the
    // entries there.
    kTextCancel = 1505,
    kTextSelect = 1506,
    kTextNameDialog = 1710,
    kTextHighscores = 1719,
    kTextClearHighscores = 1720,
    kTextOpenRace = 1721,
    kTextRaces = 1740,
    kTextDeleteRace = 1760,
    kTextOk = 1761,
    kTextDelete = 1814,
    kTextClose = 1845,
    kTextHide = 2102,
};

// MasterListBox button layouts: accept and second button; the third button alone.
constexpr int kAcceptAndSecond = 2;
// The fourth argument of setCaptions labels this third button, which reports through
// cancelClicked. In the two-button layout the second button reports through reloadClicked, which
// the lists here use for hiding.
constexpr int kThirdAlone = 4;
constexpr int kHighscoreListWidth = 300;
constexpr float kNamesListWidth = 200.0f;
constexpr float kNamesListHeight = 260.0f;
// The names list stands this far right of the conflict dialog.
constexpr float kNamesListGap = 5.0f;
// Length of the course file extension ".qbc".
constexpr std::size_t kExtensionLength = 4;

std::string message(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

std::string literal(const char* text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// The window manager gets a plain pointer while the editor's unique_ptr keeps ownership, so a
// window has to be taken off the manager before it is destroyed.
void addHidden(Window* window)
{
    WindowManager::instance()->addWindow(window);
    window->hide();
}

// Accepts null, so removeWindows also works when the windows were never built.
void removeFromManager(Window* window)
{
    if (window)
        WindowManager::instance()->removeWindow(window);
}

} // namespace

// The first argument is ignored. Passing no services selects the default hub services, so the rest
// of the class can use services_ without a null test.
RaceEditor::RaceEditor(const std::string&, std::unique_ptr<RaceEditorServices> services)
    : services_(services ? std::move(services) : makeHubRaceEditorServices())
{
}

RaceEditor::~RaceEditor() = default;

// Works from the buoy count alone, not from the stored course type: 0 or 1 buoys give "invalid", 2
// give "Free Race", 3 or more give "Slalom".
const char* RaceEditor::typeText(int buoyCount)
{
    if (buoyCount <= 1)
        return "invalid";
    return buoyCount == 2 ? "Free Race" : "Slalom";
}

// Derives the type to store when saving. One buoy gives 3, two give 4, five give 2; a course
// without buoys keeps the type it has.
int RaceEditor::courseTypeFor(int buoyCount, int currentType)
{
    constexpr int kTrickStyle = 3, kFreeRace = 4, kBuoyRace = 2;
    if (buoyCount <= 0)
        return currentType;
    if (buoyCount == 1)
        return kTrickStyle;
    return buoyCount == 2 ? kFreeRace : kBuoyRace;
}

// ---- set-up and tear-down ----

void RaceEditor::init()
{
    buildLists();
    buildDialogs();
    raceWindow_ = makeRaceWindow(this);
    raceWindow_->setVisible(false);
    // The manager is handed the race window's frame, not the race window itself, and removeWindows
    // takes off the same frame.
    if (FrameWindow* frame = raceWindow_->frame())
        WindowManager::instance()->addWindow(frame);
    // With no race open, clicking any buoy in the world opens its race.
    services_->setBuoyOpenRaceMode(true);
}

void RaceEditor::buildLists()
{
    raceList_ = std::make_unique<MasterListBox>();
    raceList_->build(kAcceptAndSecond, 0);
    // Starting captions only: chooseRaceToOpen and chooseRaceToDelete share this list and set
    // their own before showing it.
    raceList_->setCaptions(message(kTextRaces), message(kTextOk), message(kTextHide), "");
    raceList_->selectionConfirmed.connect(this, &RaceEditor::onRaceChosen);
    raceList_->reloadClicked.connect(this, &RaceEditor::hideRaceList);
    addHidden(raceList_.get());

    highscoreList_ = std::make_unique<MasterListBox>();
    highscoreList_->setWidth(kHighscoreListWidth);
    highscoreList_->build(kAcceptAndSecond, 0);
    highscoreList_->setCaptions(message(kTextHighscores), message(kTextClearHighscores), message(kTextClose), "");
    // Here the accept button clears the scores, so the row index it delivers is ignored by the
    // handler.
    highscoreList_->selectionConfirmed.connect(this, &RaceEditor::clearHighscores);
    highscoreList_->reloadClicked.connect(this, &RaceEditor::hideHighscoreList);
    addHidden(highscoreList_.get());

    namesList_ = std::make_unique<MasterListBox>();
    namesList_->build(kThirdAlone, 0);
    namesList_->setCaptions(literal("Local Race Names"), "", "", message(kTextClose));
    namesList_->setSize(Vector2(kNamesListWidth, kNamesListHeight));
    namesList_->cancelClicked.connect(this, &RaceEditor::hideNamesList);
    addHidden(namesList_.get());
}

void RaceEditor::buildDialogs()
{
    nameDialog_ = std::make_unique<NewDialog>();
    nameDialog_->setText(message(kTextNameDialog));
    // Both confirmation signals lead to the same handler, so a name passes the same checks
    // whichever way it is entered.
    nameDialog_->nameConfirmed.connect(this, &RaceEditor::onNameEntered);
    nameDialog_->nameReturned.connect(this, &RaceEditor::onNameEntered);
    nameDialog_->cancelled.connect(this, &RaceEditor::hideNameDialog);
    addHidden(nameDialog_.get());

    conflictDialog_ = std::make_unique<MsgNewDialog>();
    conflictDialog_->setText(literal("Race Names Conflict"));
    conflictDialog_->newNameClicked.connect(this, &RaceEditor::askNewName);
    conflictDialog_->cancelClicked.connect(this, &RaceEditor::hideConflictDialog);
    conflictDialog_->showNamesClicked.connect(this, &RaceEditor::showTakenNames);
    // The button is hidden before the dialog shows: a race is never overwritten.
    conflictDialog_->overwriteClicked.connect(this, &RaceEditor::hideNamesList);
    addHidden(conflictDialog_.get());
}

void RaceEditor::setWorld(WorldManager* world)
{
    CourseIO* courses = CourseIO::instance();
    if (!courses)
        return;
    // The library gets its world before the courses are loaded. Race indices throughout this class
    // are positions among these local courses.
    courses->setWorldManager(world);
    courses->loadLocalCourses();
    logOutput(LOG_PROGRESS, "Race editor: %d local courses loaded\n", courses->getNumLocalCourses());
    std::fflush(stdout);
}

void RaceEditor::hideWindow()
{
    if (raceWindow_)
        raceWindow_->setVisible(false);
}

void RaceEditor::showWindow()
{
    if (raceWindow_)
        raceWindow_->setVisible(true);
}

// Takes the windows off the manager without destroying them; the editor still owns them. The buoy
// window goes first, through the race window, before the frame is removed.
void RaceEditor::removeWindows()
{
    if (raceWindow_) {
        raceWindow_->removeBuoyWindow();
        removeFromManager(raceWindow_->frame());
    }
    removeFromManager(raceList_.get());
    removeFromManager(nameDialog_.get());
    removeFromManager(conflictDialog_.get());
    removeFromManager(namesList_.get());
    removeFromManager(highscoreList_.get());
}

// ---- dialogs ----

void RaceEditor::hideRaceList()
{
    raceList_->hide();
}

void RaceEditor::hideHighscoreList()
{
    highscoreList_->hide();
}

void RaceEditor::hideNamesList()
{
    namesList_->hide();
}

void RaceEditor::hideNameDialog()
{
    nameDialog_->hide();
}

void RaceEditor::hideConflictDialog()
{
    conflictDialog_->hide();
}

// Sends the user back to the name dialog, whose next name runs through onNameEntered and its
// conflict check again.
void RaceEditor::askNewName()
{
    namesList_->hide();
    conflictDialog_->hide();
    nameDialog_->show();
}

void RaceEditor::newRace()
{
    // In this mode onRaceChosen neither opens nor deletes anything.
    listMode_ = kListNewRace;
    if (nameDialog_)
        nameDialog_->show();
}

void RaceEditor::chooseRaceToOpen()
{
    // The mode is what tells onRaceChosen how to treat the chosen row, so it must be set before
    // the shared list is shown.
    listMode_ = kListOpen;
    if (!raceList_)
        return;
    raceList_->setCaptions(message(kTextOpenRace), message(kTextSelect), message(kTextCancel), "");
    fillRaceList();
    raceList_->disableMoving();
    raceList_->show();
}

void RaceEditor::chooseRaceToDelete()
{
    listMode_ = kListDelete;
    if (!raceList_)
        return;
    fillRaceList();
    raceList_->setCaptions(message(kTextDeleteRace), message(kTextDelete), message(kTextHide), "");
    raceList_->disableMoving();
    raceList_->show();
}

// Rows are added in library order with none skipped, so a row number is also the course index that
// onRaceChosen passes on. A course "Bay" with 4 buoys reads "Bay (4)". Without a library the list
// stays empty.
void RaceEditor::fillRaceList()
{
    raceList_->clear();
    CourseIO* courses = CourseIO::instance();
    if (!courses)
        return;
    for (int i = 0; i < courses->getNumLocalCourses(); ++i) {
        std::string name;
        int buoys = 0;
        courses->getCourseSummary(i, name, buoys);
        raceList_->addItem(name + " (" + std::to_string(buoys) + ")");
    }
}

void RaceEditor::onRaceChosen(int index)
{
    if (listMode_ == kListDelete) {
        deleteRace(index);
    } else if (listMode_ == kListOpen) {
        // The shown race leaves the world first, because openRace overwrites currentRace_ and the
        // old index would be lost.
        removeRaceFromWorld();
        openRace(index);
    }
    raceList_->hide();
}

void RaceEditor::deleteRace(int index)
{
    CourseIO* courses = CourseIO::instance();
    if (!courses || index < 0 || index >= courses->getNumLocalCourses())
        return;
    // Settled before the deletion, while index still refers to this course.
    const bool current = index == currentRace_;
    // The open race's bonuses and buoys leave the world with it; the files go next.
    if (current)
        courses->removeCourseFromWorld(index);
    if (!courses->deleteCourseFiles(index))
        return;
    // The library drops the entry, so every later course moves down by one.
    if (current) {
        // Returns to the state init sets up: no race, no armed buoy, and a click on a buoy opens
        // its race.
        currentRace_ = -1;
        addBuoyArmed_ = false;
        services_->setBuoyDropMode(false);
        services_->setBuoySelectMode(false);
        services_->setBuoyOpenRaceMode(true);
        hideWindow();
    } else if (currentRace_ > index) {
        // Keeps pointing at the same race: with race 5 open, deleting race 2 makes it race 4.
        --currentRace_;
    }
}

void RaceEditor::onNameEntered(std::string name)
{
    const std::string plain = GlobalMessageDatabase::toAscii(name);
    // The stored name is the entered name, "_" and the creation second: it becomes a file name.
    if (!isSafeDataName(plain + "_0")) {
        logOutput(LOG_WARNING, "Race name \"%s\" refused: only letters, digits, '-', '.', '@' and '_'\n",
                  plain.c_str());
        std::fflush(stdout);
        return;
    }
    removeRaceFromWorld();
    // One call both fills the list of names and reports whether the entered one is taken, so the
    // list is ready if the user asks to see it.
    if (fillNamesList(plain)) {
        nameDialog_->hide();
        conflictDialog_->overwrite().hide();
        conflictDialog_->show();
        return;
    }
    CourseIO* courses = CourseIO::instance();
    if (!courses)
        return;
    currentRace_ = courses->createCourse(plain);
    // openRace checks the index again, so an index outside the library opens nothing.
    openRace(currentRace_);
    nameDialog_->hide();
}

// Rebuilds the names list from the course files and returns whether one equals the given name. The
// comparison is exact and covers the whole file name without its extension. Without a library the
// list is empty and nothing counts as taken.
bool RaceEditor::fillNamesList(const std::string& name)
{
    namesList_->clear();
    CourseIO* courses = CourseIO::instance();
    if (!courses)
        return false;
    bool taken = false;
    for (const std::string& file : courses->getCourseFileNames()) {
        // "Bay_12.qbc" becomes "Bay_12". The length test keeps the subtraction from wrapping
        // around on a name shorter than the extension.
        const std::string leaf = file.size() >= kExtensionLength ? file.substr(0, file.size() - kExtensionLength) : "";
        namesList_->addItem(leaf);
        taken = taken || leaf == name;
    }
    return taken;
}

void RaceEditor::showTakenNames()
{
    // Called only to refresh the list; the result does not matter here.
    fillNamesList(std::string());
    const Vector2 at = conflictDialog_->position();
    // A dialog at x 100 that is 300 wide puts the list at x 405, level with the dialog's top.
    namesList_->setPosition(Vector2(at.x + conflictDialog_->size().x + kNamesListGap, at.y));
    namesList_->show();
}

// ---- races ----

void RaceEditor::openRace(int index)
{
    CourseIO* courses = CourseIO::instance();
    // An index outside the library changes nothing, so currentRace_ and the buoy modes keep their
    // values.
    if (!courses || index < 0 || index >= courses->getNumLocalCourses())
        return;
    currentRace_ = index;
    courses->addCourseToWorld(index);
    std::string name;
    int buoys = 0;
    courses->getCourseSummary(index, name, buoys);
    // With a race open, clicking a buoy selects it for editing instead of opening its race.
    // Selecting is switched on only when there is a race window.
    services_->setBuoyOpenRaceMode(false);
    if (raceWindow_) {
        raceWindow_->setRace(name, buoys, typeText(buoys));
        raceWindow_->setVisible(true);
        services_->setBuoySelectMode(true);
    }
}

// Acts on currentRace_, so it has to run before that index is changed. Does nothing when no race
// is open.
void RaceEditor::removeRaceFromWorld()
{
    CourseIO* courses = CourseIO::instance();
    if (courses && hasRace())
        courses->removeCourseFromWorld(currentRace_);
}

bool RaceEditor::writeCourse(int index)
{
    CourseIO* courses = CourseIO::instance();
    Course* written = courses ? courses->getCourse(index) : nullptr;
    if (!written)
        return false;
    Course& course = *written;
    // Copies of the fields put back after a failed write, so the course in memory does not keep
    // values that never reached the file.
    const int revision = course.rev_num;
    const int type = course.course_type;
    const int publicFlag = course.public_flag;
    const std::string terrainName = course.terrain_name;
    const int terrainId = course.terrain_id;
    if (courses->writeCourse(index))
        return true;
    course.rev_num = revision;
    course.course_type = type;
    course.public_flag = publicFlag;
    course.terrain_name = terrainName;
    course.terrain_id = terrainId;
    logOutput(LOG_ERROR, "Race not saved: could not write %s%s\n", courseDirectory().c_str(),
              courseFileName(course.course_name).c_str());
    std::fflush(stdout);
    return false;
}

void RaceEditor::saveRace()
{
    CourseIO* courses = CourseIO::instance();
    Course* course = courses ? courses->getCourse(currentRace_) : nullptr;
    if (!course)
        return;
    // Remembered here as well, because writeCourse takes its own copies only after the type and
    // privacy have been changed below. On failure it restores those new values, and this function
    // then restores the old ones.
    const int type = course->course_type;
    const int publicFlag = course->public_flag;
    // The type follows the number of buoys at the moment of saving, so adding or removing buoys
    // can change it.
    course->setCourseType(courseTypeFor(course->num_buoys, course->getCourseType()));
    course->dump();
    course->setPrivate();
    if (!writeCourse(currentRace_)) {
        course->course_type = type;
        course->public_flag = publicFlag;
        return;
    }
    // Reached only after a successful write.
    courses->linkCourseBuoys(currentRace_);
}

void RaceEditor::showHighscores()
{
    highscoreList_->clear();
    CourseIO* courses = CourseIO::instance();
    // Without a course the window still opens, with an empty list. A row reads like "ann ms: 61250
    // pts: 300".
    if (Course* course = courses ? courses->getCourse(currentRace_) : nullptr)
        for (const HighscoreStruct& entry : course->getHighscoreManager())
            highscoreList_->addItem(entry.userid + " ms: " + std::to_string(entry.millisec) +
                                    " pts: " + std::to_string(entry.points));
    highscoreList_->show();
}

void RaceEditor::clearHighscores(int)
{
    highscoreList_->clear();
    CourseIO* courses = CourseIO::instance();
    Course* course = courses ? courses->getCourse(currentRace_) : nullptr;
    if (!course)
        return;
    course->clearHighscores();
    // Writes the course at once, so the cleared scores do not wait for the next saveRace. Type and
    // privacy are not recomputed on this path.
    writeCourse(currentRace_);
}
