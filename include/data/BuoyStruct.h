#pragma once
// One buoy (gate) of a course, as stored in the course file.

#include <boost/serialization/string.hpp>

#include <string>

struct BuoyStruct {
    float heading = 0.0f; // hundredths of pi: turned about the vertical by heading * pi / 100
    float posx = 0.0f;
    float posy = 0.0f; // height
    float posz = 0.0f;
    std::string entity_name; // "buoy" + course name + index
    // Not archived: true while the buoy has no entity in the world.
    bool not_placed = true;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& heading& posx& posy& posz& entity_name;
    }
};

// One bonus of a course; only the position is stored in the course file.
struct BonusStruct {
    int posx = 0; // whole world units
    int posy = 0;
    int posz = 0;
    // Not archived.
    int bonus_id = 0;
    bool placed = false;     // true while the bonus has an entity in the world
    std::string entity_name; // "bonus" + course name + index, rebuilt from the course name

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/) { ar& posx& posy& posz; }
};
