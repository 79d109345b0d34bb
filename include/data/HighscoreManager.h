#pragma once
// The highscore list of one course: best first, by time or by points (the course type decides
// which), at most 100 entries. Archived with the course file as its list of entries.

// list.hpp of Boost 1.74 uses library_version_type without including it.
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/string.hpp>

#include <list>
#include <string>

struct HighscoreStruct {
    int millisec = 0;
    int points = 0;
    std::string userid = "DefaultPlayer";

    HighscoreStruct() = default;
    HighscoreStruct(std::string user, int ms, int pts) : millisec(ms), points(pts), userid(std::move(user)) {}

    // " userid <userid> millisec <ms> points <points>" and a line end, to standard output.
    void print() const;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& millisec& points& userid;
    }
};

class HighscoreManager {
  public:
    using List = std::list<HighscoreStruct>;

    HighscoreManager() = default;

    // Inserts a copy of the entry and returns its 0-based index, or -1 when refused: negative
    // values, both values 0, or worse than all of a full list. Equal results rank the newer
    // entry first. `ignored` is the course's buoy count, which the list does not use.
    int insert(const std::string& userid, int millisec, int points, int ignored, bool byPoints);
    // 1-based place of the first entry of userid (exact); -1 when absent or at place 100+.
    int getPlace(const std::string& userid) const;
    void clear() { entries.clear(); }
    void popFront()
    {
        if (!entries.empty())
            entries.pop_front();
    }
    int getMaxEntries() const { return maxEntries; }
    int getCount() const { return static_cast<int>(entries.size()); }
    void print() const;

    List::const_iterator begin() const { return entries.begin(); }
    List::const_iterator end() const { return entries.end(); }
    const List& getEntries() const { return entries; }

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/) { ar& entries; }

  private:
    List entries;
    int maxEntries = 100;
};
