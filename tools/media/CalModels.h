#pragma once
// The stand-in character and machine models under cal/: each builder returns the files it makes
// (path below the media root, bytes), ready for MediaWriter. Deterministic: the same bytes on
// every run.

#include "CalFile.h"

#include <string>
#include <vector>

namespace mediagen::cal {

struct MediaFile {
    std::string path;
    std::string bytes;
};
using MediaFiles = std::vector<MediaFile>;

// Materials (cal/material/*.crf) and their pictures (cal/material/*.png), the nine rotor-blur
// pictures included.
MediaFiles buildMaterials();
// Rider and alien (with their selection-screen twins "jorselect" and "aliensel"), the door figure
// "helijorout" and the board model "board".
MediaFiles buildRiders();
// The three helicopters, their rotor models and the pilot ("pilot", "pilotsel").
MediaFiles buildHelicopters();
// The world models (cal/world/, see CalWorld.h) and their pictures.
MediaFiles buildWorldModels();

// The three helicopters as they stand parked: hull and blades at real size, rotors still, in the
// frames of "heli", "heli_ec" and "heli_ch" (the name); material ids follow `materials`.
struct ParkedHelicopter {
    std::string name;
    Mesh mesh;
    std::vector<std::string> materials;
};
std::vector<ParkedHelicopter> parkedHelicopters();

} // namespace mediagen::cal
