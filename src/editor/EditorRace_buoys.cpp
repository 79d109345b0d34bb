// The race editor's placement and buoy editing: the tool modes, appending buoys and bonuses, and
// moving, turning, keeping, reverting and deleting a selected buoy.
#include "editor/RaceEditor.h"

#include "utils/Log.h"

#include "data/CourseIO.h"
#include "editor/EditorMessages.h"
#include "services/DataDirectory.h"
#include "world/WorldEntities.h"

#include <cstdio>

namespace {

// Axes of RaceEditorServices::placeOnTerrain.
constexpr int kAxisX = 0;
constexpr int kAxisZ = 2;

BuoyEntityControl* control(AbstractEntity* buoy)
{
    return dynamic_cast<BuoyEntityControl*>(buoy);
}

} // namespace

void RaceEditor::setDropMode(bool on)
{
    services_->setBuoyDropMode(on && hasRace() && addBuoyArmed_);
}

void RaceEditor::setSelectMode(bool on)
{
    services_->setBuoySelectMode(on && hasRace());
}

bool RaceEditor::canInsertBuoy(const Matrix4& transform)
{
    CourseIO* courses = CourseIO::instance();
    if (!courses || !courses->getCourse(currentRace_))
        return false;
    return courses->canAddBuoy(currentRace_, transform);
}

bool RaceEditor::insertBuoy(const Matrix4& transform)
{
    CourseIO* courses = CourseIO::instance();
    const Course* course = courses ? courses->getCourse(currentRace_) : nullptr;
    // A course file holds at most the course's buoys: one more would make it unreadable.
    if (!course || course->buoys.getNumBuoys() >= course->getMaxBuoys())
        return false;
    // A new buoy stands unturned; its heading is set in the buoy window.
    if (!courses->addBuoy(currentRace_, transform, 0.0f))
        return false;
    std::string name;
    int buoys = 0;
    courses->getCourseSummary(currentRace_, name, buoys);
    if (raceWindow_)
        raceWindow_->setBuoyCount(name, buoys);
    logOutput(LOG_PROGRESS, "Race editor: buoy %d placed\n", buoys);
    std::fflush(stdout);
    // Every press of Add Buoy places exactly one buoy.
    addBuoyArmed_ = false;
    services_->setBuoyDropMode(false);
    services_->setBuoySelectMode(true);
    return true;
}

bool RaceEditor::placeBonus(const Matrix4& transform)
{
    services_->setBonusDropMode(false);
    CourseIO* courses = CourseIO::instance();
    if (!courses || !courses->getCourse(currentRace_))
        return false;
    return courses->addBonus(currentRace_, transform);
}

void RaceEditor::selectBuoy(const std::string& courseName, int buoyIndex)
{
    CourseIO* courses = CourseIO::instance();
    Matrix4 matrix;
    // A race that is not a local course (or a buoy it does not have) has no matrix: the buoy
    // window opens at the origin, and the rest of the editing skips the library.
    const Course* course = courses ? courses->findCourse(courseName) : nullptr;
    if (course && buoyIndex >= 0 && buoyIndex < course->buoys.getNumBuoys())
        matrix = courses->getBuoyMatrixByName(courseName, buoyIndex);
    if (raceWindow_) {
        raceWindow_->setBuoyPosition(static_cast<int>(matrix[12]), static_cast<int>(matrix[13]),
                                     static_cast<int>(matrix[14]));
        raceWindow_->showBuoy(courseName, buoyIndex);
    }
    if (AbstractEntity* buoy = services_->findBuoy(makeBuoyName(makeIndexedName(buoyIndex, courseName))))
        buoyTransform_ = buoy->getWorldMatrix();
}

void RaceEditor::moveBuoy(int axis, int value, const std::string& entityName)
{
    AbstractEntity* buoy = services_->findBuoy(entityName);
    BuoyEntityControl* buoyControl = control(buoy);
    if (!buoyControl)
        return;
    services_->placeOnTerrain(*buoy, axis, static_cast<float>(value));
    buoyControl->setHeading(static_cast<float>(buoyHeading_));
    buoyControl->updatePose();
    buoyControl->buildTrack(false);
}

void RaceEditor::setBuoyX(int x, const std::string& entityName)
{
    moveBuoy(kAxisX, x, entityName);
}

void RaceEditor::setBuoyZ(int z, const std::string& entityName)
{
    moveBuoy(kAxisZ, z, entityName);
}

void RaceEditor::setBuoyHeading(int heading, const std::string& entityName)
{
    BuoyEntityControl* buoyControl = control(services_->findBuoy(entityName));
    if (!buoyControl)
        return;
    buoyControl->setHeading(static_cast<float>(heading));
    buoyControl->updatePose();
    buoyControl->buildTrack(false);
    buoyHeading_ = heading;
}

void RaceEditor::endBuoyEditing(const std::string& courseName)
{
    CourseIO* courses = CourseIO::instance();
    const int index = courses ? courses->findCourseIndex(courseName) : -1;
    if (index >= 0)
        courses->linkCourseBuoys(index);
    // The zoom sub-state flies back when this arrives, whatever happened to the buoy.
    services_->post(new MsgEBS_LeaveBuoyManager(true));
    services_->setBuoySelectMode(hasRace());
}

void RaceEditor::acceptBuoy(const std::string&, const std::string& courseName, int)
{
    endBuoyEditing(courseName);
}

void RaceEditor::revertBuoy(const std::string& entityName, const std::string& courseName, int)
{
    AbstractEntity* buoy = services_->findBuoy(entityName);
    if (BuoyEntityControl* buoyControl = control(buoy)) {
        Matrix4 rotation = buoyTransform_;
        const Point3D position(rotation[12], rotation[13], rotation[14]);
        rotation[12] = rotation[13] = rotation[14] = 0.0f;
        buoy->setRotation(rotation);
        buoy->setPosition(position);
        buoyControl->updatePose();
    }
    endBuoyEditing(courseName);
}

void RaceEditor::deleteBuoy(const std::string&, const std::string& courseName, int buoyIndex)
{
    CourseIO* courses = CourseIO::instance();
    const int index = courses ? courses->findCourseIndex(courseName) : -1;
    const Course* course = courses ? courses->getCourse(index) : nullptr;
    if (course && buoyIndex >= 0 && buoyIndex < course->buoys.getNumBuoys())
        courses->removeBuoy(index, buoyIndex);
    if (courses && hasRace() && courses->getCourse(currentRace_) && raceWindow_) {
        std::string name;
        int buoys = 0;
        courses->getCourseSummary(currentRace_, name, buoys);
        raceWindow_->setBuoyCount(name, buoys);
    }
    services_->post(new MsgEBS_LeaveBuoyManager(true));
    services_->setBuoySelectMode(hasRace());
}
