/*
 * Keeps the game's settings record, moves it to and from a file under the user data directory, and
 * stores the game version in a separate four-byte file. loadSetupData refuses unsafe names, reads
 * a binary or text archive and then has sanitize put out-of-range values back to their defaults;
 * saveSetupData writes the same record back. Callers that need one common record get it from
 * theSetupData. The version functions work on a path given in full and leave the archive alone.
 */
#include "services/SetupData.h"

#include "services/ArchiveFile.h"
#include "services/DataDirectory.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <filesystem>
#include <system_error>

#include <cstdio>

// File names are appended directly to this, so the trailing slash has to stay.
const char* const kSetupDirectory = "./userdata/";

namespace {
// The record is well under a kilobyte; the cap only guards against a wrong file.
constexpr std::size_t kMaxSetupFileBytes = 64u * 1024u;

// Accepts two separate ranges with both ends included: 322 and 100000 pass, 323 and 99999 do not.
bool validKeyCode(std::int32_t code)
{
    return (code >= 0 && code <= 322) || (code >= 100000 && code <= 100255);
}

// Returns 1 for a reset and 0 otherwise, so that sanitize can add the results up to a count.
template <class T> int resetIf(bool bad, T& field, const T& fallback, const char* name)
{
    if (!bad)
        return 0;
    logMessage(LOG_WARNING, "Setup record: %s out of range, reset to its default", name);
    field = fallback;
    return 1;
}
} // namespace

setupdata& theSetupData()
{
    // Built on the first call, so code that runs during static initialisation can already use it.
    static setupdata record;
    return record;
}

void setupdata::printVersion(unsigned int version)
{
    if (version != 0)
        logOutput(LOG_DEBUG, " VersionNUmber %u\n", version);
}

// Matches the action name exactly, including case; an unknown name changes nothing. The code is
// stored unchecked, and sanitize is what later rejects a bad one.
void setupdata::setKeyBinding(std::int32_t code, const std::string& action)
{
    if (action == "AKM_Left")
        keyLeft = code;
    else if (action == "AKM_Right")
        keyRight = code;
    else if (action == "AKM_Jump")
        keyJump = code;
    else if (action == "AKM_Drift")
        keyDrift = code;
    else if (action == "AKM_Brake")
        keyBrake = code;
    else if (action == "AKM_Up")
        keyUp = code;
    else if (action == "AKM_Down")
        keyDown = code;
}

int setupdata::sanitize(int languageCount)
{
    // A freshly built record supplies the fallbacks, so the defaults are not repeated here.
    const setupdata d;
    int n = 0;
    n += resetIf(screenWidth < 320 || screenWidth > 16384, screenWidth, d.screenWidth, "screen width");
    n += resetIf(screenHeight < 200 || screenHeight > 16384, screenHeight, d.screenHeight, "screen height");
    n += resetIf(musicVolume < 0 || musicVolume > 255, musicVolume, d.musicVolume, "music volume");
    n += resetIf(sfxVolume < 0 || sfxVolume > 255, sfxVolume, d.sfxVolume, "effect volume");
    // The upper bound counts only when languageCount is positive. With 5 languages index 4 stays
    // and 5 is reset; with 0 just negative indices are reset.
    n += resetIf(languageIndex < 0 || (languageCount > 0 && languageIndex >= languageCount), languageIndex,
                 d.languageIndex, "language index");
    n += resetIf(!validKeyCode(keyLeft), keyLeft, d.keyLeft, "key AKM_Left");
    n += resetIf(!validKeyCode(keyRight), keyRight, d.keyRight, "key AKM_Right");
    n += resetIf(!validKeyCode(keyJump), keyJump, d.keyJump, "key AKM_Jump");
    n += resetIf(!validKeyCode(keyBrake), keyBrake, d.keyBrake, "key AKM_Brake");
    n += resetIf(!validKeyCode(keyDrift), keyDrift, d.keyDrift, "key AKM_Drift");
    n += resetIf(!validKeyCode(keyUp), keyUp, d.keyUp, "key AKM_Up");
    n += resetIf(!validKeyCode(keyDown), keyDown, d.keyDown, "key AKM_Down");
    return n;
}

bool loadSetupData(setupdata& record, const std::string& name, bool binary)
{
    if (!isSafeDataName(name)) {
        logMessage(LOG_ERROR, "Setup file name \"%s\" refused", name.c_str());
        return false;
    }
    const std::string path = std::string(kSetupDirectory) + name;
    std::error_code ec;
    // With an error code, exists does not throw; a failed query gives false and is treated like a
    // missing file.
    if (!std::filesystem::exists(path, ec)) {
        logOutput(LOG_PROGRESS, " NO SETUP FILE; CREATE SETUP \n");
        return false;
    }
    // The flag has to match the one used for saving, because the file is not probed for its
    // format.
    const bool ok = binary ? readArchiveFile<setupdata, DataIArchive>(path, record, kMaxSetupFileBytes)
                           : readArchiveFile<setupdata, DataTextIArchive>(path, record, kMaxSetupFileBytes);
    if (!ok) {
        logMessage(LOG_WARNING, "Setup file %s is damaged; the current settings stay", path.c_str());
        return false;
    }
    // Runs after a successful read because a well-formed file can still hold unusable values.
    record.sanitize();
    return true;
}

bool saveSetupData(const setupdata& record, const std::string& name, bool binary)
{
    logOutput(LOG_DEBUG, "Ich bin ein hack der was chaeckt...%d / %d\n", record.sensX, record.sensY);
    if (!isSafeDataName(name)) {
        logMessage(LOG_ERROR, "Setup file name \"%s\" refused", name.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(kSetupDirectory, ec);
    const std::string path = std::string(kSetupDirectory) + name;
    return binary ? writeArchiveFile<setupdata, DataOArchive>(path, record)
                  : writeArchiveFile<setupdata, DataTextOArchive>(path, record);
}

// Returns -1 on failure. If the file is refused or cannot be opened, record keeps its old
// gameVersion; a short read sets it to -1.
std::int32_t readVersionFile(setupdata& record, const std::string& file)
{
    if (!isReadableFileKind(file, "Version file"))
        return -1;
    std::FILE* f = openRegularCFile(file, "Version file");
    if (!f) {
        logMessage(LOG_WARNING, "Version file %s cannot be opened", file.c_str());
        return -1;
    }
    unsigned char bytes[4];
    std::int32_t version = -1;
    const std::size_t got = std::fread(bytes, 1, 4, f);
    if (got != 4) {
        logMessage(LOG_WARNING, "Version file %s is damaged (%d of 4 bytes); the game version is unknown", file.c_str(),
                   static_cast<int>(got));
    } else {
        // Assembles the value lowest byte first, whatever the machine's byte order: 2C 01 00 00
        // gives 44 + 256 = 300. The casts come before the shifts so that a top byte of 0x80 or
        // more does not overflow a signed int.
        const std::uint32_t v = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[3]) << 24);
        version = static_cast<std::int32_t>(v);
    }
    std::fclose(f);
    record.gameVersion = version;
    return version;
}

bool writeVersionFile(setupdata& record, std::int32_t version, const std::string& file)
{
    const std::uint32_t v = static_cast<std::uint32_t>(version);
    const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    // The explicit length matters: small versions contain zero bytes, which would end a C string
    // early. gameVersion changes only once the write has succeeded.
    if (!archivefile::writeBytes(file, std::string(bytes, 4)))
        return false;
    record.gameVersion = version;
    return true;
}
