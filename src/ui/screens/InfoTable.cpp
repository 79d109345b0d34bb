/*
 * Lists the highscores of one course in a three-column table under a title.
 * ChallengeInfoTable::build() has to run first, since it creates the HUD that fill(), show(),
 * hide() and relayout() work on; until then those four return without effect. fill() takes the
 * title and the rows from a Course, and the Back button leads through onBack() to the closed
 * signal.
 */
#include "ui/screens/InfoTable.h"

#include "data/Course.h"
#include "services/MessageQueue.h"
#include "ui/screens/ScreenSupport.h"
#include "utils/Assert.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"

using screens::screenText;

namespace {

// The running game's queue; fatal when there is none.
MessageQueue& infoRunningQueue()
{
    MessageQueue* queue = MessageQueue::current();
    QB_ASSERT(queue);
    return *queue;
}

std::string cut(const std::string& text, std::size_t length)
{
    // A length past the end of the text is allowed and gives the whole text; the count is in
    // bytes.
    return text.substr(0, length);
}

} // namespace

std::string challengeTimeText(int millisec)
{
    // Parts of a second are dropped and the fields get no leading zeros: 3725999 ms is 3725 s,
    // which gives "1:2:5".
    const int totalSeconds = millisec / 1000;
    const int hours = totalSeconds / 3600;
    const int minutes = (totalSeconds / 60) % 60;
    const int seconds = totalSeconds % 60;
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
}

// ---- InfoTable ----

InfoTable::InfoTable() : InfoTable(infoRunningQueue()) {}

InfoTable::InfoTable(MessageQueue& queue) : EditorBase(queue), queue_(&queue) {}

InfoTable::~InfoTable()
{
    // Null when build() never ran.
    if (pInfoTableHUD_)
        pInfoTableHUD_->destroyParts();
}

// ---- ChallengeInfoTable ----

void ChallengeInfoTable::build()
{
    pInfoTableHUD_ = new InfoTableHUD(*queue_);
    InfoTableHUD& hud = *pInfoTableHUD_;
    hud.build(GuiProduct::kDefaultSkinFile, kWidth, kColumns, kButtons, kTableHeight);
    hud.setPosition(kLeft, kTop);

    hud.getTitle()->pText0_->setText(screenText("Challenge Name"));
    hud.getTitle()->window()->setText(screenText("Challenge Info"));

    MultiListToolBoxHUD& table = *hud.getTable();
    table.getButton(0)->setText(screenText("Player Name"));
    table.getButton(1)->setText(screenText("Height"));
    table.getButton(2)->setText(screenText("Time"));

    IngameCtrlHUDNB& bar = *hud.getButtonBar();
    bar.window()->hide();
    // Stops before the last button, which becomes Back.
    for (int i = 0; i < kButtons - 1; ++i)
        bar.getButton(i)->hide();
    HudButton* back = bar.getButton(kButtons - 1);
    back->setText(screenText("Back"));
    back->pressedOnce.connect(this, &ChallengeInfoTable::onBack);
}

void ChallengeInfoTable::fill(Course* course)
{
    if (!course || !pInfoTableHUD_)
        return;
    pCourse_ = course;
    pInfoTableHUD_->getTitle()->pText0_->setText(screenText("Challenge #" + std::to_string(course->course_id) +
                                                            " is dominated by player: " + course->best_playername));
    MultiListToolBoxHUD& table = *pInfoTableHUD_->getTable();
    // Without this, a second fill() would add its rows below those of the earlier course.
    table.clearList();
    for (const HighscoreStruct& entry : course->getHighscoreManager().getEntries())
        table.addRowPlain({screenText(cut(entry.userid, kCellLength)),
                           screenText(cut(std::to_string(entry.points), kCellLength)),
                           screenText(cut(challengeTimeText(entry.millisec), kCellLength))},
                          0, 0);
}

void ChallengeInfoTable::show()
{
    if (!pInfoTableHUD_)
        return;
    pInfoTableHUD_->setPosition(kLeft, kTop);
    pInfoTableHUD_->show();
}

void ChallengeInfoTable::hide()
{
    if (pInfoTableHUD_)
        pInfoTableHUD_->hide();
}

void ChallengeInfoTable::relayout()
{
    if (pInfoTableHUD_)
        pInfoTableHUD_->relayout();
}

void ChallengeInfoTable::onBack()
{
    // Hidden before the signal goes out, so a listener that opens another screen finds this one
    // already closed.
    hide();
    closed.emit();
}
