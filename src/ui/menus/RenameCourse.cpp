#include "ui/menus/RenameCourse.h"

#include "core/GlobalMessageDatabase.h"
#include "data/CourseIO.h"

#include "frostgui/core/FrameWindow.h"

#include <cstdio>

namespace {

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string message(int id)
{
    GlobalMessageDatabase* texts = GlobalMessageDatabase::instance();
    return texts ? texts->getMessage(id) : std::string();
}

const char* const kSelectionError = "Error Selecting Course in Select Drop Point: TargetChallengeNumber == -1 ";

} // namespace

RenameCourse::RenameCourse(MessageQueue* queue) : queue_(queue)
{
    pNameDialog_ = std::make_unique<CourseNameDialog>();
    pNameDialog_->build(message(kCaptionText));
    pNameDialog_->nameConfirmed.connect(this, &RenameCourse::onNameEntered);
    pNameDialog_->cancelled.connect(this, &RenameCourse::onCancel);
    pNameDialog_->hide();

    pInvalidNames_ = std::make_unique<CourseListDialog>();
    CourseListDialog::Captions captions;
    captions.title = "Invalid Names";
    captions.ok = GlobalMessageDatabase::toAscii(message(kOkText));
    pInvalidNames_->build(400.0f, CourseListDialog::kCancelOnly, captions, {});
    if (Frost::FrameWindow* w = pInvalidNames_->window())
        w->setPosition(Frost::Vector2(425, 25));
    pInvalidNames_->cancelPressed.connect(this, &RenameCourse::hideInvalidNames);
    pInvalidNames_->hide();
    done_ = false;
}

RenameCourse::~RenameCourse()
{
    pInvalidNames_.reset();
    pNameDialog_.reset();
    say("~RenameCourse end");
}

bool RenameCourse::startByIndex(int courseIndex)
{
    done_ = false;
    CourseIO* courses = CourseIO::instance();
    Course* course = courses && courseIndex >= 0 ? courses->getCourse(courseIndex) : nullptr;
    if (!course) {
        say(kSelectionError);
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
    courseIndex_ = courses ? courses->findCourseIndex(name) : -1;
    if (courseIndex_ == -1) {
        courseName_.clear();
        say(kSelectionError);
        return false;
    }
    courseName_ = name;
    openDialog();
    return true;
}

void RenameCourse::openDialog()
{
    say(courseName_);
    pNameDialog_->setCaption(GlobalMessageDatabase::toUnicode("Rename Course " + courseName_));
    pNameDialog_->setPosition(kDialogX, kDialogY);
    pNameDialog_->show();
}

void RenameCourse::onNameEntered(const std::string& text)
{
    const std::string name = GlobalMessageDatabase::toAscii(text);
    CourseIO* courses = CourseIO::instance();
    // The index is checked again: the course may have been deleted while the dialog was open.
    const bool renamed = courses && courses->getCourse(courseIndex_) && !courses->existsCourse(name) &&
                         name != courseName_ && courses->renameCourse(courseIndex_, name);
    pNameDialog_->hide();
    nameChanged_ = renamed;
    if (renamed) {
        courseName_ = name;
        post(true);
    } else {
        post(false);
        say("RACENAMECONFLICTS");
    }
    done_ = true;
}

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
    if (queue_)
        queue_->post(new MsgRC_Done(success), false);
}
