// Writes the setup record scripts/framerate starts the game with: a window of the given size (the
// record's default is full screen at 800 x 600, which measures nothing comparable).
//   qb_framerate_record <record path> <width> <height>
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qb_framerate_record <record path> <width> <height>\n");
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
    if (!writeArchiveFile(argv[1], record)) {
        std::fprintf(stderr, "qb_framerate_record: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
