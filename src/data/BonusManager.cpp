#include "data/BonusManager.h"

#include "data/DataDirectory.h"

void BonusManager::setCourseName(const std::string& name)
{
    courseName_ = name;
    for (std::size_t i = 0; i < bonuses_.size(); ++i)
        bonuses_[i].entity_name = makeBonusName(makeIndexedName(static_cast<int>(i), courseName_));
}

bool BonusManager::addBonusAt(float x, float y, float z)
{
    if (!world_)
        return false;
    BonusStruct b;
    b.posx = static_cast<int>(x);
    b.posy = static_cast<int>(y);
    b.posz = static_cast<int>(z);
    b.entity_name = makeBonusName(makeIndexedName(static_cast<int>(bonuses_.size()), courseName_));
    b.placed = false;
    bonuses_.push_back(b);
    return true;
}
