/*
 * Forwards a rider's configuration reads and writes to an object that is looked up anew on each
 * call, so a replaced or vanished configuration is noticed at once. While the lookup yields
 * nothing, the getters return 0 and the setters do nothing.
 */
#include "rider/MeshRiderConfiguration.h"

#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"

#include <map>
#include <mutex>
#include <utility>

MeshRiderConfiguration::MeshRiderConfiguration(Lookup lookup) : lookup_(std::move(lookup)) {}

int MeshRiderConfiguration::getUnlocked(int category) const
{
    const auto c = lookup_();
    // The negative test must precede the cast, which would turn -1 into a huge index. A category
    // beyond the list reads as 0.
    if (!c || category < 0 || static_cast<size_t>(category) >= c->selected_items_.size())
        return 0;
    const int selected = c->GetSelected(category);
    // Boards are numbered from 1 here: selection 0 returns 1, while other categories return their
    // selection unchanged.
    return category == kCategoryBoard ? selected + 1 : selected;
}

void MeshRiderConfiguration::addFreestyleScore(int points)
{
    // Points added while there is no configuration are dropped, not kept for later.
    if (const auto c = lookup_())
        c->AddFreestyleScore(points);
}

int MeshRiderConfiguration::getTotalHeightMeters() const
{
    const auto c = lookup_();
    return c ? c->GetTotalHightmeters() : 0;
}

int MeshRiderConfiguration::getGlobalBonus() const
{
    const auto c = lookup_();
    return c ? c->GetGlobalBonus() : 0;
}

int MeshRiderConfiguration::getHelibaseRange() const
{
    const auto c = lookup_();
    return c ? c->GetHelibaseRange() : 0;
}

void MeshRiderConfiguration::setHelibaseRange(int range)
{
    if (const auto c = lookup_())
        c->SetHelibaseRange(range);
}

int MeshRiderConfiguration::getSongRange() const
{
    const auto c = lookup_();
    return c ? c->GetSongRange() : 0;
}

void MeshRiderConfiguration::setSongRange(int range)
{
    if (const auto c = lookup_())
        c->SetSongRange(range);
}

int MeshRiderConfiguration::getBoardRange() const
{
    const auto c = lookup_();
    return c ? c->GetBoardRange() : 0;
}

void MeshRiderConfiguration::setBoardRange(int range)
{
    if (const auto c = lookup_())
        c->SetBoardRange(range);
}
