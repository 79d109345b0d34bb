/*
 * Checks that a settings record survives being written to the userdata folder and read back, in
 * binary and in text form, and that a bad file leaves the current settings alone. The file tests
 * work in a fresh temporary directory, because the paths they use are relative. A typical test
 * saves the record from unusual(), may change bytes on disk, loads into a second record and lets
 * expectSaved() compare that with the saved values or the defaults. The separate four-byte version
 * file gets the same treatment for missing, short and valid content.
 */
#include "services/SetupData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The working directory belongs to the whole process, so TearDown has to go back or later tests
// would run in the temporary folder. oldCwd is read while the fixture is constructed, which is
// before SetUp changes the directory.
struct SetupFileTest : ::testing::Test {
    qbtest::TempDir dir;
    std::string oldCwd = std::filesystem::current_path().string();
    void SetUp() override { ASSERT_EQ(::chdir(dir.path().c_str()), 0); }
    void TearDown() override { ASSERT_EQ(::chdir(oldCwd.c_str()), 0); }
};

// The round trip expects these values back unchanged, so each must lie in the range the loader
// accepts. A new saved field belongs here and in expectSaved(), otherwise no test notices when it
// is lost.
setupdata unusual()
{
    setupdata s;
    s.screenWidth = 1024;
    s.screenHeight = 768;
    s.fullscreen = false;
    s.languageIndex = 2;
    s.reservedFlag = true;
    s.gameVersion = 12;
    s.meshConfigName = "Rider One";
    s.musicVolume = 200;
    s.sfxVolume = 150;
    s.sensX = 77;
    s.sensY = 88;
    s.keyLeft = 276;
    s.keyRight = 275;
    // Key codes do not form one continuous range: 100000 must survive a load, while 500 is reset
    // in OutOfRangeValuesFallBackToDefaults.
    s.keyJump = 100000;
    s.keyBrake = 100;
    s.keyDrift = 97;
    s.keyUp = 273;
    s.keyDown = 274;
    s.controlMode = 1;
    s.particlesEnabled = false;
    s.shadowsEnabled = false;
    s.cloudsEnabled = false;
    s.trailsEnabled = false;
    s.iceEnabled = false;
    s.postEffectsEnabled = false;
    s.motionBlurEnabled = false;
    s.distanceViewEnabled = false;
    s.volumeFogEnabled = true;
    s.geometricDetail = 50;
    s.terrainDetail = 60;
    s.snowTrailDetail = 70;
    s.reservedDetail = 80;
    s.shaderEnabled = false;
    s.playlistFile = "mix.m3u";
    s.playlistDir = "/music";
    s.reservedText = "r";
    return s;
}

// Compares with EXPECT, so one run reports every field that differs. worldName, launchAction and
// packageNames are left out because loading must not touch them; the round trip test checks those
// itself.
void expectSaved(const setupdata& a, const setupdata& b)
{
    EXPECT_EQ(a.screenWidth, b.screenWidth);
    EXPECT_EQ(a.screenHeight, b.screenHeight);
    EXPECT_EQ(a.fullscreen, b.fullscreen);
    EXPECT_EQ(a.languageIndex, b.languageIndex);
    EXPECT_EQ(a.reservedFlag, b.reservedFlag);
    EXPECT_EQ(a.gameVersion, b.gameVersion);
    EXPECT_EQ(a.meshConfigName, b.meshConfigName);
    EXPECT_EQ(a.musicVolume, b.musicVolume);
    EXPECT_EQ(a.sfxVolume, b.sfxVolume);
    EXPECT_EQ(a.sensX, b.sensX);
    EXPECT_EQ(a.sensY, b.sensY);
    EXPECT_EQ(a.keyLeft, b.keyLeft);
    EXPECT_EQ(a.keyRight, b.keyRight);
    EXPECT_EQ(a.keyJump, b.keyJump);
    EXPECT_EQ(a.keyBrake, b.keyBrake);
    EXPECT_EQ(a.keyDrift, b.keyDrift);
    EXPECT_EQ(a.keyUp, b.keyUp);
    EXPECT_EQ(a.keyDown, b.keyDown);
    EXPECT_EQ(a.controlMode, b.controlMode);
    EXPECT_EQ(a.particlesEnabled, b.particlesEnabled);
    EXPECT_EQ(a.shadowsEnabled, b.shadowsEnabled);
    EXPECT_EQ(a.cloudsEnabled, b.cloudsEnabled);
    EXPECT_EQ(a.trailsEnabled, b.trailsEnabled);
    EXPECT_EQ(a.iceEnabled, b.iceEnabled);
    EXPECT_EQ(a.postEffectsEnabled, b.postEffectsEnabled);
    EXPECT_EQ(a.motionBlurEnabled, b.motionBlurEnabled);
    EXPECT_EQ(a.distanceViewEnabled, b.distanceViewEnabled);
    EXPECT_EQ(a.volumeFogEnabled, b.volumeFogEnabled);
    EXPECT_EQ(a.geometricDetail, b.geometricDetail);
    EXPECT_EQ(a.terrainDetail, b.terrainDetail);
    EXPECT_EQ(a.snowTrailDetail, b.snowTrailDetail);
    EXPECT_EQ(a.reservedDetail, b.reservedDetail);
    EXPECT_EQ(a.shaderEnabled, b.shaderEnabled);
    EXPECT_EQ(a.playlistFile, b.playlistFile);
    EXPECT_EQ(a.playlistDir, b.playlistDir);
    EXPECT_EQ(a.reservedText, b.reservedText);
}

