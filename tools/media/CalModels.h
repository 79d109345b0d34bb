#pragma once
// The stand-in character and machine models under cal/: each builder returns the files it makes
// (path below the media root, bytes), ready for MediaWriter. Deterministic: the same bytes on
// every run.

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

} // namespace mediagen::cal
