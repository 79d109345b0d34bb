// The launcher's video, language and options windows over a fake display and a three-language
// text table of their own, and the record they write.

#include "LauncherTestSupport.h"

#include "platform/DisplayModes.h"
#include "services/ArchiveFile.h"
#include "ui/launcher/SetupClientLangHUD.h"
#include "ui/launcher/SetupClientOptionsHUD.h"
#include "ui/launcher/SetupClientVideoHUD.h"

#include "support/TestSupport.h"

#include <filesystem>

#include <unistd.h>

using namespace launchertest;

namespace {

// Puts plain text into the string form the table and the list rows use, so that an expected value
// is compared in the same encoding; ascii() goes the other way.
std::string u(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// One language file: entry 0 (metric units), the start button and the language name.
std::string languageFile(const char16_t* metric, const char16_t* start, const char16_t* name)
{
    // Entry 0 decides the line printed when the language is chosen: "true" gives "LANGUAGE IS
    // SI!", "false" gives "LANGUAGE IS NOT SI!". Entry 2901 is the main window's start button, so
    // a switch of language can be seen on a caption that was set earlier.
    return GlobalMessageDatabase::wideToUnicode(std::u16string(u"<0>\r\n") + metric + u"\r\n</0>\r\n<2901>\r\n" +
                                                start + u"\r\n</2901>\r\n<2910>\r\n" + name + u"\r\n</2910>\r\n");
}

// English, Deutsch and Francais in a folder of their own; the first two use metric units.
struct ThreeLanguages {
    // The files are written before the table is made on their folder, so that they are there
    // whenever it reads them. The index numbers the languages from 1 while the rows and the record
    // count from 0: Deutsch is row 1, languageIndex 1 and currentLanguage_ 2.
    ThreeLanguages()
    {
        qbtest::writeFile(dir.file("language.txt"),
                          GlobalMessageDatabase::wideToUnicode(u"<1>English;en.txt\r\n<2>Deutsch;de.txt\r\n"
                                                               u"<3>Francais;fr.txt\r\n"));
        qbtest::writeFile(dir.file("en.txt"), languageFile(u"true", u"Start Game", u"English"));
        qbtest::writeFile(dir.file("de.txt"), languageFile(u"true", u"Spiel starten", u"Deutsch"));
        qbtest::writeFile(dir.file("fr.txt"), languageFile(u"false", u"Jouer", u"Francais"));
        table = std::make_unique<GlobalMessageDatabase>(dir.path() + "/");
    }
    // Declared before the table so that it is destroyed after it: the folder outlives the table
    // that was made on it.
    qbtest::TempDir dir;
    std::unique_ptr<GlobalMessageDatabase> table;
};

// The record's bytes as the setup file holds them.
std::string recordBytes(const qbtest::TempDir& dir)
{
    // The same file is overwritten at each call, so keep the returned string to compare two
    // states. Comparing whole records also catches a change in a saved field that a test does not
    // name.
    const std::string path = dir.file("record");
    EXPECT_TRUE(writeArchiveFile(path, theSetupData()));
    return qbtest::readFile(path);
}

// Builds the launcher over process-wide state (setup record, display query, text table), which is
// set before the windows are built and put back after they are gone.
class SettingsTest : public LauncherTest {
  protected:
    void SetUp() override
    {
        LauncherTest::SetUp();
        // 640 x 480 is too small, the 16-bit mode is not the desktop's depth.
        platform::DisplayReport display;
        display.desktop = {1024, 768, 32};
        display.modes = {{640, 480, 32}, {800, 600, 32}, {1024, 768, 32}, {1024, 768, 16}};
        // Set before build(), because the resolution box is already filled when the windows are
        // built, without being shown. The lambda holds a copy of the report, since the local one
        // ends with SetUp while the query is asked later.
        platform::setDisplayQuery([display] { return display; });
        GlobalMessageDatabase::instance(); // the process's table, read from the media folder
        // The launcher gets a bare pointer and the fixture keeps ownership, so TearDown has to
        // take it back before the languages member is destroyed.
        SetupClient::useTextTable(languages.table.get());
        languages.table->currentLanguage_ = 1;
        build();
    }
    void TearDown() override
    {
        // The launcher goes first, while its table and display query are still in place. The two
        // resets then keep the next test from meeting this fixture's table, which is about to be
        // destroyed, or its display.
        LauncherTest::TearDown();
        SetupClient::useTextTable(nullptr);
        platform::setDisplayQuery(nullptr);
    }
    SetupClientVideoHUD& video()
    {
        // The cast is unchecked: it holds after build(), and as long as this window number belongs
        // to this class.
        return *static_cast<SetupClientVideoHUD*>(launcher->window(SetupClient::kVideoWindow));
    }
    SetupClientLangHUD& language()
    {
        return *static_cast<SetupClientLangHUD*>(launcher->window(SetupClient::kLanguageWindow));
    }
    SetupClientOptionsHUD& options()
    {
        return *static_cast<SetupClientOptionsHUD*>(launcher->window(SetupClient::kOptionsWindow));
    }
    std::vector<std::string> entries()
    {
        std::vector<std::string> list;
        for (unsigned i = 0; i < video().resolutionBox().count(); ++i)
            list.push_back(GlobalMessageDatabase::toAscii(video().resolutionBox().stringAt(i)));
        return list;
    }
    // The video window shown from the setup menu, as the player reaches it.
    void showVideo()
    {
        // The setup menu is not shown first; its button handler is called directly, with the main
        // window already out of the way.
        launcher->hideWindow(SetupClient::kMainWindow);
        menu().videoPressed();
    }

    ThreeLanguages languages;
    qbtest::TempDir scratch;
};

} // namespace

// ---- video

TEST_F(SettingsTest, TheResolutionsAreTheDisplaysModesFromEightHundredBySixHundred)
{
    // Four modes leave two: 640x480 falls below 800x600, and the 16-bit 1024x768 does not match
    // the 32-bit desktop. The box holds the same list before the window is first shown.
    EXPECT_EQ(SetupClientVideoHUD::listResolutions(), (std::vector<std::string>{"800x600", "1024x768"}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"800x600", "1024x768"}));
    EXPECT_EQ(ascii(video().resolutionBox()), "800x600");
    EXPECT_FALSE(video().isVisible());
    EXPECT_EQ(video().size().x, 300);
}