// Gives the value as it lies in memory, in the byte order of the machine and with a four-byte int
// assumed. On a little-endian machine 276 (0x114) becomes 14 01 00 00.
std::string int32Bytes(int v)
{
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

} // namespace

TEST_F(SetupFileTest, FirstStartCreatesFolderAndFile)
{
    setupdata s;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(loadSetupData(s, "setupdatab", true));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " NO SETUP FILE; CREATE SETUP \n");
    expectSaved(s, setupdata());
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(saveSetupData(s, "setupdatab", true));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Ich bin ein hack der was chaeckt...128 / 128\n VersionNUmber 1\n");
    EXPECT_TRUE(std::filesystem::exists("userdata/setupdatab"));
    // Starts from other values than the file holds, so the comparison with the defaults passes
    // only if the load really overwrites them.
    setupdata r = unusual();
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(loadSetupData(r, "setupdatab", true));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " VersionNUmber 1\n");
    expectSaved(r, setupdata());
}

TEST_F(SetupFileTest, EverySavedItemSurvivesInFileOrder)
{
    for (const bool binary : {true, false}) {
        setupdata s = unusual();
        ASSERT_TRUE(saveSetupData(s, "setupdatab", binary));
        setupdata r;
        // These three are not part of the file. They are set before the load and must still be
        // there afterwards, so the loader may not simply replace the whole record with a fresh
        // one.
        r.worldName = "test7";
        r.launchAction = 3;
        r.packageNames = {"A"};
        ASSERT_TRUE(loadSetupData(r, "setupdatab", binary)) << binary;
        expectSaved(r, s);
        EXPECT_EQ(r.worldName, "test7");
        EXPECT_EQ(r.launchAction, 3);
        EXPECT_EQ(r.packageNames.size(), 1u);
    }
    // In the binary file gameVersion lies between sensY and keyLeft, shaderEnabled is last.
    setupdata s = unusual();
    // The repeated bytes make markers that are easy to find. The three values joined must start
    // where the sensY marker starts, which puts gameVersion and then keyLeft straight behind it.
    s.sensY = 0x5e5e5e5e;
    s.gameVersion = 0x47474747;
    s.keyLeft = 276;
    s.reservedText = "TAIL";
    ASSERT_TRUE(saveSetupData(s, "setupdatab", true));
    const std::string bytes = qbtest::readFile("userdata/setupdatab");
    EXPECT_EQ(bytes.find(int32Bytes(s.sensY) + int32Bytes(s.gameVersion) + int32Bytes(276)),
              bytes.find(int32Bytes(s.sensY)));
    // The last five bytes are the four letters of reservedText and the single zero byte of
    // shaderEnabled, which unusual() sets to false.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("TAIL") + '\0');
    EXPECT_EQ(bytes.find("serialization::archive"), 8u); // after its 8-byte length
}

