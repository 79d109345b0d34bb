#pragma once
// The setup record: screen size, video switches, language, volumes, mouse sensitivity, key
// bindings, rider name, playlist and game version, kept between runs in
// "./userdata/setupdatab" (a Boost.Serialization archive, class version 1). Also the version
// file "qbvf" (4 bytes, little-endian signed, in the working directory).

#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct setupdata {
    // Not saved: state of the running process.
    std::string worldName; // the launcher sets "test7"
    std::int32_t worldId = 0;
    std::vector<std::string> packageNames; // worlds the game loads, without ".qbw"
    // Saved.
    std::int32_t screenWidth = 800;
    std::int32_t screenHeight = 600;
    bool fullscreen = true;
    std::int32_t languageIndex = 0;
    bool reservedFlag = false;
    std::int32_t launchAction = 0; // not saved; 3 = leave the program
    std::int32_t gameVersion = -1;
    std::string meshConfigName; // the player's rider
    // The audio engine's own defaults: the hub starts the sound with these volumes.
    std::int32_t musicVolume = 50; // 0..255
    std::int32_t sfxVolume = 200;  // 0..255
    std::int32_t sensX = 128;
    std::int32_t sensY = 128;
    std::int32_t keyLeft = 4;
    std::int32_t keyRight = 4;
    std::int32_t keyJump = 32;
    std::int32_t keyBrake = 3;
    std::int32_t keyDrift = 1;
    std::int32_t keyUp = 4;
    std::int32_t keyDown = 4;
    std::int32_t controlMode = 0; // 0 mouse, 1 keyboard, 2 joystick
    bool particlesEnabled = true;
    bool shadowsEnabled = true;
    bool cloudsEnabled = true;
    bool trailsEnabled = true;
    bool iceEnabled = true;
    bool postEffectsEnabled = true;
    bool motionBlurEnabled = true;
    bool distanceViewEnabled = true;
    bool volumeFogEnabled = false;
    std::int32_t geometricDetail = 100; // 0..100
    std::int32_t terrainDetail = 100;
    std::int32_t snowTrailDetail = 20;
    std::int32_t reservedDetail = 20;
    bool shaderEnabled = true;
    std::string playlistFile;
    std::string playlistDir;
    std::string reservedText;

    // The file order differs from the declaration order in four places (gameVersion after the
    // sensitivities, keyBrake before keyDrift, volume fog before motion blur, shader last).
    template <class Archive> void serialize(Archive& ar, const unsigned int version)
    {
        printVersion(version);
        ar& screenWidth& screenHeight& fullscreen& languageIndex& reservedFlag& meshConfigName& musicVolume& sfxVolume&
            sensX& sensY& gameVersion& keyLeft& keyRight& keyJump& keyBrake& keyDrift& keyUp& keyDown& controlMode&
                particlesEnabled& shadowsEnabled& cloudsEnabled& trailsEnabled& iceEnabled& postEffectsEnabled&
                    volumeFogEnabled& motionBlurEnabled& distanceViewEnabled& geometricDetail& terrainDetail&
                        snowTrailDetail& reservedDetail& playlistFile& playlistDir& reservedText& shaderEnabled;
    }

    // Sets the key field of an action name ("AKM_Left", "AKM_Right", "AKM_Jump", "AKM_Drift",
    // "AKM_Brake", "AKM_Up", "AKM_Down"); other names change nothing.
    void setKeyBinding(std::int32_t code, const std::string& action);
    // Resets each value outside its range to its default, logging it: screen size (320x200 to
    // 16384x16384), volumes (0..255), language index (0..languageCount-1, or only >= 0 when
    // languageCount <= 0), key codes (keyboard and mouse 0..322, joystick buttons
    // 100000..100255). Returns how many were reset.
    int sanitize(int languageCount = 0);

  private:
    static void printVersion(unsigned int version);
};

BOOST_CLASS_VERSION(setupdata, 1)

// The one setup record of the process (SetupClient::getSetupData hands out this record).
setupdata& theSetupData();

// The folder of the setup file ("./userdata/"), created by the save when missing.
extern const char* const kSetupDirectory;

// Reads "./userdata/" + name into record (binary or text archive). A missing file prints
// " NO SETUP FILE; CREATE SETUP "; a damaged or oversized one is logged; in both cases the
// record keeps its values and the result is false. After a load, values out of range are
// reset to their defaults (sanitize). The running-process members are never read.
bool loadSetupData(setupdata& record, const std::string& name, bool binary);
// Writes the record to "./userdata/" + name through a temporary file; creates the folder
// when missing. False on failure (the previous file stays).
bool saveSetupData(const setupdata& record, const std::string& name, bool binary);
// The version in the 4-byte file `file`, stored into record.gameVersion; -1 (record
// unchanged) when the file is missing, is not a regular file or does not open, -1 stored when
// it is shorter than 4 bytes. Every case but a missing file is logged with the file's name.
std::int32_t readVersionFile(setupdata& record, const std::string& file);
// Writes version as 4 little-endian bytes and stores it into record.gameVersion; false (record
// unchanged) when the file cannot be written.
bool writeVersionFile(setupdata& record, std::int32_t version, const std::string& file);
