#pragma once
// One detail noise of a terrain set (a Perlin and ridged-multifractal bump stamped onto the
// height field at a chosen place), and the editor's library of named detail-noise types.

#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>

#include <map>
#include <string>

struct DetailNoiseStruct {
    // Prints "START CREATE NEW DETAIL NOISE STRUCT" / "END CREATE NEW DETAIL NOISE STRUCT"
    // around setting the defaults.
    DetailNoiseStruct();

    // 22 lines on standard output, " DETAIL NOISE STRUCT: <field> " and the value each, in record
    // order (the changed flag is not printed); flushed after every line.
    void dump() const;

    float detail_noise_id; // index in its terrain set's list, as a float
    float posx, posy, posz;
    float octaves, amplitude, persistance, basefrequ;
    float offsetx, offsety;
    float bottom_radius, top_radius;
    float scale;
    float fractype;
    float H, lacunarity, foctaves, offset, threshold, gain, fscale;
    float smooth;
    // Not archived: set while the noise still has to be stamped onto the height field. A noise
    // read from a file comes from the constructor, so it is stamped again.
    int apply_pending;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& detail_noise_id& posx& posy& posz& octaves& amplitude& persistance& basefrequ& offsetx& offsety&
            bottom_radius& top_radius& scale& fractype& H& lacunarity& foctaves& offset& threshold& gain& fscale&
                smooth;
    }
};

// The editor's detail-noise type library: types by name, in name order.
struct ObjectStruct {
    std::map<std::string, DetailNoiseStruct> types;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/) { ar& types; }
};

// Most types a library file may hold.
constexpr std::size_t kMaxDetailNoiseTypes = 1024;

// The editor's library file.
extern const char* const kDetailNoiseTypesFile; // "./userdata/DetailNoiseTypes"

// Writes the library to path (temporary file, then rename). False on any failure.
bool writeDetailNoiseTypes(const std::string& path, const ObjectStruct& library);
// Reads path into library. False (library untouched) when the file is missing, damaged,
// oversized, or holds too many types or an over-long name.
bool readDetailNoiseTypes(const std::string& path, ObjectStruct& library);