TEST_F(SetupFileTest, DamagedFileKeepsCurrentValues)
{
    ASSERT_TRUE(saveSetupData(unusual(), "setupdatab", true));
    const std::string good = qbtest::readFile("userdata/setupdatab");
    // Tries each length from 0 (an empty file) to 64, where the header lies, and then every fifth
    // one: 64, 69, 74 and so on. The full length is never reached, so every copy is truncated.
    for (std::size_t len = 0; len < good.size(); len += len < 64 ? 1 : 5) {
        ASSERT_TRUE(qbtest::writeFile("userdata/setupdatab", good.substr(0, len)));
        setupdata r;
        EXPECT_FALSE(loadSetupData(r, "setupdatab", true)) << len;
        expectSaved(r, setupdata());
        // The sound then starts at the audio engine's own volumes.
        EXPECT_EQ(r.musicVolume, 50);
        EXPECT_EQ(r.sfxVolume, 200);
    }
    ASSERT_TRUE(qbtest::writeFile("userdata/setupdatab", std::string(70000, 'x')));
    setupdata r;
    EXPECT_FALSE(loadSetupData(r, "setupdatab", true));
    // The archive name and its length 22 agree here, but 99999999999 does not fit a 32-bit int and
    // the record breaks off soon after, so the text loader must refuse it.
    ASSERT_TRUE(
        qbtest::writeFile("userdata/setupdatab", "22 serialization::archive 18 0 1 800 600 1 0 0 99999999999 x"));
    EXPECT_FALSE(loadSetupData(r, "setupdatab", false));
    EXPECT_FALSE(loadSetupData(r, "../setupdatab", true));
}

TEST_F(SetupFileTest, ABoolByteOtherThanZeroOrOneMarksTheFileDamaged)
{
    ASSERT_TRUE(saveSetupData(unusual(), "setupdatab", true));
    std::string bytes = qbtest::readFile("userdata/setupdatab");
    // fullscreen follows the screen size.
    const std::size_t at = bytes.find(int32Bytes(1024) + int32Bytes(768));
    // The width and height side by side locate the record's start in the file. Two four-byte
    // numbers follow from there, so the fullscreen byte is at offset 8.
    ASSERT_NE(at, std::string::npos);
    // unusual() has fullscreen off, so a zero here confirms the offset before the byte is changed.
    ASSERT_EQ(bytes[at + 8], '\0');
    // A C++ bool may only hold 0 or 1, so copying another byte straight into one is undefined
    // behaviour. The loader has to look at the byte first.
    for (const char byte : {'\x02', '\x7f', '\xff'}) {
        bytes[at + 8] = byte;
        ASSERT_TRUE(qbtest::writeFile("userdata/setupdatab", bytes));
        setupdata r;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(loadSetupData(r, "setupdatab", true)) << int(byte);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("a true/false value holds another byte"), std::string::npos) << log;
        // The screen size comes before the bad byte, so it has been read by the time the damage is
        // found. It still must not reach the record: a load takes over everything or nothing.
        expectSaved(r, setupdata());
    }
    // The same offset with a valid 1 loads, which shows that the byte's value caused the refusals
    // above and not the rewriting of the file.
    bytes[at + 8] = '\x01';
    ASSERT_TRUE(qbtest::writeFile("userdata/setupdatab", bytes));
    setupdata r;
    ASSERT_TRUE(loadSetupData(r, "setupdatab", true));
    EXPECT_TRUE(r.fullscreen);
}

