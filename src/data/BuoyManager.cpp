/*
 * Manages the buoys of a course: an indexed list of records, their entities reached by name
 * through recordWorld(), and one label window showing the course text. Records can be added and
 * edited without a world; placing and removing do nothing until world_ is set. Buoy 0 is special,
 * as the HUD entity that carries the label is placed and removed with it. When a buoy has been
 * moved in the scene, readBuoyFromEntity copies its pose back into the record.
 */
#include "data/BuoyManager.h"

#include "utils/Log.h"

#include "data/RecordWorld.h"
#include "services/DataDirectory.h"

#include <cstdio>

BuoyManager::BuoyManager() = default;

BuoyManager::~BuoyManager()
{
    world_ = nullptr;
    // Only the label is taken down here; buoy entities still in the world are not removed.
    if (labelCreated_ && label_)
        label_->removeFromWindowManager();
}

// The label and its created flag are left out, so a copy does not take over the window of the
// manager it came from.
BuoyManager::BuoyManager(const BuoyManager& other)
    : buoys_(other.buoys_), courseName_(other.courseName_), buoyCount_(other.buoyCount_), labelText_(other.labelText_),
      world_(other.world_)
{
}

BuoyManager& BuoyManager::operator=(const BuoyManager& other)
{
    if (this != &other) {
        buoys_ = other.buoys_;
        courseName_ = other.courseName_;
        buoyCount_ = other.buoyCount_;
        labelText_ = other.labelText_;
        world_ = other.world_;
    }
    return *this;
}

void BuoyManager::setCourseName(const std::string& name)
{
    courseName_ = name;
    // Names follow the position in the list, so all of them are rebuilt from index and course
    // name.
    for (std::size_t i = 0; i < buoys_.size(); ++i)
        buoys_[i].entity_name = makeBuoyName(makeIndexedName(static_cast<int>(i), courseName_));
}

bool BuoyManager::addBuoyAt(float x, float y, float z, float heading)
{
    BuoyStruct b;
    b.posx = x;
    b.posy = y;
    b.posz = z;
    b.heading = heading;
    b.entity_name = makeBuoyName(makeIndexedName(static_cast<int>(buoys_.size()), courseName_));
    // The flag is inverted: true means the record has no entity yet.
    b.not_placed = true;
    buoys_.push_back(b);
    ++buoyCount_;
    return true;
}

void BuoyManager::eraseBuoy(int i)
{
    // A negative i turns into a huge unsigned value, so at() throws for it as it does for an index
    // past the end, before erase could use a bad iterator.
    buoys_.at(static_cast<std::size_t>(i)); // range check
    buoys_.erase(buoys_.begin() + i);
}

void BuoyManager::createLabelWindow(int challengeCategory)
{
    if (labelCreated_)
        return;
    label_ = makeCourseLabel();
    if (!label_)
        return; // no HUD yet (tools, tests): the course simply has no label
    label_->setCategory(challengeCategory, 200, 25);
    label_->setSize(200, 25);
    label_->setLabel("Course Name");
    label_->addToWindowManager();
    // Set only once a label really exists, so a call made before there is a HUD can be repeated
    // later.
    labelCreated_ = true;
}

void BuoyManager::setLabelText(const std::string& text)
{
    // The text is kept even without a label; placing buoy 0 applies it then.
    labelText_ = text;
    if (label_)
        label_->setLabel(labelText_);
}

bool BuoyManager::addBuoy(Matrix4 transform, float heading)
{
    return addBuoyAt(transform[12], transform[13], transform[14], heading);
}

void BuoyManager::removeBuoy(int i)
{
    getBuoy(i); // range check first
    // The entity has to go first, because removing it needs the name and flag held in the record
    // that is erased next.
    removeFromWorld(i);
    eraseBuoy(i);
}

void BuoyManager::addToWorld(int i)
{
    if (world_)
        createBuoyEntity(i);
}

void BuoyManager::removeFromWorld(int i)
{
    if (world_)
        removeBuoyEntity(i);
}

