/*
 * Keeps a course's bonuses as a list of records and places or removes their entities through
 * recordWorld(). A record is addressed by its index, while its entity is addressed by the name
 * built from that index and the course name. The placed flag links the two sides, so repeating an
 * add or a remove changes nothing.
 */
#include "data/BonusManager.h"

#include "data/RecordWorld.h"
#include "services/DataDirectory.h"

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
    // The casts drop the fraction toward zero: 12.9 is stored as 12 and -3.7 as -3.
    b.posx = static_cast<int>(x);
    b.posy = static_cast<int>(y);
    b.posz = static_cast<int>(z);
    b.entity_name = makeBonusName(makeIndexedName(static_cast<int>(bonuses_.size()), courseName_));
    b.placed = false;
    bonuses_.push_back(b);
    return true;
}

bool BonusManager::addBonus(Matrix4 transform)
{
    // Only the translation in elements 12 to 14 is used; rotation is dropped.
    return addBonusAt(transform[12], transform[13], transform[14]);
}

void BonusManager::addToWorld(int i)
{
    if (world_)
        createBonusEntity(i);
}

void BonusManager::removeFromWorld(int i)
{
    if (world_)
        removeBonusEntity(i);
}

void BonusManager::createBonusEntity(int i)
{
    BonusStruct& b = getBonus(i);
    const Point3D position(static_cast<float>(b.posx), static_cast<float>(b.posy), static_cast<float>(b.posz));
    if (b.entity_name.empty())
        b.entity_name = makeBonusName(makeIndexedName(i, courseName_));
    if (b.placed)
        return;
    recordWorld().placeBonus(world_, b.entity_name, position);
    b.placed = true;
}

void BonusManager::removeBonusEntity(int i)
{
    BonusStruct& b = getBonus(i);
    if (!b.placed)
        return;
    recordWorld().removeBonus(world_, b.entity_name);
    b.placed = false;
}