TEST_F(SetupFileTest, AFifoInPlaceOfTheSetupOrVersionFileIsTreatedAsMissing)
{
    std::filesystem::create_directories("userdata");
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, so the file
    // type has to be checked without such an open.
    ASSERT_EQ(::mkfifo("userdata/setupdatab", 0600), 0);
    ASSERT_EQ(::mkfifo("qbvf", 0600), 0);
    setupdata r = unusual();
    r.gameVersion = 5;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(loadSetupData(r, "setupdatab", true)); // would wait for a writer forever
    EXPECT_EQ(readVersionFile(r, "qbvf"), -1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Both calls must leave the record alone, so gameVersion is still 5. A short regular version
    // file is different and sets it to -1, as the VersionFile test shows.
    setupdata expected = unusual();
    expected.gameVersion = 5;
    expectSaved(r, expected);
    EXPECT_NE(log.find("userdata/setupdatab: not a regular file"), std::string::npos) << log;
    EXPECT_NE(log.find("Version file qbvf is not a regular file"), std::string::npos) << log;
}

TEST_F(SetupFileTest, OutOfRangeValuesFallBackToDefaults)
{
    setupdata s = unusual();
    s.screenWidth = 0;
    s.screenHeight = 100000;
    s.musicVolume = 300;
    s.sfxVolume = -1;
    s.languageIndex = -4;
    s.keyJump = 500;
    s.keyDown = -7;
    ASSERT_TRUE(saveSetupData(s, "setupdatab", true));
    setupdata r;
    // Bad values do not make the load fail. Each one falls back to its own default while its valid
    // neighbours are kept.
    ASSERT_TRUE(loadSetupData(r, "setupdatab", true));
    const setupdata d;
    EXPECT_EQ(r.screenWidth, d.screenWidth);
    EXPECT_EQ(r.screenHeight, d.screenHeight);
    EXPECT_EQ(r.musicVolume, d.musicVolume);
    EXPECT_EQ(r.sfxVolume, d.sfxVolume);
    EXPECT_EQ(r.languageIndex, d.languageIndex);
    EXPECT_EQ(r.keyJump, d.keyJump);
    EXPECT_EQ(r.keyDown, d.keyDown);
    EXPECT_EQ(r.keyLeft, 276); // valid values stay
    EXPECT_EQ(r.meshConfigName, "Rider One");
    setupdata lang;
    lang.languageIndex = 5;
    // With 5 passed in, index 5 is already too high and goes back to 0. The result counts the
    // corrected fields, here one.
    EXPECT_EQ(lang.sanitize(5), 1);
    EXPECT_EQ(lang.languageIndex, 0);
}

TEST(SetupData, KeyBindingsByActionName)
{
    setupdata s;
    s.setKeyBinding(99, "AKM_Brake");
    EXPECT_EQ(s.keyBrake, 99);
    EXPECT_EQ(s.keyDrift, 1);
    // An unknown action name is ignored, so only the earlier brake change separates s from the
    // defaults.
    s.setKeyBinding(98, "AKM_Unknown");
    setupdata d;
    d.keyBrake = 99;
    expectSaved(s, d);
    const char* names[] = {"AKM_Left", "AKM_Right", "AKM_Jump", "AKM_Drift", "AKM_Brake", "AKM_Up", "AKM_Down"};
    // Each action gets its own code, 200 to 206 in the order of names, so two swapped bindings
    // would show.
    int code = 200;
    for (const char* n : names)
        s.setKeyBinding(code++, n);
    EXPECT_EQ(s.keyLeft, 200);
    EXPECT_EQ(s.keyRight, 201);
    EXPECT_EQ(s.keyJump, 202);
    EXPECT_EQ(s.keyDrift, 203);
    EXPECT_EQ(s.keyBrake, 204);
    EXPECT_EQ(s.keyUp, 205);
    EXPECT_EQ(s.keyDown, 206);
}

TEST_F(SetupFileTest, VersionFile)
{
    setupdata s;
    s.gameVersion = 3;
    EXPECT_EQ(readVersionFile(s, "qbvf"), -1);
    EXPECT_EQ(s.gameVersion, 3);
    // The explicit length is needed because the literal contains zero bytes; without it the string
    // would end after the first byte.
    ASSERT_TRUE(qbtest::writeFile("qbvf", std::string("\x07\x00\x00\x00", 4)));
    EXPECT_EQ(readVersionFile(s, "qbvf"), 7);
    EXPECT_EQ(s.gameVersion, 7);
    ASSERT_TRUE(qbtest::writeFile("qbvf", std::string("\x07\x00", 2)));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(readVersionFile(s, "qbvf"), -1);
    // A file that is there but short is damaged, not missing.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(log) Version file qbvf is damaged (2 of 4 bytes); the game version is unknown\n");
    // A missing file left the version at 3 above, but a damaged one overwrites the known 7 with
    // -1.
    EXPECT_EQ(s.gameVersion, -1);
    EXPECT_TRUE(writeVersionFile(s, 0x01020304, "qbvf"));
    // The number is stored with its lowest byte first, so 0x01020304 becomes 04 03 02 01.
    EXPECT_EQ(qbtest::readFile("qbvf"), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(s.gameVersion, 0x01020304);
    EXPECT_FALSE(writeVersionFile(s, 9, "missing/qbvf"));
    // The folder does not exist, so the write fails and the record keeps the version that was last
    // written successfully.
    EXPECT_EQ(s.gameVersion, 0x01020304);
    // -2 is stored like any other number. It is used instead of -1 because a result of -1 would
    // look the same as a failed read.
    EXPECT_TRUE(writeVersionFile(s, -2, "qbvf"));
    EXPECT_EQ(readVersionFile(s, "qbvf"), -2);
}
