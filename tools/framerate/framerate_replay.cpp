// Writes the ride scene's replay that scripts/framerate --ride plays: made from the default
// world's height field as the game loads it, so that every run measures the same ride.
//   qb_framerate_replay <media folder> <replay path>
#include "RideReplay.h"

#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/Terrain.h"

#include <cstdio>
#include <string>

namespace {
// The world scripts/framerate plays (the launcher's default).
const char* const kWorld = "test7";
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qb_framerate_replay <media folder> <replay path>\n");
        return 2;
    }
    HeightField field(Terrain::kFieldSize, Terrain::kFieldSize);
    field.setCellSize(Terrain::kCellSize);
    std::string media = argv[1];
    if (media.empty() || media.back() != '/')
        media += '/';
    const std::string cache = qb::terrain::heightFieldCachePath(media, kWorld);
    if (qb::terrain::readHeightFieldCache(field, cache) != qb::terrain::CacheRead::Loaded) {
        std::fprintf(stderr, "qb_framerate_replay: cannot read the height field %s (start the game once)\n",
                     cache.c_str());
        return 1;
    }
    ReplayRecord record;
    if (!qb::framerate::rideReplay(field, qb::framerate::defaultRideStart(), record)) {
        std::fprintf(stderr, "qb_framerate_replay: the ride's start lies off the field or on flat ground\n");
        return 1;
    }
    if (!writeReplayFile(argv[2], record)) {
        std::fprintf(stderr, "qb_framerate_replay: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
