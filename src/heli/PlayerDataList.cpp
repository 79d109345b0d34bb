/*
 * Keeps a list of per-rider records with picked assets and five plain values, looked up by rider
 * name. Names need not be unique: create always appends, reads go to the newest record of the
 * name, while writes, remove and dump cover every record that bears it. Reads for an unknown rider
 * give a neutral answer and writes do nothing, but a bad asset type or position for a known rider
 * throws std::out_of_range.
 */
#include "heli/PlayerDataList.h"

#include "utils/Log.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The pick list of the type; the standard out-of-range error for a type outside 0..11.
template <class Record> auto& picksOf(Record& record, int assetType)
{
    if (assetType < 0 || assetType >= PlayerDataRecord::kAssetTypes)
        throw std::out_of_range("invalid vector<T> subscript");
    return record.picks[static_cast<size_t>(assetType)];
}

} // namespace

// An earlier record of the same rider stays in the list but is hidden from the getters, so the
// pick count starts again at 0.
void PlayerDataList::create(const std::string& riderName, int value3, int value5)
{
    PlayerDataRecord record;
    record.riderName = riderName;
    record.value3 = value3;
    record.value5 = value5;
    records_.push_back(record);
    logMessage(LOG_PROGRESS, "PLAYERDATA created for Rider: %s", riderName.c_str());
}

void PlayerDataList::remove(const std::string& riderName)
{
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [&](const PlayerDataRecord& r) { return r.riderName == riderName; }),
                   records_.end());
}

// With two records of one rider, the second created after asset 7 was picked, picking 9 leaves {7,
// 9} in the first and {9} in the second; getPickCount then gives 1. An unknown rider changes
// nothing, and the type is not checked in that case.
void PlayerDataList::pickAsset(const std::string& riderName, int assetType, int assetId)
{
    for (PlayerDataRecord& r : records_)
        if (r.riderName == riderName)
            picksOf(r, assetType); // checks every record before any changes
    for (PlayerDataRecord& r : records_)
        if (r.riderName == riderName)
            picksOf(r, assetType).push_back(assetId);
}

// Searches from the back so that the newest record wins. The pointer leads into records_, so do
// not keep it across create or remove.
const PlayerDataRecord* PlayerDataList::last(const std::string& riderName) const
{
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (it->riderName == riderName)
            return &*it;
    return nullptr;
}

int PlayerDataList::getPickCount(const std::string& riderName, int assetType) const
{
    const PlayerDataRecord* r = last(riderName);
    return r ? static_cast<int>(picksOf(*r, assetType).size()) : 0;
}

// kNoAsset stands only for an unknown rider; a position outside the list throws instead.
int PlayerDataList::getPickedAsset(const std::string& riderName, int assetType, int position) const
{
    const PlayerDataRecord* r = last(riderName);
    if (!r)
        return kNoAsset;
    const std::vector<int>& picks = picksOf(*r, assetType);
    if (position < 0 || static_cast<size_t>(position) >= picks.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return picks[static_cast<size_t>(position)];
}

// The member pointer lets one lookup serve all five getters. A result of 0 can mean an unknown
// rider as well as a stored 0.
int PlayerDataList::value(const std::string& riderName, int PlayerDataRecord::*field) const
{
    const PlayerDataRecord* r = last(riderName);
    return r ? r->*field : 0;
}

void PlayerDataList::setValue(const std::string& riderName, int PlayerDataRecord::*field, int v)
{
    for (PlayerDataRecord& r : records_)
        if (r.riderName == riderName)
            r.*field = v;
}

int PlayerDataList::getValue1(const std::string& n) const
{
    return value(n, &PlayerDataRecord::value1);
}
int PlayerDataList::getValue2(const std::string& n) const
{
    return value(n, &PlayerDataRecord::value2);
}
int PlayerDataList::getValue3(const std::string& n) const
{
    return value(n, &PlayerDataRecord::value3);
}
int PlayerDataList::getValue4(const std::string& n) const
{
    return value(n, &PlayerDataRecord::value4);
}
int PlayerDataList::getValue5(const std::string& n) const
{
    return value(n, &PlayerDataRecord::value5);
}
void PlayerDataList::setValue1(const std::string& n, int v)
{
    setValue(n, &PlayerDataRecord::value1, v);
}
void PlayerDataList::setValue2(const std::string& n, int v)
{
    setValue(n, &PlayerDataRecord::value2, v);
}
void PlayerDataList::setValue3(const std::string& n, int v)
{
    setValue(n, &PlayerDataRecord::value3, v);
}
void PlayerDataList::setValue4(const std::string& n, int v)
{
    setValue(n, &PlayerDataRecord::value4, v);
}
void PlayerDataList::setValue5(const std::string& n, int v)
{
    setValue(n, &PlayerDataRecord::value5, v);
}

// Prints the records of the rider from oldest to newest, including those the getters no longer
// reach; the rider number is the index in records_.
void PlayerDataList::dump(const std::string& riderName) const
{
    for (size_t i = 0; i < records_.size(); ++i) {
        const PlayerDataRecord& r = records_[i];
        if (r.riderName != riderName)
            continue;
        for (int t = 0; t < PlayerDataRecord::kAssetTypes; ++t)
            for (size_t p = 0; p < r.picks[static_cast<size_t>(t)].size(); ++p)
                logMessage(LOG_PROGRESS,
                           "PLAYERDATA rider# %d (aka %s) found asssettype %d picked assetID %d at pos %d",
                           static_cast<int>(i), r.riderName.c_str(), t, r.picks[static_cast<size_t>(t)][p],
                           static_cast<int>(p));
    }
}