TEST_F(SettingsTest, ShowingAndLeavingUntouchedChangeNoFieldAndPrintNothing)
{
    // 1100x700 is none of the display's modes, so the box has to take it from the record. The
    // other values differ from what a window writing its own defaults would store, and 37 lies
    // within 0 to 100, so clamping does not touch it.
    theSetupData().screenWidth = 1100;
    theSetupData().screenHeight = 700;
    theSetupData().trailsEnabled = false;
    theSetupData().postEffectsEnabled = false;
    theSetupData().geometricDetail = 37;
    theSetupData().volumeFogEnabled = true;
    // Taken before the window is shown, so that one comparison covers showing and a later one
    // covers leaving.
    const std::string before = recordBytes(scratch);
    testing::internal::CaptureStdout();
    showVideo();
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(video().isVisible());
    // Choosing a mode prints this line, so its absence shows that filling the box from the record
    // did not count as a choice.
    EXPECT_EQ(shown.find("Resolution"), std::string::npos) << shown;
    EXPECT_EQ(recordBytes(scratch), before);
    EXPECT_EQ(entries(), (std::vector<std::string>{"800x600", "1024x768", "1100x700"})) << "the record's size joins";
    EXPECT_EQ(ascii(video().resolutionBox()), "1100x700");
    EXPECT_TRUE(video().fullscreenBox().isChecked());

    video().applyPressed();
    EXPECT_EQ(recordBytes(scratch), before) << "trails, post effects and geometric detail pass through too";
    EXPECT_FALSE(video().isVisible());
    EXPECT_TRUE(menu().isVisible());
}

