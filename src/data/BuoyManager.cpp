#include "data/BuoyManager.h"

#include "data/DataDirectory.h"

BuoyManager::BuoyManager() = default;

BuoyManager::~BuoyManager()
{
    world_ = nullptr;
    if (labelCreated_ && label_)
        label_->removeFromWindowManager();
}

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
    b.not_placed = true;
    buoys_.push_back(b);
    ++buoyCount_;
    return true;
}

void BuoyManager::eraseBuoy(int i)
{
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
    labelCreated_ = true;
}

void BuoyManager::setLabelText(const std::string& text)
{
    labelText_ = text;
    if (label_)
        label_->setLabel(labelText_);
}
