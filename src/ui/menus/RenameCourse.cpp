/*
 * Renames a course through a dialog and reports the outcome. A start method picks the course and
 * opens the dialog; confirming or cancelling then hides it, records the result in nameChanged_,
 * posts a MsgRC_Done message and sets done_. The object owns its dialogs, while the window manager
 * holds plain pointers to them between constructor and destructor.
 */
#include "ui/menus/RenameCourse.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

namespace {

void sayRename(const std::string& line)
{
    logOutput(LOG_PROGRESS, "%s\n", line.c_str());
    std::fflush(stdout);
}

// Yields an empty string when there is no database, so the dialogs can be built without one.
std::string renameMessage(int id)
{
    GlobalMessageDatabase* texts = GlobalMessageDatabase::instance();
    return texts ? texts->getMessage(id) : std::string();
}

// The invalid-names list: "Cancel" alone, 400 x 200 at (425, 25).
constexpr int kCancelOnly = 4;
constexpr float kInvalidNamesWidth = 400.0f, kInvalidNamesHeight = 200.0f, kInvalidNamesGap = 2.0f;
constexpr float kInvalidNamesX = 425.0f, kInvalidNamesY = 25.0f;

const char* const kSelectionError = "Error Selecting Course in Select Drop Point: TargetChallengeNumber == -1 ";

} // namespace

RenameCourse::RenameCourse(MessageQueue* queue) : queue_(queue)
{
    Frost::WindowManager* windows = Frost::WindowManager::instance();
    pNameDialog_ = std::make_unique<Frost::NewDialog>();
    pNameDialog_->setText(renameMessage(kCaptionText));
    // Both signals lead to the same handler, so either way of submitting the name has the same
    // effect.
    pNameDialog_->nameConfirmed.connect(this, &RenameCourse::onNameEntered);
    pNameDialog_->nameReturned.connect(this, &RenameCourse::onNameEntered);
    pNameDialog_->cancelled.connect(this, &RenameCourse::onCancel);
    windows->addWindow(pNameDialog_.get());

    pConflictDialog_ = std::make_unique<Frost::MsgNewDialog>();
    pConflictDialog_->setText(GlobalMessageDatabase::toUnicode("Race Names Conflict"));
    pConflictDialog_->showNamesClicked.connect(this, &RenameCourse::showInvalidNames);
    pConflictDialog_->newNameClicked.connect(this, &RenameCourse::ignore);
    pConflictDialog_->cancelClicked.connect(this, &RenameCourse::ignore);
    pConflictDialog_->overwriteClicked.connect(this, &RenameCourse::ignore);
    windows->addWindow(pConflictDialog_.get());

    pInvalidNames_ = std::make_unique<Frost::MasterListBox>();
    pInvalidNames_->setDimensions(kInvalidNamesWidth, kInvalidNamesHeight, kInvalidNamesGap);
    pInvalidNames_->build(kCancelOnly, 0);
    pInvalidNames_->setPosition(Frost::Vector2(kInvalidNamesX, kInvalidNamesY));
    pInvalidNames_->setCaptions(GlobalMessageDatabase::toUnicode("Invalid Names"), renameMessage(kOkText), "", "");
    pInvalidNames_->cancelClicked.connect(this, &RenameCourse::hideInvalidNames);
    windows->addWindow(pInvalidNames_.get());
    // The dialogs build hidden.
    done_ = false;
}

RenameCourse::~RenameCourse()
{
    Frost::WindowManager* windows = Frost::WindowManager::instance();
    // The windows leave the manager before they are destroyed, so it is never left with pointers
    // to deleted dialogs. The casts give the list's three elements one common type, which the loop
    // needs.
    for (Frost::Window* w :
         {static_cast<Frost::Window*>(pInvalidNames_.get()), static_cast<Frost::Window*>(pConflictDialog_.get()),
          static_cast<Frost::Window*>(pNameDialog_.get())})
        windows->removeWindow(w);
    pInvalidNames_.reset();
    pConflictDialog_.reset();
    pNameDialog_.reset();
    sayRename("~RenameCourse end");
}

// On false no dialog opens, no message is posted and done_ stays false, so the caller has to check
// the result instead of waiting for an answer. A negative index is turned away before the lookup.
bool RenameCourse::startByIndex(int courseIndex)
{
    done_ = false;
    CourseIO* courses = CourseIO::instance();
    Course* course = courses && courseIndex >= 0 ? courses->getCourse(courseIndex) : nullptr;
    if (!course) {
        sayRename(kSelectionError);
        return false;
    }
    courseName_ = course->course_name;
    courseIndex_ = courseIndex;
    openDialog();
    return true;
}

bool RenameCourse::startByName(const std::string& name)
{
    done_ = false;
    CourseIO* courses = CourseIO::instance();
    // -1 stands for a missing course list as well as for an unknown name, so one check covers
    // both.
    courseIndex_ = courses ? courses->findCourseIndex(name) : -1;
    if (courseIndex_ == -1) {
        courseName_.clear();
        sayRename(kSelectionError);
        return false;
    }
    courseName_ = name;
    openDialog();
    return true;
}

void RenameCourse::openDialog()
{
    sayRename(courseName_);
    pNameDialog_->setText(GlobalMessageDatabase::toUnicode("Rename Course " + courseName_));
    pNameDialog_->setPosition(Frost::Vector2(kDialogX, kDialogY));
    pNameDialog_->show();
}

void RenameCourse::onNameEntered(std::string text)
{
    // The dialog's text is converted back to plain characters, the form in which course names are
    // compared and stored.
    const std::string name = GlobalMessageDatabase::toAscii(text);
    CourseIO* courses = CourseIO::instance();
    // The index is checked again: the course may have been deleted while the dialog was open.
    const bool renamed = courses && courses->getCourse(courseIndex_) && !courses->existsCourse(name) &&
                         name != courseName_ && courses->renameCourse(courseIndex_, name);
    // The tests above run left to right and stop at the first failure, so renameCourse() is
    // reached only with an existing course and a new, unused name. Confirming "Alpha" unchanged
    // for the course "Alpha" therefore renames nothing and posts a failure.
    pNameDialog_->hide();
    nameChanged_ = renamed;
    if (renamed) {
        // Updated before posting, so courseName_ already matches the renamed course when the
        // message goes out.
        courseName_ = name;
        post(true);
    } else {
        post(false);
        sayRename("RACENAMECONFLICTS");
    }
    done_ = true;
}

// Reports a cancelled dialog as a failure, the same message a refused name gives; the course
// itself is left alone.
void RenameCourse::onCancel()
{
    post(false);
    pNameDialog_->hide();
    nameChanged_ = false;
    done_ = true;
}

void RenameCourse::showInvalidNames()
{
    pInvalidNames_->show();
}

void RenameCourse::hideInvalidNames()
{
    pInvalidNames_->hide();
}

void RenameCourse::post(bool success)
{
    // Without a queue the outcome can still be read from done_ and nameChanged_.
    if (queue_)
        queue_->post(new MsgRC_Done(success), false);
}
