/*
 * Holds the behaviour of a terrain set: its defaults, debug dumps, list of detail noises, and
 * saving and loading. save() and load() vet the name, build a path through DataDirectory and pass
 * it to writeTerrainFile or readTerrainFile. Reading decodes the archive under a byte limit and
 * then runs a callback that checks sizes first and numbers second. setDefaultMountain fills in a
 * terrain in code, without any file.
 */
#include "data/TerrainStruct.h"

#include "services/ArchiveFile.h"
#include "services/DataDirectory.h"
#include "utils/Log.h"

#include <cmath>
#include <iostream>

namespace {
// A terrain set with kMaxDetailNoises noises is about 90 KB.
constexpr std::size_t kMaxTerrainFileBytes = 1u << 20;

// Collects the first value out of range, by name.
class ValueCheck {
  public:
    // Keeps a reference to the caller's string, which must outlive the checker. The string is
    // written only when a check fails.
    explicit ValueCheck(std::string& why) : why_(why) {}
    template <class T> void finite(const char* name, T v)
    {
        if (!std::isfinite(v))
            fail(name, "is not a finite number");
    }
    // The limit itself passes. The finite test is needed because NaN compares false with
    // everything and would slip through v > limit. Infinity fails both tests, but the first
    // message, about not being finite, is the one that stays.
    void atMost(const char* name, double v, double limit)
    {
        finite(name, v);
        // The cast shortens only the text: a limit of 12.5 would read "is beyond 12", while the
        // comparison uses the full value.
        if (v > limit)
            fail(name, "is beyond " + std::to_string(static_cast<long long>(limit)));
    }
    bool ok() const { return ok_; }

  private:
    void fail(const char* name, const std::string& what)
    {
        // Later failures are dropped, so the reason names the first problem in checking order. If
        // both the filter radius and the erosion passes are bad, why speaks of the filter radius.
        if (!ok_)
            return;
        ok_ = false;
        why_ = std::string(name) + " " + what;
    }
    std::string& why_;
    bool ok_ = true;
};
} // namespace

// Runs through its checks even after one has failed, since ValueCheck remembers the first failure.
// On success why is left as it was.
bool checkTerrainValues(const TerrainStruct& t, std::string& why)
{
    ValueCheck v(why);
    v.finite("filter offset x", t.filter.offset_x);
    v.finite("filter offset y", t.filter.offset_y);
    v.finite("filter radius", t.filter.radius);
    v.finite("erosion sediment saturation", t.erosion.sediment_saturation);
    v.finite("erosion soil transport", t.erosion.soil_transport);
    v.atMost("erosion path length", t.erosion.erosion_path_length, kMaxErosionPathLength);
    v.atMost("erosion passes", t.erosion.num_passes, kMaxErosionPasses);
    const MeshStruct& m = t.mesh;
    // The fields of this loop share one label, so the message tells the group but not the field.
    for (float value : {m.octaves, m.amplitude, m.persistance, m.basefrequ, m.snow, m.ice, m.rock})
        v.finite("mesh value", value);
    const FractalStruct& f = t.fractal;
    // A braced list in a range-for needs a single element type. That is why the double fields here
    // and the float fields below have separate loops; mixing them would not compile.
    for (double value : {f.H, f.lacunarity, f.octaves, f.offset, f.threshold, f.gain, f.fractal_scale})
        v.finite("fractal value", value);
    for (float value :
         {f.offset_x, f.offset_y, f.offset_z, f.terrain_scale, f.height_scale, f.heightfield_fade_start,
          f.heightfield_fade_end, f.heightfield_raise_start, f.heightfield_raise_end, f.heightfield_raise_factor})
        v.finite("fractal value", value);
    // The work grows with the number of noises, so readTerrainFile limits that number before it
    // calls this function.
    for (const DetailNoiseStruct& n : t.detail_noises) {
        for (float value : {n.detail_noise_id, n.posx,      n.posy,    n.posz,       n.octaves,       n.amplitude,
                            n.persistance,     n.basefrequ, n.offsetx, n.offsety,    n.bottom_radius, n.top_radius,
                            n.scale,           n.fractype,  n.H,       n.lacunarity, n.foctaves,      n.offset,
                            n.threshold,       n.gain,      n.fscale})
            v.finite("detail noise value", value);
        // smooth is missing from the list above because atMost already includes the finite test
        // and adds an upper bound.
        v.atMost("detail noise smoothing passes", n.smooth, kMaxDetailNoiseSmoothPasses);
    }
    return v.ok();
}

