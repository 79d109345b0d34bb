#pragma once
// The terrain set: the parameter record from which the terrain of a world is generated, and
// its file data directory + terrain_name + ".qbt".

#include "data/DetailNoiseStruct.h"

#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <string>
#include <vector>

struct FilterStruct {
    int filter_size = 1;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float radius = 0.0f;
    bool enabled = true;

    // "FilterStruct Dump Start", one "label value" line per member, "FilterStruct Dump End".
    void dump() const;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& filter_size& offset_x& offset_y& radius& enabled;
    }
};

struct ErosionStruct {
    float sediment_saturation = 2.8f;
    float soil_transport = 5.0f;
    int erosion_path_length = 100;
    int num_passes = 10;
    bool enabled = true;

    void dump() const;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& sediment_saturation& soil_transport& erosion_path_length& num_passes& enabled;
    }
};

struct MeshStruct {
    float octaves = 0.1f;
    float amplitude = 0.1f;
    float persistance = 0.1f;
    float basefrequ = 0.1f;
    float snow = 0.1f;
    float ice = 0.1f;
    float rock = 0.1f;

    void dump() const;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& octaves& amplitude& persistance& basefrequ& snow& ice& rock;
    }
};

struct FractalStruct {
    FractalStruct();

    int fractype;
    double H;          // fractal increment
    double lacunarity; // gap between successive frequencies
    double octaves;    // number of frequencies
    double offset;     // ridge offset
    double threshold;
    double gain;
    double fractal_scale;
    bool enabled; // false skips the fractal contour pass
    float offset_x, offset_y, offset_z;
    float terrain_scale; // horizontal scale of the contour
    float height_scale;  // vertical scale of the contour
    float heightfield_fade_start;
    float heightfield_fade_end;
    float heightfield_raise_start;
    float heightfield_raise_end;
    float heightfield_raise_factor;

    void dump() const;

    // Files put the two scales before the three offsets, unlike the declaration.
    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& fractype& H& lacunarity& octaves& offset& threshold& gain& fractal_scale& enabled& terrain_scale&
            height_scale& offset_x& offset_y& offset_z& heightfield_fade_start& heightfield_fade_end&
                heightfield_raise_start& heightfield_raise_end& heightfield_raise_factor;
    }
};

struct TerrainStruct {
    TerrainStruct();

    int terrain_identifier = 0;
    std::string terrain_name = "TUVALU";
    FilterStruct filter;
    ErosionStruct erosion;
    MeshStruct mesh;
    FractalStruct fractal;
    std::vector<DetailNoiseStruct> detail_noises; // in the order they are applied
    // Not archived: the noise the editor's detail-noise window shows and edits.
    DetailNoiseStruct edit_noise;

    // Writes the record to DataDirectory::makeTerrainFileName(terrain_name). False on failure,
    // and when terrain_name is not a safe file name.
    bool save() const;
    // Fills the record from DataDirectory::makePath(fileName). False (record unchanged) when
    // the file is missing or damaged, or fileName is not a safe file name.
    bool load(const std::string& fileName);

    std::string getName() const { return terrain_name; }
    void setName(const std::string& name) { terrain_name = name; }
    FractalStruct& getFractal() { return fractal; }
    ErosionStruct& getErosion() { return erosion; }
    FilterStruct& getFilter() { return filter; }
    MeshStruct& getMesh() { return mesh; }
    TerrainStruct& self() { return *this; }
    int getNumDetailNoises() const { return static_cast<int>(detail_noises.size()); }
    // Element i (std::out_of_range when there is none).
    DetailNoiseStruct& getDetailNoise(int i) { return detail_noises.at(static_cast<std::size_t>(i)); }
    // Appends a default noise, writes its index into its first member, returns the index.
    int addDefaultDetailNoise();
    // Appends a copy of noise with its index written into the copy's first member.
    int addDetailNoise(const DetailNoiseStruct& noise);
    void clearDetailNoises() { detail_noises.clear(); }
    DetailNoiseStruct& getEditDetailNoise() { return edit_noise; }

    // Prints the record (name, identifier, filter, erosion, mesh, fractal) to standard output.
    void dump() const;

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& terrain_identifier& terrain_name& filter& erosion& mesh& fractal& detail_noises;
    }
};

// Most detail noises a terrain-set file may hold.
constexpr std::size_t kMaxDetailNoises = 1024;
// Largest counts a terrain set may ask the generator for; the editor's windows refuse the same
// values. The generator's work grows with each of them (every erosion pass keeps its droplet
// starts in memory and runs over the whole field), so a damaged file must not be able to turn
// world loading into a long wait: 100 passes of paths of 10 000 held a first start without a
// cache for three minutes. The erosion limits are three and ten times the defaults (10 passes,
// paths of 100); values of zero or below mean "none".
constexpr int kMaxErosionPasses = 30;
constexpr int kMaxErosionPathLength = 1000;
constexpr float kMaxDetailNoiseSmoothPasses = 100.0f;

// True when every value of the set is one the generator can work with: finite numbers and
// the counts above. `why` names the first value out of range.
bool checkTerrainValues(const TerrainStruct& terrain, std::string& why);

// Writes the terrain set to path (temporary file, then rename). False on any failure.
bool writeTerrainFile(const std::string& path, const TerrainStruct& terrain);
// Reads path into terrain. False (terrain untouched, logged with the path) when the file is
// missing, damaged, oversized, holds too many noises or an over-long name, or fails
// checkTerrainValues.
bool readTerrainFile(const std::string& path, TerrainStruct& terrain);

// The terrain set the world manager builds when a world's terrain-set file cannot be read: the
// record's fractal defaults with a ridge offset of 1.0 and a gain of 2.0, and one broad detail
// noise centred on the field. Sets the fractal record and appends the noise; name, identifier,
// filter and erosion stay as they are. (The shipped world has its own file.)
void setDefaultMountain(TerrainStruct& terrain);
