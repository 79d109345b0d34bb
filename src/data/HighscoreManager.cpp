/*
 * Keeps a bounded highscore list in order, either by most points or by shortest time. The list
 * carries no note of its order, so each insert into it must pass the same byPoints.
 */
#include "data/HighscoreManager.h"

#include "utils/Log.h"

#include <cstdio>

void HighscoreStruct::print() const
{
    logOutput(LOG_DEBUG, " userid %s millisec %d points %d\n", userid.c_str(), millisec, points);
}

int HighscoreManager::insert(const std::string& userid, int millisec, int points, int /*ignored*/, bool byPoints)
{
    if (millisec < 0 || points < 0 || (millisec == 0 && points == 0))
        return -1;
    int index = 0;
    for (auto it = entries.begin(); it != entries.end(); ++it, ++index) {
        // A tie puts the newcomer first: with 90 and 70 in the list, another 70 goes in at index
        // 1. The index counts from 0, whereas getPlace counts from 1.
        const bool goesBefore = byPoints ? it->points <= points : it->millisec >= millisec;
        if (goesBefore) {
            entries.insert(it, HighscoreStruct(userid, millisec, points));
            if (static_cast<int>(entries.size()) > maxEntries)
                entries.pop_back();
            return index;
        }
    }
    if (static_cast<int>(entries.size()) >= maxEntries)
        return -1;
    entries.emplace_back(userid, millisec, points);
    return index;
}

int HighscoreManager::getPlace(const std::string& userid) const
{
    int place = 1;
    for (const HighscoreStruct& e : entries) {
        if (e.userid == userid)
            return place < maxEntries ? place : -1;
        ++place;
    }
    return -1;
}

void HighscoreManager::print() const
{
    for (const HighscoreStruct& e : entries)
        e.print();
}