// setDefaultMountain reads the fade and raise values from a fresh record, so changing those here
// changes the fallback mountain too. Its other numbers are written out there and do not follow.
FractalStruct::FractalStruct()
    : fractype(0), H(0.9), lacunarity(2.218), octaves(3.2), offset(0.3), threshold(0.8), gain(2.1), fractal_scale(1.0),
      enabled(true), offset_x(0.0f), offset_y(0.0f), offset_z(0.0f), terrain_scale(1.0f), height_scale(1.0f),
      heightfield_fade_start(0.1f), heightfield_fade_end(4.0f), heightfield_raise_start(2.0f),
      heightfield_raise_end(4.0f), heightfield_raise_factor(1.0f)
{
}

TerrainStruct::TerrainStruct() = default;

void FilterStruct::dump() const
{
    logStream(LOG_DEBUG) << "FilterStruct Dump Start\n"
                         << "enabled " << enabled << "\n"
                         << "filter_size " << filter_size << "\n"
                         << "offset_x " << offset_x << "\n"
                         << "offset_y " << offset_y << "\n"
                         << "radius " << radius << "\n"
                         << "FilterStruct Dump End" << std::endl;
}

void ErosionStruct::dump() const
{
    logStream(LOG_DEBUG) << "Erosion Struct Dump Start\n"
                         << "enabled " << enabled << "\n"
                         << "sediment_saturation " << sediment_saturation << "\n"
                         << "soil_transport " << soil_transport << "\n"
                         << "erosion_path_length " << erosion_path_length << "\n"
                         << "num_passes " << num_passes << "\n"
                         << "Erosion Struct Dump End" << std::endl;
}

void MeshStruct::dump() const
{
    logStream(LOG_DEBUG) << "MeshStruct Dump Start\n"
                         << "octaves " << octaves << "\n"
                         << "amplitude " << amplitude << "\n"
                         << "persistance " << persistance << "\n"
                         << "basefrequ " << basefrequ << "\n"
                         << "ice " << ice << "\n"
                         << "rock " << rock << "\n"
                         << "snow " << snow << "\n"
                         << "MeshStruct Dump End" << std::endl;
}

// The label "scale" stands for fractal_scale. fractype and the three offsets offset_x, offset_y
// and offset_z are not printed, so their absence from the log says nothing about their values.
void FractalStruct::dump() const
{
    logStream(LOG_DEBUG) << "FractalStruct Dump Start\n"
                         << "H " << H << "\n"
                         << "lacunarity " << lacunarity << "\n"
                         << "octaves " << octaves << "\n"
                         << "offset " << offset << "\n"
                         << "threshold " << threshold << "\n"
                         << "gain " << gain << "\n"
                         << "scale " << fractal_scale << "\n"
                         << "terrain scale " << terrain_scale << "\n"
                         << "height scale " << height_scale << "\n"
                         << "enabled " << enabled << "\n"
                         << "heightfield_fade_start " << heightfield_fade_start << "\n"
                         << "heightfield_fade_end " << heightfield_fade_end << "\n"
                         << "heightfield_raise_start " << heightfield_raise_start << "\n"
                         << "heightfield_raise_end " << heightfield_raise_end << "\n"
                         << "heightfield_raise_factor " << heightfield_raise_factor << "\n"
                         << "FractalStruct Dump End" << std::endl;
}

// Each part writes its own start and end lines between the two written here. The detail noises are
// not included; they have a dump() of their own.
void TerrainStruct::dump() const
{
    logStream(LOG_DEBUG) << "TerrainStruct Dump Start\n"
                         << "terrain_identifier " << terrain_identifier << "\n"
                         << "terrain_name " << terrain_name << std::endl;
    filter.dump();
    erosion.dump();
    mesh.dump();
    fractal.dump();
    logStream(LOG_DEBUG) << "TerrainStruct Dump End" << std::endl;
}

// The id is set to the position in the list: with two noises present, the new one gets index 2 and
// id 2.0. Ids are assigned only on adding, so code that removes or reorders noises has to renumber
// them to keep the match.
int TerrainStruct::addDefaultDetailNoise()
{
    detail_noises.emplace_back();
    const int index = static_cast<int>(detail_noises.size()) - 1;
    detail_noises.back().detail_noise_id = static_cast<float>(index);
    return index;
}