// There are two moments of writing: a chosen resolution goes into the record at once and turns
// full screen off there, while the boxes are written by applyPressed. The order matters, as the
// ticked box turns full screen on again on leaving.
TEST_F(SettingsTest, ChoosingAResolutionWritesItAndLeavesFullScreenUntilTheBoxIsWrittenBack)
{
    showVideo();
    testing::internal::CaptureStdout();
    video().resolutionBox().selectIndex(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Resolution: (1024,768)\n");
    EXPECT_EQ(theSetupData().screenWidth, 1024);
    EXPECT_EQ(theSetupData().screenHeight, 768);
    EXPECT_FALSE(theSetupData().fullscreen);
    EXPECT_TRUE(video().fullscreenBox().isChecked()) << "the box keeps its state";
    video().applyPressed();
    EXPECT_TRUE(theSetupData().fullscreen);

    // The second round unticks the box as well, which is what it takes to end up windowed: the
    // choice clears the field and leaving writes the same value.
    showVideo();
    video().resolutionBox().selectIndex(0);
    video().fullscreenBox().uncheck();
    video().applyPressed();
    EXPECT_EQ(launcher->getResolutionText(), "800x600");
    EXPECT_FALSE(theSetupData().fullscreen);
}

TEST_F(SettingsTest, SwitchesAndDetailValuesAreWrittenOnLeavingAndClampedToHundred)
{
    // Both values lie outside 0 to 100. Showing the window brings 250 down to 100 and -4 up to 0
    // in the spin boxes, and leaving writes the boxes back, so the untouched snow trail value ends
    // as 0 in the record.
    theSetupData().terrainDetail = 250;
    theSetupData().snowTrailDetail = -4;
    showVideo();
    EXPECT_EQ(video().terrainSpin().value(), 100);
    EXPECT_EQ(video().snowTrailSpin().value(), 0);
    video().shaderBox().uncheck();
    video().particlesBox().uncheck();
    video().terrainSpin().setValue(40);
    video().applyPressed();
    EXPECT_FALSE(theSetupData().shaderEnabled);
    EXPECT_FALSE(theSetupData().particlesEnabled);
    EXPECT_TRUE(theSetupData().shadowsEnabled);
    EXPECT_EQ(theSetupData().terrainDetail, 40);
    EXPECT_EQ(theSetupData().snowTrailDetail, 0);
}

// Walks the window as the keyboard does: the highlight starts on the full screen box, two steps on
// is the resolution box, and Back is the last control.
TEST_F(SettingsTest, KeyboardReachesTheResolutionBoxAndPicksAMode)
{
    showVideo();
    KeyboardNavigator* keys = launcher->shownNavigator();
    ASSERT_EQ(keys, &video().navigator());
    EXPECT_EQ(keys->current(), &video().fullscreenBox());
    // Unticks full screen first, so that the write on leaving keeps the chosen mode windowed,
    // unlike a choice made with the box still ticked.
    keys->handle(KeyboardNavigator::Activate);
    EXPECT_FALSE(video().fullscreenBox().isChecked());
    keys->handle(KeyboardNavigator::Next);
    keys->handle(KeyboardNavigator::Next);
    EXPECT_EQ(keys->current(), &video().resolutionBox());
    testing::internal::CaptureStdout();
    // The first Activate opens the list, Down moves from row 0 to row 1, the second Activate picks
    // it and closes the list. The exact match of the output shows that the mode is reported once
    // for the whole sequence.
    keys->handle(KeyboardNavigator::Activate);
    EXPECT_TRUE(video().resolutionBox().isOpen());
    keys->handle(KeyboardNavigator::Down);
    keys->handle(KeyboardNavigator::Activate);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Resolution: (1024,768)\n");
    EXPECT_FALSE(video().resolutionBox().isOpen());
    // Two steps back return to the full screen box, the first control; the third wraps round to
    // Back.
    keys->handle(KeyboardNavigator::Previous);
    keys->handle(KeyboardNavigator::Previous);
    keys->handle(KeyboardNavigator::Previous);
    EXPECT_EQ(keys->current(), &video().backButton()) << "wraps to the last control";
    keys->handle(KeyboardNavigator::Activate);
    EXPECT_EQ(theSetupData().screenWidth, 1024);
    EXPECT_FALSE(theSetupData().fullscreen);
    EXPECT_TRUE(menu().isVisible());
}

// ---- language

TEST_F(SettingsTest, TheLanguagesAreRowsAndChoosingOneSwitchesTheTable)
{
    Frost::ListBox& list = language().languageList();
    ASSERT_EQ(list.itemCount(), 3u);
    EXPECT_EQ(list.stringAt(0), u("English"));
    EXPECT_EQ(list.stringAt(1), u("Deutsch"));
    EXPECT_EQ(list.stringAt(2), u("Francais"));

    testing::internal::CaptureStdout();
    // Row 1 becomes languageIndex 1 in the record and language 2 in the table, whose numbers start
    // at 1.
    language().languageSelected(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LANGUAGE IS SI!\n");
    EXPECT_EQ(theSetupData().languageIndex, 1);
    EXPECT_EQ(languages.table->currentLanguage_, 2);
    EXPECT_EQ(ascii(language().languageText()), "Deutsch");
    EXPECT_EQ(ascii(main().startButton()), "Spiel starten") << "captions already set follow the language";
    EXPECT_EQ(launcher->getLanguageName(), u("Deutsch"));
    // The setup menu's text is read after leaving, since it is on the way back that the player
    // sees it.
    language().backPressed();
    EXPECT_FALSE(language().isVisible());
    EXPECT_EQ(ascii(menu().languageText()), "Deutsch") << "the setup menu names the new language";

    testing::internal::CaptureStdout();
    // Francais has "false" in entry 0, which gives the other wording.
    language().languageSelected(2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LANGUAGE IS NOT SI!\n");
    EXPECT_EQ(theSetupData().languageIndex, 2);

    const std::string before = recordBytes(scratch);
    launcher->showWindow(SetupClient::kLanguageWindow);
    language().backPressed();
    EXPECT_EQ(recordBytes(scratch), before) << "Back changes nothing";
    EXPECT_TRUE(menu().isVisible());

    // With three rows, 7 is out of range: the earlier choice, 2, has to survive.
    language().languageSelected(7);
    EXPECT_EQ(theSetupData().languageIndex, 2) << "no such row: nothing stored";
}

TEST_F(SettingsTest, TheLanguageListTakesUpAndDownFromTheKeyboard)
{
    launcher->hideWindow(SetupClient::kMainWindow);
    menu().languagePressed();
    KeyboardNavigator* keys = launcher->shownNavigator();
    ASSERT_EQ(keys, &language().navigator());
    testing::internal::CaptureStdout();
    // Each Down chooses a row at once, without Activate. The first lands on row 0 and the second
    // on row 1, so two presses store index 1, not 2.
    keys->handle(KeyboardNavigator::Down);
    keys->handle(KeyboardNavigator::Down);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(theSetupData().languageIndex, 1);
    EXPECT_EQ(language().languageList().selectedIndex(), 1);
}

// ---- the record on disk

class SettingsFileTest : public SettingsTest {
  protected:
    // Moves the process into a folder of its own, because the launcher saves and loads under the
    // relative path userdata/. The base set-up runs first, and the userdata folder is made in
    // advance.
    void SetUp() override
    {
        SettingsTest::SetUp();
        oldCwd = std::filesystem::current_path().string();
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
        std::filesystem::create_directories("userdata");
    }
    void TearDown() override
    {
        // The old directory is restored before the folder member is destroyed, so that the process
        // is not left standing in a removed directory, where later relative paths would fail.
        EXPECT_EQ(::chdir(oldCwd.c_str()), 0);
        SettingsTest::TearDown();
    }
    std::string oldCwd;
    qbtest::TempDir folder;
};

TEST_F(SettingsFileTest, WhatTheWindowsSetIsSavedAndLoadsBackEqual)
{
    showVideo();
    testing::internal::CaptureStdout();
    video().resolutionBox().selectIndex(1);
    video().shaderBox().uncheck();
    video().applyPressed();
    language().languageSelected(1);
    testing::internal::GetCapturedStdout();
    // The bytes before saving are the yardstick for the loaded record.
    const std::string saved = recordBytes(scratch);
    ASSERT_TRUE(launcher->saveSetupData("setupdatab", true));
    EXPECT_FALSE(std::filesystem::exists("userdata/setupdatab.tmp"));

    // Without this reset the comparison would pass even if loading did nothing, as the values
    // would still be in memory.
    theSetupData() = setupdata();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(launcher->loadSetupData("setupdatab", true));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(recordBytes(scratch), saved);
    EXPECT_EQ(theSetupData().screenWidth, 1024);
    EXPECT_EQ(theSetupData().languageIndex, 1);
}

// The language of the record greets the player at start: the launcher's captions come in it.
TEST_F(SettingsFileTest, TheRecordsLanguageSetsTheCaptionsAtStart)
{
    theSetupData().languageIndex = 1;
    ASSERT_TRUE(launcher->saveSetupData("setupdatab", true));
    // Set back after saving, so that the 1 found later must come from the file.
    theSetupData().languageIndex = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(launcher->loadSetupData("setupdatab", true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("LANGUAGE IS SI!"), std::string::npos);
    EXPECT_EQ(languages.table->currentLanguage_, 2);
    EXPECT_EQ(ascii(main().startButton()), "Spiel starten");
    // The language window is never opened here: the setup menu takes the name from the loaded
    // language.
    launcher->hideWindow(SetupClient::kMainWindow);
    launcher->showWindow(SetupClient::kSetupWindow);
    EXPECT_EQ(ascii(menu().languageText()), "Deutsch");
}

TEST_F(SettingsFileTest, AStoredLanguageOutsideTheRowsBecomesTheFirst)
{
    // Saving lets the bad index through; it is loading that logs it, stores 0 and selects language
    // 1, the first row.
    theSetupData().languageIndex = 7;
    ASSERT_TRUE(launcher->saveSetupData("setupdatab", true));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    launcher->loadSetupData("setupdatab", true);
    testing::internal::GetCapturedStdout();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(theSetupData().languageIndex, 0);
    EXPECT_NE(log.find("language index"), std::string::npos) << log;
    EXPECT_EQ(languages.table->currentLanguage_, 1);
}

TEST_F(SettingsFileTest, ADamagedFileShowsTheDefaultsInTheVideoWindow)
{
    // The text begins like an archive but breaks off, so reading fails. The record was fresh
    // already, so the values below show that the failed load left the defaults standing.
    ASSERT_TRUE(qbtest::writeFile("userdata/setupdatab", "22 serialization::archive broken"));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(launcher->loadSetupData("setupdatab", true));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    showVideo();
    EXPECT_EQ(ascii(video().resolutionBox()), "800x600");
    EXPECT_TRUE(video().fullscreenBox().isChecked());
    EXPECT_EQ(video().geometricSpin().value(), 100);
    EXPECT_EQ(video().terrainSpin().value(), 100);
    EXPECT_EQ(video().snowTrailSpin().value(), 20);
}

// ---- options

TEST_F(SettingsTest, OptionsWindowIsWindowThreeAt400By250)
{
    EXPECT_EQ(options().position().x, 0);
    EXPECT_EQ(options().position().y, 0);
    EXPECT_EQ(options().size().x, 400);
    EXPECT_EQ(options().size().y, 250);
    EXPECT_FALSE(options().isVisible());
    launcher->showWindow(SetupClient::kOptionsWindow);
    EXPECT_TRUE(options().isVisible());

    // A window made on its own keeps its constructor's placing, x 300 and 300 by 280; the position
    // and size checked above are given to it when the launcher builds its windows.
    SetupClientOptionsHUD unbuilt;
    EXPECT_EQ(unbuilt.position().x, 300);
    EXPECT_EQ(unbuilt.size().x, 300);
    EXPECT_EQ(unbuilt.size().y, 280);
}

TEST_F(SettingsTest, OptionsDoneWritesTheBoxCancelLeavesTheRecord)
{
    const OptionsWindowWidgets& w = options().widgets();
    EXPECT_FALSE(w.fullscreenBox->isChecked()) << "never read from the record";
    // The record says full screen while the box is unticked. Showing the window does not bring the
    // two together, so Done overwrites true with false.
    theSetupData().fullscreen = true;
    launcher->showWindow(SetupClient::kOptionsWindow);
    options().doneButtonPressed();
    EXPECT_FALSE(theSetupData().fullscreen);
    EXPECT_FALSE(options().isVisible());
    EXPECT_TRUE(menu().isVisible());

    launcher->showWindow(SetupClient::kOptionsWindow);
    // Cancel leaves the record alone but does not undo the tick, so the next Done, without another
    // touch of the box, writes true.
    w.fullscreenBox->check();
    options().cancelButtonPressed();
    EXPECT_FALSE(theSetupData().fullscreen);
    EXPECT_FALSE(options().isVisible());
    launcher->showWindow(SetupClient::kOptionsWindow);
    EXPECT_TRUE(w.fullscreenBox->isChecked()) << "the box stays as left";
    options().doneButtonPressed();
    EXPECT_TRUE(theSetupData().fullscreen);
}

TEST_F(SettingsTest, OptionsReportButtonsOnlyPrint)
{
    const std::string before = recordBytes(scratch);
    launcher->showWindow(SetupClient::kOptionsWindow);
    testing::internal::CaptureStdout();
    // The buttons' signals are emitted directly, without mouse events; the exact text also fixes
    // the order and the spaces around each name.
    options().widgets().customizeKeyboardButton->pressedOnce.emit();
    options().widgets().changeResolutionButton->pressedOnce.emit();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " customizeKeyboardButtonPressed() \n changeResolutionButtonPressed() \n");
    EXPECT_EQ(recordBytes(scratch), before);
    EXPECT_TRUE(options().isVisible());
}