void BuoyManager::createBuoyEntity(int i)
{
    BuoyStruct& b = getBuoy(i);
    const std::string hudName = b.entity_name + "_hud";
    const std::string index = std::to_string(i);
    if (!b.not_placed)
        return;
    const Point3D position(b.posx, b.posy, b.posz);
    // Course name and index joined by a semicolon: course "Bay" and index 3 give "Bay;3".
    const std::string init = courseName_ + ";" + index;
    RecordWorld& world = recordWorld();
    world.placeBuoy(world_, b.entity_name, init, position, b.heading);
    // The index test comes first, so no other buoy asks for a HUD, and the label is touched only
    // when placeBuoyHud returns true.
    if (i == 0 && world.placeBuoyHud(world_, hudName, position, label_.get())) {
        label_->setLabel(labelText_);
        label_->show();
    }
    b.not_placed = false;
}

void BuoyManager::removeBuoyEntity(int i)
{
    BuoyStruct& b = getBuoy(i);
    const std::string hudName = b.entity_name + "_hud";
    if (b.not_placed)
        return;
    RecordWorld& world = recordWorld();
    world.removeBuoy(world_, b.entity_name);
    if (i == 0)
        world.removeBuoyHud(world_, hudName, label_.get());
    b.not_placed = true;
}

void BuoyManager::readBuoyFromEntity(int i)
{
    BuoyStruct& b = getBuoy(i);
    float heading = 0.0f;
    Matrix4 t;
    // Without a readable buoy entity the record keeps its stored pose.
    if (!recordWorld().readBuoy(b.entity_name, heading, t))
        return;
    b.heading = heading;
    b.posx = t[12];
    b.posy = t[13];
    b.posz = t[14];
}

Matrix4 BuoyManager::getBuoyMatrix(int i) const
{
    const BuoyStruct& b = getBuoy(i);
    Matrix4 m;
    // A placed buoy answers with the matrix of its entity, which may have moved since the record
    // was written; otherwise the stored position is used.
    if (!b.not_placed && recordWorld().buoyTranslation(b.entity_name, m))
        return m;
    // Starts again from a default matrix, so nothing a failed lookup may have left in m is
    // returned.
    m = Matrix4();
    m[12] = b.posx;
    m[13] = b.posy;
    m[14] = b.posz;
    return m;
}

void BuoyManager::switchBeam(int i, bool on, float red, float green, float blue, float alpha)
{
    const BuoyStruct& b = getBuoy(i);
    RecordWorld& world = recordWorld();
    if (!world.isBuoy(b.entity_name) || b.not_placed) {
        logOutput(LOG_ERROR, "Try to switch beam onoff failed%d %s\n", on ? 1 : 0, b.entity_name.c_str());
        return;
    }
    logOutput(LOG_DEBUG, "Try to switch beam onoff %d %s\n", on ? 1 : 0, b.entity_name.c_str());
    world.switchBeam(b.entity_name, on, red, green, blue, alpha);
}

void BuoyManager::buildTrack(int i)
{
    // A track needs at least two buoys.
    if (buoys_.size() < 2)
        return;
    logOutput(LOG_DEBUG, " BuoyManager::buildTrack \n");
    if (i < 0)
        return;
    recordWorld().buildBuoyTrack(getBuoyName(i));
}

void BuoyManager::enableHud(bool on)
{
    if (buoys_.empty()) {
        logOutput(LOG_PROGRESS, "BAD BUOY\n");
        return;
    }
    // A HUD that cannot be switched is only logged, and the label below is still shown or hidden.
    if (!recordWorld().setHudActive(getHudName(0), on))
        logOutput(LOG_PROGRESS, "BAD BUOY pHud->enableHudUpdate(onoff); != 0\n");
    if (!label_) {
        logOutput(LOG_PROGRESS, "BAD BUOY p_buoyinfo_msg_hud_ != 0\n");
        return;
    }
    if (on)
        label_->show();
    else
        label_->hide();
}