// Stores a copy and overwrites the id in that copy, so whatever id the argument carries is lost
// and the argument itself stays unchanged.
int TerrainStruct::addDetailNoise(const DetailNoiseStruct& noise)
{
    detail_noises.push_back(noise);
    const int index = static_cast<int>(detail_noises.size()) - 1;
    detail_noises.back().detail_noise_id = static_cast<float>(index);
    return index;
}

// The file name comes from terrain_name, so the name is tested before a path is built from it. A
// refused name is logged and nothing is written.
bool TerrainStruct::save() const
{
    if (!isSafeDataName(terrain_name)) {
        logMessage(LOG_ERROR, "Terrain set not saved: \"%s\" is not a usable file name", terrain_name.c_str());
        return false;
    }
    return writeTerrainFile(DataDirectory::makeTerrainFileName(terrain_name), *this);
}

// Takes a bare file name, not a path; the directory is added by makePath. The name is tested
// first, as in save().
bool TerrainStruct::load(const std::string& fileName)
{
    if (!isSafeDataName(fileName)) {
        logMessage(LOG_ERROR, "Terrain set not loaded: \"%s\" is not a usable file name", fileName.c_str());
        return false;
    }
    return readTerrainFile(DataDirectory::makePath(fileName), *this);
}

bool writeTerrainFile(const std::string& path, const TerrainStruct& terrain)
{
    return writeArchiveFile(path, terrain);
}

bool readTerrainFile(const std::string& path, TerrainStruct& terrain)
{
    return readArchiveFile<TerrainStruct>(path, terrain, kMaxTerrainFileBytes,
                                          [](const TerrainStruct& t, std::string& why) {
                                              // The two size limits come before the number checks,
                                              // so the loop over the noises in checkTerrainValues
                                              // never runs on an oversized list. Exactly
                                              // kMaxDetailNoises noises are still accepted.
                                              if (t.detail_noises.size() > kMaxDetailNoises) {
                                                  why = "too many detail noises";
                                                  return false;
                                              }
                                              if (t.terrain_name.size() > kMaxDataNameLength) {
                                                  why = "terrain name too long";
                                                  return false;
                                              }
                                              return checkTerrainValues(t, why);
                                          });
}

// Changes only the fractal part and the noise list; filter, erosion, mesh and names stay as they
// are. Within the fractal part, enabled and the x, y and z offsets also keep the caller's values,
// so start from a fresh terrain to get a fully known result.
void setDefaultMountain(TerrainStruct& terrain)
{
    // The fallback keeps the record's own fade and raise; only the ridge offset and the gain
    // leave the record's defaults. The shipped mountain is tuned separately by the media
    // generator and written as a file, so neither follows changes to the other.
    const FractalStruct defaults;
    FractalStruct& f = terrain.fractal;
    f.fractype = 0;
    f.H = 0.9;
    f.lacunarity = 2.218;
    f.octaves = 3.2;
    f.offset = 1.0;
    f.threshold = 0.8;
    f.gain = 2.0;
    f.fractal_scale = 1.0;
    f.terrain_scale = 1.0f;
    f.height_scale = 1.0f;
    // Copied from a fresh record rather than left alone, so that a terrain edited earlier goes
    // back to, say, a fade end of 4.0.
    f.heightfield_fade_start = defaults.heightfield_fade_start;
    f.heightfield_fade_end = defaults.heightfield_fade_end;
    f.heightfield_raise_start = defaults.heightfield_raise_start;
    f.heightfield_raise_end = defaults.heightfield_raise_end;
    f.heightfield_raise_factor = defaults.heightfield_raise_factor;
    // Fields not assigned below keep the constructor's values, such as smooth at 3.0 and gain at
    // 4.0.
    DetailNoiseStruct n;
    n.posx = 2048.0f;
    n.posy = 2048.0f;
    n.octaves = 15.0f;
    n.amplitude = 3.0f;
    n.persistance = 0.1f;
    n.basefrequ = 0.1f;
    n.bottom_radius = 4096.0f;
    n.scale = 1.0f;
    // Appends rather than replaces, so a second call on the same terrain leaves two such noises.
    terrain.addDetailNoise(n);
}
