/*
 * Sets the starting values of a detail noise, logs its fields, and stores a library of named noise
 * types on disk. Both file functions pass the work to the shared archive helpers. Reading also
 * hands over a byte limit and a callback that judges the decoded library, while writing passes the
 * library on as it is. The callback answers with false and a reason in why when the library breaks
 * a limit.
 */
#include "data/DetailNoiseStruct.h"

#include "utils/Log.h"

#include "services/ArchiveFile.h"
#include "services/DataDirectory.h"

#include <cstdio>
#include <iostream>
#include <utility>

// The path is relative, so the file it names depends on the working directory of the process.
const char* const kDetailNoiseTypesFile = "./userdata/DetailNoiseTypes";

namespace {
// A full library of kMaxDetailNoiseTypes types is well under 200 KB.
constexpr std::size_t kMaxLibraryFileBytes = 1u << 20;
} // namespace

// These values also show up wherever a caller sets only some of the fields. setDefaultMountain,
// for example, leaves posz at 103.3 and top_radius at 10.4 because it never assigns them.
DetailNoiseStruct::DetailNoiseStruct()
{
    logOutput(LOG_DEBUG, "START CREATE NEW DETAIL NOISE STRUCT\n");
    detail_noise_id = 0.0f;
    posx = 101.1f;
    posy = 102.2f;
    posz = 103.3f;
    octaves = 1.0f;
    amplitude = 1.0f;
    persistance = 1.0f;
    basefrequ = 1.0f;
    offsetx = 0.0f;
    offsety = 0.0f;
    bottom_radius = 30.4f;
    top_radius = 10.4f;
    scale = 5.1f;
    fractype = 0.0f;
    H = 1.5f;
    lacunarity = 0.0f;
    foctaves = 0.0f;
    offset = 2.0f;
    threshold = 3.0f;
    gain = 4.0f;
    fscale = 4.0f;
    smooth = 3.0f;
    // Set here with the rest, but not among the fields that dump() prints.
    apply_pending = 1;
    logOutput(LOG_DEBUG, "END CREATE NEW DETAIL NOISE STRUCT\n");
}

void DetailNoiseStruct::dump() const
{
    // Each label is typed by hand next to its value, and the loop prints one log line per pair. A
    // new field stays out of the log until it gets a row here.
    const std::pair<const char*, float> fields[] = {{"detail_noise_id", detail_noise_id},
                                                    {"posx", posx},
                                                    {"posy", posy},
                                                    {"posz", posz},
                                                    {"octaves", octaves},
                                                    {"amplitude", amplitude},
                                                    {"persistance", persistance},
                                                    {"basefrequ", basefrequ},
                                                    {"offsetx", offsetx},
                                                    {"offsety", offsety},
                                                    {"bottom_radius", bottom_radius},
                                                    {"top_radius", top_radius},
                                                    {"scale", scale},
                                                    {"fractype", fractype},
                                                    {"H", H},
                                                    {"lacunarity", lacunarity},
                                                    {"foctaves", foctaves},
                                                    {"offset", offset},
                                                    {"threshold", threshold},
                                                    {"gain", gain},
                                                    {"fscale", fscale},
                                                    {"smooth", smooth}};
    for (const auto& field : fields)
        logStream(LOG_DEBUG) << " DETAIL NOISE STRUCT: " << field.first << " " << field.second << std::endl;
}

// No limits are applied here. They are checked on reading, so a library has to be within them
// already if it is to load again.
bool writeDetailNoiseTypes(const std::string& path, const ObjectStruct& library)
{
    return writeArchiveFile(path, library);
}

bool readDetailNoiseTypes(const std::string& path, ObjectStruct& library)
{
    return readArchiveFile<ObjectStruct>(path, library, kMaxLibraryFileBytes,
                                         [](const ObjectStruct& lib, std::string& why) {
                                             // The limit itself is allowed. Testing the count
                                             // first also bounds the number of names the loop
                                             // below has to visit.
                                             if (lib.types.size() > kMaxDetailNoiseTypes) {
                                                 why = "too many detail-noise types";
                                                 return false;
                                             }
                                             for (const auto& entry : lib.types) {
                                                 // The length counts bytes, not characters, so a name
                                                 // with multi-byte UTF-8 letters reaches the limit
                                                 // sooner. The first name that is too long ends the
                                                 // check.
                                                 if (entry.first.size() > kMaxDataNameLength) {
                                                     why = "detail-noise type name too long";
                                                     return false;
                                                 }
                                             }
                                             return true;
                                         });
}
