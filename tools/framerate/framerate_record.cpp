// Writes the setup record scripts/framerate starts the game with: a window of the given size (the
// record's default is full screen at 800 x 600, which measures nothing comparable). With a rider
// name, the record names that rider and its file is written beside the record: a rider of the
// first camp who has learned every lesson, so that the ride scene reaches the scout and rides
// without a lesson's interruption. Every other option stays at a first start's value.
//   qb_framerate_record <record path> <width> <height> [rider]
#include "mesh/MeshConfigObject.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRiderCategories = 12;
constexpr int kFirstCamp = 0;
constexpr int kLessons = 8;

bool writeRider(const std::string& folder, const std::string& name)
{
    MeshConfigObject rider(kRiderCategories);
    rider.SetName(name);
    rider.SetCurrentHelibase(kFirstCamp);
    for (int lesson = 1; lesson <= kLessons; ++lesson)
        rider.AddLearnedLesson(lesson);
    return saveMeshConfigFile(folder + "/" + name + ".cfg", rider);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: qb_framerate_record <record path> <width> <height> [rider]\n");
        return 2;
    }
    setupdata record;
    record.fullscreen = false;
    record.screenWidth = std::atoi(argv[2]);
    record.screenHeight = std::atoi(argv[3]);
    if (record.screenWidth < 320 || record.screenWidth > 16384 || record.screenHeight < 200 ||
        record.screenHeight > 16384) {
        std::fprintf(stderr, "qb_framerate_record: size %s x %s out of range\n", argv[2], argv[3]);
        return 2;
    }
    if (argc == 5) {
        record.meshConfigName = argv[4];
        const std::string folder = std::filesystem::path(argv[1]).parent_path().string();
        if (!writeRider(folder.empty() ? "." : folder, argv[4])) {
            std::fprintf(stderr, "qb_framerate_record: could not write the rider %s\n", argv[4]);
            return 1;
        }
    }
    if (!writeArchiveFile(argv[1], record)) {
        std::fprintf(stderr, "qb_framerate_record: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
