/*
 * Shows the highscores of one course in a window of its own: a title, an update line, the table
 * and a second update line in a single column. build() creates the parts, registers the window and
 * leaves it hidden; until then showCourseHighscores() returns without doing anything. Each later
 * call empties the table and refills it from a copy of the course's entries, with the title and
 * the second column chosen by challenge category. Showing the window is left to the caller.
 */
#include "ui/menus/HighscoreListHUD.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "services/GlobalMessageDatabase.h"
#include "utils/Milliseconds.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

using namespace Frost;

namespace {

// A macro and not a constant, because only adjacent literals are joined at compile time.
#define QB_SKIN_DIR "../Media/skin/data/"
const char* const kMenuSkin = QB_SKIN_DIR "menuskin.xml";
const char* const kHudSkin = QB_SKIN_DIR "hudskin.xml";
const char* const kElementsSkin = QB_SKIN_DIR "hudelements.xml";
#undef QB_SKIN_DIR

const char* const kStandInDate = "15-06-2005";
constexpr int kListColumns = 2;

std::string highscoreUnicode(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

std::string highscoreMessage(int id)
{
    GlobalMessageDatabase* texts = GlobalMessageDatabase::instance();
    // Without the text table the labels are empty, but the window still works.
    return texts ? texts->getMessage(id) : std::string();
}

} // namespace

HighscoreListHUD::HighscoreListHUD()
    : FrameWindow(Rectangle(300, 0, 600, 280), nullptr, ""),
      titleText_(nullptr, highscoreUnicode("Highscores for Challenge:")),
      updateText1_(std::make_unique<StaticText>(nullptr, highscoreUnicode("Last Update: 15-06-2005"))),
      updateText2_(std::make_unique<StaticText>(nullptr, highscoreUnicode("Last Update: 15-06-2005")))
{
    titleText_.setText(highscoreMessage(kTitleText));
    updateText1_->setText(highscoreMessage(kLastUpdateText) + highscoreUnicode(kStandInDate));
    updateText2_->setText(highscoreMessage(kLastUpdateText) + highscoreUnicode(kStandInDate));
}

HighscoreListHUD::~HighscoreListHUD()
{
    // The manager holds a plain pointer to this window, but only once build() has registered it.
    if (registered_)
        WindowManager::instance()->removeWindow(this);
    // The frame lets go of the panel before it is deleted. The panel in turn goes while the title,
    // update lines and list it was given as children still exist.
    setClientWindow(nullptr);
    pPanel_.reset();
    pList_ = nullptr;
    listOwner_.reset();
}

void HighscoreListHUD::build()
{
    if (pPanel_)
        return; // built once; a second build would register the window twice
    loadLook(kMenuSkin, "framelesswindow");

    pPanel_ = std::make_unique<Panel>(Rectangle(0, 0, 300, 400), this, "");
    pPanel_->loadLook(kHudSkin, "panel_grey");
    pLayouter_ = new ComplexGridLayouter(Vector2(2.0f, 2.0f));
    pPanel_->setLayouter(pLayouter_);

    setSize(Vector2(kWidth, kHeight));
    setPosition(Vector2(15, 20));

    listOwner_ = std::make_unique<ListControl>(pPanel_.get(), Rectangle(0, 0, 480, 200), kListColumns);
    pList_ = listOwner_.get();
    pList_->loadLook(kElementsSkin, "listControlDesc");
    titleText_.loadLook(kElementsSkin, "text_status_large");
    updateText1_->loadLook(kElementsSkin, "text_status_small");
    updateText2_->loadLook(kElementsSkin, "text_status_small");

    // One column and four rows, so the second number of each cell below is the row: the list at
    // (0, 2) gets the 200 high one.
    pLayouter_->setColumnWidths({kWidth});
    pLayouter_->setRowHeights({40.0f, 40.0f, 200.0f, 40.0f});
    pPanel_->addChildWindow(&titleText_, ComplexGridCellInfo::at(0, 0));
    pPanel_->addChildWindow(updateText1_.get(), ComplexGridCellInfo::at(0, 1));
    pPanel_->addChildWindow(pList_, ComplexGridCellInfo::at(0, 2));
    pPanel_->addChildWindow(updateText2_.get(), ComplexGridCellInfo::at(0, 3));

    setClientWindow(pPanel_.get());
    // Runs after all four children are in, so that each has its cell.
    pLayouter_->layout(pPanel_.get());
    layoutClient();
    WindowManager::instance()->addWindow(this);
    registered_ = true;
    hide();
}

std::string HighscoreListHUD::formatTime(int millisec)
{
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    // Negative times become 0; cast to unsigned, -1 would turn into more than four billion
    // milliseconds.
    splitMilliseconds(static_cast<unsigned int>(millisec < 0 ? 0 : millisec), hours, minutes, seconds, hundredths);
    // The run screens show the same times without their hours; a list that disagreed with them
    // would confuse more than an hour-long run's clipped time.
    char text[48];
    // Parts are not padded with zeros: 61050 ms gives "1:1:5", and so does 3661050 ms, one hour
    // more.
    std::snprintf(text, sizeof text, "%d:%d:%d", minutes, seconds, hundredths);
    return text;
}

void HighscoreListHUD::showCourseHighscores(int courseIndex, int rowToSelect)
{
    if (!pList_)
        return;
    CourseIO* courses = CourseIO::instance();
    // The shared pointer keeps the course alive to the end of this method, even if it is deleted
    // from the library meanwhile.
    CourseIO::CoursePtr course = courses ? courses->getCourseShared(courseIndex) : nullptr;
    // Emptied before the course is tested, so that a missing course leaves an empty table and not
    // the rows of the previous one.
    while (pList_->itemCount() > 0)
        pList_->removeRow(pList_->itemCount() - 1);
    if (!course) {
        // The menus pass listed courses only; a course deleted meanwhile must not end the game.
        logOutput(LOG_PROGRESS, "HighscoreListHUD: no local course %d, no highscores shown\n", courseIndex);
        std::fflush(stdout);
        pList_->setSelectedIndex(-1);
        return;
    }
    std::string name;
    int buoys = 0;
    courses->getCourseSummary(courseIndex, name, buoys);

    // A highscore sync may replace the list on its worker meanwhile: read it under the lock.
    int category = 0;
    // The entries are returned by value, so the rows below are built from a copy after the lock is
    // released. The category is read in the same step and so matches them.
    const HighscoreManager::List entries = courses->useCourse(course, [&category](Course& c) -> HighscoreManager::List {
        category = c.getChallengeCategory();
        return c.getHighscoreManager().getEntries();
    });
    switch (category) {
    case 1:
    case 2:
        titleText_.setText(highscoreUnicode("Race Challenge: " + name));
        break;
    case 3:
        titleText_.setText(highscoreUnicode("Trick Challenge: " + name));
        break;
    default:
        // A free-ride course names itself too: keeping the previous title would show another
        // course's name over this course's list.
        titleText_.setText(highscoreMessage(kTitleText) + highscoreUnicode(" " + name));
        break;
    }

    for (const HighscoreStruct& entry : entries) {
        std::vector<std::string> cells{highscoreUnicode(entry.userid)};
        // Categories 1 and 2 are ranked by time and show it, category 3 shows points; for the rest
        // a row holds just the user.
        if (category == 1 || category == 2)
            cells.push_back(highscoreUnicode(formatTime(entry.millisec)));
        else if (category == 3)
            cells.push_back(highscoreUnicode(std::to_string(entry.points)));
        pList_->addRow(cells);
        // Repeated for each row, as the wanted one may not exist yet: with rowToSelect 2 the
        // selection takes hold at the third row.
        pList_->setSelectedIndex(rowToSelect); // outside the rows: none selected
    }
    // The loop did not run for a course without entries, so the old selection is cleared here.
    if (pList_->itemCount() == 0)
        pList_->setSelectedIndex(-1);
}
