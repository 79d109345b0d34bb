// The challenge browser's actions and the network results they wait for.
#include "ui/screens/ChallengeBrowser.h"

#include "utils/Log.h"

#include "data/Course.h"
#include "data/CourseIO.h"
#include "net/NetClient.h"
#include "net/NetMessages.h"
#include "services/DataDirectory.h"
#include "utils/MathLib.h"
#include "worldentities/DropPointMessages.h"

#include "frostgui/core/ListControl.h"

#include <cstdio>
#include <string>

namespace {

// The helicopter looks along the slope frame turned a quarter round.
constexpr float kQuarterTurn = -1.5707964f;

void sayAction(const std::string& line)
{
    logOutput(LOG_PROGRESS, "%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

// busy_ records the transfer that is really running, while state_ and locked_ describe the screen.
// After Cancel the screen is idle and unlocked, but busy_ stays set until the result arrives, and
// this check refuses a second transfer until then.
bool ChallengeBrowser::refuseWhileBusy(const char* line) const
{
    if (busy_ == kIdle)
        return false;
    sayAction(line);
    return true;
}

void ChallengeBrowser::onRowClicked()
{
    if (locked_) {
        sayAction("Left Click Locked ");
        return;
    }
    if (!pMultiBrowserHUD_)
        return;
    const int row = pMultiBrowserHUD_->getListToolBox()->pListControl_->selectedIndex();
    // The row is remembered before the lookup, so even a click that finds no course replaces the
    // earlier one. reselectRestoreRow() relies on it after a reload.
    clickedRow_ = restoreRow_ = row;
    int code = 0;
    const CoursePtr course = selectedCourse(code);
    if (!course) {
        sayAction("Error : Course Selection is empty ");
        return;
    }
    std::string name, player;
    int id = 0;
    bool fromServer = false;
    // The fields are copied out inside readLocked() and used afterwards, so the control updates
    // and logging do not run inside it.
    readLocked(course, [&](Course& c) {
        name = c.course_name;
        player = c.best_playername;
        id = c.course_id;
        fromServer = c.isFromServer();
    });
    state_ = fromServer ? kServerSelected : kLocalSelected;
    evaluate();
    sayAction("TEMP course_name " + name);
    sayAction("TEMP course_id " + std::to_string(id));
    sayAction("TEMP best_playername " + player);
    sayAction("TEMP from_server_ " + std::to_string(fromServer ? 1 : 0));
}

void ChallengeBrowser::onListSelectionChanged(int index)
{
    sayAction("Selection Changed " + std::to_string(index));
}

void ChallengeBrowser::onListRightClicked()
{
    sayAction("Right Clicked ");
}

void ChallengeBrowser::onAction()
{
    if (locked_) {
        sayAction("LOCKED");
        return;
    }
    if (refuseWhileBusy("LOCKED"))
        return;
    int code = 0;
    const CoursePtr course = selectedCourse(code);
    NetClient* net = services_->netClient();
    if (!course || !net)
        return;
    // State and code have to agree: zero or above is a local course, below zero one from the
    // server. A mismatch starts nothing.
    if (state_ == kLocalSelected && code >= 0) {
        // Both values are set before the request starts, so its result finds the browser already
        // waiting for it.
        state_ = kUpdating;
        busy_ = kUpdating;
        evaluate();
        net->startUpdateFreeride(code);
    } else if (state_ == kServerSelected && code < 0) {
        std::string name;
        readLocked(course, [&name](Course& c) { name = c.course_name; });
        // The name becomes the downloaded file's name: one that is no plain file name is
        // refused before anything is fetched.
        if (!isSafeDataName(name)) {
            logOutput(LOG_WARNING, "Download refused: unusable challenge name \"%s\"\n", name.c_str());
            std::fflush(stdout);
            state_ = kIdle;
            evaluate();
            return;
        }
        // Kept for onDownloadFinished(), which needs it to load the file and to drop the server
        // entry.
        downloadName_ = name;
        state_ = kDownloading;
        busy_ = kDownloading;
        evaluate();
        // Server courses are coded as the complement of their index: 0 becomes -1 and 3 becomes
        // -4, and ~(-4) gives 3 again. A plain minus sign could not tell server course 0 from
        // local course 0.
        net->startDownloadCourse(~code);
    }
}

void ChallengeBrowser::onRefreshAll()
{
    if (locked_) {
        sayAction("Refresh Locked");
        return;
    }
    if (refuseWhileBusy("Refresh Locked"))
        return;
    NetClient* net = services_->netClient();
    // Without a net client nothing has been locked yet, so the browser stays usable.
    if (!net)
        return;
    state_ = kRefreshing;
    busy_ = kRefreshing;
    evaluate();
    net->startCheckCourses();
}

void ChallengeBrowser::onFlyTo()
{
    if (locked_) {
        sayAction(" LOCKED ");
        return;
    }
    int code = 0;
    const CoursePtr course = selectedCourse(code);
    if (!course)
        return;
    std::string name;
    bool hasStart = false;
    Point3D start;
    readLocked(course, [&](Course& c) {
        name = c.course_name;
        // Buoy 0 is the start. Its position is copied out here, because the course is not read
        // again after this block.
        hasStart = c.buoys.getNumBuoys() > 0;
        if (hasStart)
            Matrix4::getTranslation(c.getBuoyMatrix(0), start);
    });
    // A course without buoys has no start to fly to.
    if (!hasStart) {
        logOutput(LOG_PROGRESS, "Fly To: challenge \"%s\" has no start buoy\n", name.c_str());
        std::fflush(stdout);
        return;
    }
    Matrix4 frame;
    // The terrain is asked before anything is saved or popped, so a failure leaves the browser
    // open as it was.
    if (!services_->terrainSlopeFrame(start, frame)) {
        logOutput(LOG_PROGRESS, "Fly To: no terrain in the scene, challenge \"%s\" not selected\n", name.c_str());
        std::fflush(stdout);
        return;
    }
    services_->saveSetupRecord();
    services_->popState();
    Matrix4 turn;
    Matrix4::fromEuler(turn, 0.0f, kQuarterTurn, 0.0f);
    // The turn is multiplied on the right, so it applies within the slope's own frame. The angle
    // is minus half of pi, which is -90 degrees, and the heading is read only after it.
    frame *= turn;
    const float heading = getEulerOutof(frame, kEulerHeading);
    // The message carries the name, start point and heading instead of the course, so its receiver
    // does not depend on this browser's selection.
    queue_->post(new MsgSDP_DropPointSelected_Challenge(name, start, heading), false);
}

void ChallengeBrowser::onHistory()
{
    if (locked_ || state_ != kLocalSelected || !pChallengeInfoTable_)
        return;
    int code = 0;
    const CoursePtr course = selectedCourse(code);
    if (!course)
        return;
    // The browser goes inactive while the table covers it, and onInfoTableClosed() makes it idle
    // again. Results that arrive in between still clear busy_ but are otherwise dropped.
    state_ = kInactive;
    evaluate();
    pMultiBrowserHUD_->hide();
    // The table copies the highscores into its rows; a highscore sync replaces them meanwhile.
    readLocked(course, [this](Course& c) { pChallengeInfoTable_->fill(&c); });
    pChallengeInfoTable_->show();
}

void ChallengeBrowser::onDelete()
{
    if (locked_ || state_ != kLocalSelected)
        return;
    // An update may be reading this very course.
    if (refuseWhileBusy("Delete Locked"))
        return;
    int code = 0;
    const CoursePtr course = selectedCourse(code);
    CourseIO* courses = services_->courses();
    // A negative code belongs to a server course, which has no local files to delete.
    if (!course || code < 0 || !courses)
        return;
    // The list is rebuilt only after a successful delete; otherwise the row stays.
    if (courses->deleteCourseFiles(code))
        reload();
}

void ChallengeBrowser::onCancel()
{
    // Only the screen goes back to idle; no call to the net client is made here. busy_ is left set
    // on purpose, so that new transfers are refused until the result of this one comes in.
    if (state_ == kDownloading || state_ == kRefreshing || state_ == kUpdating) {
        state_ = kIdle;
        evaluate();
    }
}

void ChallengeBrowser::onBack()
{
    // While a state change is waiting, a second click must not pop another state.
    if (services_->hasPendingStateCommands())
        return;
    services_->popState();
}

// ---- results ----

void ChallengeBrowser::onMessage(GSMessage& message)
{
    // Taken once at the top, because the branches below change state_.
    const bool active = state_ != kInactive;
    if (message.is<MsgNET_NetProgress>()) {
        if (active)
            setProgress(static_cast<MsgNET_NetProgress&>(message).value_);
    } else if (message.is<MsgNET_NewCoursesOnline>()) {
        // Cleared before the check for an inactive browser; otherwise a refresh that ends while
        // the browser is hidden would block later transfers.
        if (busy_ == kRefreshing)
            busy_ = kIdle;
        if (!active)
            return;
        state_ = kIdle;
        evaluate();
        reload();
        CourseIO* courses = services_->courses();
        const int local = courses ? courses->getNumLocalCourses() : 0;
        const int server = courses ? courses->getNumServerCourses() : 0;
        // Written last, because evaluate() puts the offline notice on the same status line.
        setStatusText("My Ch. " + std::to_string(local) + " / Available Ch.:" + std::to_string(server));
    } else if (message.is<MsgNET_Notifier>()) {
        const int value = static_cast<MsgNET_Notifier&>(message).value_;
        // The result ends the action even when it is dropped below: a later action may start.
        if ((busy_ == kDownloading &&
             (value == MsgNET_Notifier::kDownloadFinished || value == MsgNET_Notifier::kDownloadFailed ||
              value == MsgNET_Notifier::kDownloadCancelled)) ||
            (busy_ == kUpdating &&
             (value == MsgNET_Notifier::kFreerideUpdateRefused || value == MsgNET_Notifier::kFreerideUpdateDone)))
            busy_ = kIdle;
        if (!active)
            return;
        switch (value) {
        case MsgNET_Notifier::kDownloadFinished:
            onDownloadFinished();
            break;
        case MsgNET_Notifier::kDownloadFailed:
            sayAction("Download Failed");
            state_ = kIdle;
            evaluate();
            break;
        case MsgNET_Notifier::kFreerideUpdateRefused:
            sayAction("UPDATE_FREERIDE_FAILED");
            state_ = kIdle;
            evaluate();
            reload();
            break;
        case MsgNET_Notifier::kFreerideUpdateDone:
            sayAction("UPDATE_FREERIDE_OK");
            state_ = kIdle;
            evaluate();
            // The reload rebuilds the rows, so the remembered row can only be selected again after
            // it.
            reload();
            reselectRestoreRow();
            break;
        // A cancelled download ends here: busy_ was cleared above, and state_ stays as it is.
        default:
            break;
        }
    }
}

void ChallengeBrowser::onDownloadFinished()
{
    state_ = kIdle;
    evaluate();
    CourseIO* courses = services_->courses();
    // Without a remembered name there is no file to load, and only the list is rebuilt.
    if (courses && !downloadName_.empty()) {
        // For a challenge named "Hill" this loads "Hill.qbc" as a local course. The server entry
        // of the same name is then removed, so that the challenge is not listed twice.
        const int index = courses->loadCourse(downloadName_ + ".qbc");
        courses->removeServerCourse(downloadName_);
        if (Course* course = courses->getCourse(index))
            course->loadTrack();
    }
    reload();
    reselectRestoreRow();
    // Cleared last, as the name is used twice above; an empty name makes a later stray notice skip
    // the loading.
    downloadName_.clear();
}
