// The launcher without a GL window: its event table, leaving, window switching, the record it
// prepares, the caption, the main window's lines and buttons, keyboard operation and the
// OpenGL check.

#include "LauncherTestSupport.h"

#include "data/WorldStruct.h"
#include "net/NetClient.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"
#include "ui/launcher/SetupClientFileTransHUD.h"

#include <filesystem>

#include <thread>

using namespace launchertest;

namespace {

// Records every key message that reaches the toolkit, as "<type>/<character>/<key>".
class KeyRecorder : public Frost::MessageListener {
  public:
    // Messages that are not key messages fail the cast and leave no entry, so a test can compare
    // the log with an exact list of keys.
    bool onMessage(const Frost::Message& m, Frost::Window*) override
    {
        if (auto* key = dynamic_cast<const Frost::KeyMessage*>(&m))
            log.push_back(std::to_string(m.type) + "/" + std::to_string(key->character) + "/" +
                          std::to_string(key->key));
        return true;
    }
    // Entries stay in order of arrival; comparing the whole vector catches a missing, surplus or
    // misplaced message alike.
    std::vector<std::string> log;
};

// A key press carries no character, so its middle field is 0: down(101) ends in "/0/101".
std::string down(int key)
{
    return std::to_string(Frost::MessageType::KeyDown) + "/0/" + std::to_string(key);
}
std::string up(int key)
{
    return std::to_string(Frost::MessageType::KeyUp) + "/0/" + std::to_string(key);
}
// A character message is the reverse of a key press: the code stands in the middle and the key is
// 0, so chr('a') ends in "/97/0".
std::string chr(int c)
{
    return std::to_string(Frost::MessageType::Char) + "/" + std::to_string(c) + "/0";
}

} // namespace

// Queues thirteen key events and expects twelve messages: nine navigation keys with toolkit codes
// 100 to 108, F1 as key 0, the letter as a character, and the release of Up. The release of the
// letter leaves no message.
TEST_F(LauncherTest, KeysReachTheToolkitThroughTheEventTable)
{
    guitest::TestWindow target("keys");
    KeyRecorder recorder;
    target.addMessageListener(&recorder);
    // The manager is given the address of a window on this stack, so the window has to be taken
    // out again before the test returns.
    Frost::WindowManager::instance()->addWindow(&target);

    const SDLKey navigation[] = {SDLK_UP,   SDLK_DOWN, SDLK_RIGHT,  SDLK_LEFT,    SDLK_INSERT,
                                 SDLK_HOME, SDLK_END,  SDLK_PAGEUP, SDLK_PAGEDOWN};
    for (SDLKey k : navigation)
        platform.key(k);
    platform.key(SDLK_F1);     // no character, not a navigation key
    platform.key(SDLK_a, 'a'); // a letter
    // The last argument false makes this a release; a navigation key keeps its code for it, 101
    // for Up.
    platform.key(SDLK_UP, 0, KMOD_NONE, false);
    platform.key(SDLK_a, 0, KMOD_NONE, false); // dropped
    pump();

    const std::vector<std::string> expected = {down(101), down(103), down(102), down(100), down(108), down(106),
                                               down(107), down(104), down(105), down(0),   chr('a'),  up(101)};
    // EXPECT rather than ASSERT, so that a mismatch still reaches removeWindow below.
    EXPECT_EQ(recorder.log, expected);
    Frost::WindowManager::instance()->removeWindow(&target);
}

// Escape and the window system's quit both leave: launchAction 3, the launcher done, the
// windows gone from the window manager. A closing button and Escape in one batch close once.
TEST_F(LauncherTest, EscapeAndQuitLeaveAndCloseOnce)
{
    // Variant 0 is Escape alone, 1 the window system's quit alone, 2 a click on "Start Game" with
    // both of them behind it in the same batch.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        // The framework has already run SetUp once, so this TearDown ends that fixture, and the
        // SetUp after it is ended by the framework's last TearDown. Each variant so begins with a
        // launcher that is not done yet.
        TearDown();
        SetUp();
        build();
        if (variant == 0)
            platform.key(SDLK_ESCAPE, 27);
        if (variant == 1)
            platform.quit();
        if (variant == 2) {
            // All three events are queued before pump(). "Start Game" alone would give action 0,
            // yet the checks below expect the leaving action here too.
            platform.click(main().startButton());
            platform.key(SDLK_ESCAPE, 27);
            platform.quit();
        }
        pump();
        EXPECT_TRUE(launcher->isDone());
        EXPECT_EQ(theSetupData().launchAction, SetupClient::kLeaveAction);
        EXPECT_TRUE(Frost::WindowManager::instance()->topLevelWindows().empty());
        // Closing again after the launcher is done, and destroying the windows twice, must both be
        // harmless; afterwards mainWindow() is null.
        launcher->closeSetup();
        launcher->destroyWindows();
        launcher->destroyWindows();
        EXPECT_EQ(launcher->mainWindow(), nullptr);
    }
}

TEST_F(LauncherTest, StartGameClosesWithLaunchActionZeroAndExitWithThree)
{
    build();
    // A value neither button writes: the 0 below must come from the button and cannot be left over
    // from the fixture.
    theSetupData().launchAction = 7;
    platform.click(main().startButton());
    pump();
    EXPECT_TRUE(launcher->isDone());
    EXPECT_EQ(theSetupData().launchAction, 0);

    // The first launcher is done after its click, so "Exit" needs a new fixture and new windows.
    TearDown();
    SetUp();
    build();
    platform.click(main().exitButton());
    pump();
    EXPECT_TRUE(launcher->isDone());
    EXPECT_EQ(theSetupData().launchAction, SetupClient::kLeaveAction);
}

// Fills the record with values that differ from the defaults, then expects initRecord to put back
// its own; values read from a file afterwards can still replace them.
TEST_F(LauncherTest, InitRecordSetsTheWorldThePackagesAndTheDefaultsTheFileMayOverride)
{
    setupdata& record = theSetupData();
    record.screenWidth = 1024;
    record.screenHeight = 768;
    record.fullscreen = false;
    record.languageIndex = 2;
    record.worldName = "other";
    // The old entry must vanish: the package list is replaced, not appended to, which is also why
    // a second call leaves it at the same length.
    record.packageNames = {"stale"};
    launcher->initRecord();
    launcher->initRecord(); // twice: still twelve
    EXPECT_EQ(record.worldName, "test7");
    EXPECT_EQ(record.packageNames,
              (std::vector<std::string>{"Baseworld", "scienceworld", "militaryworld", "alienworld", "assetswrld",
                                        "stuffwrld", "slidewrld", "s11tree1b", "s11clouds1", "s11clouds4",
                                        "sponsorwrld1", "sponsorwrld2"}));
    EXPECT_EQ(record.screenWidth, 800);
    EXPECT_EQ(record.screenHeight, 600);
    EXPECT_TRUE(record.fullscreen);
    EXPECT_EQ(record.languageIndex, 0);
    // -1 stands for a count not known yet; setServerInfo is what supplies one.
    EXPECT_EQ(launcher->getCourseCount(), -1);
    ASSERT_NE(launcher->getNetClient(), nullptr);
    EXPECT_FALSE(launcher->getNetClient()->isOnline());
}

// Every package the launcher lists exists in the generated media and loads.
TEST_F(LauncherTest, EveryPackageIsAWorldFileOfTheMedia)
{
    const std::string dir = qbtest::mediaDir() + "worlddata/";
    // The first package stands for the whole media folder: without it the test is skipped, but
    // once it is there any other package that is missing or unreadable is a failure.
    if (!std::filesystem::exists(dir + "Baseworld.qbw"))
        GTEST_SKIP() << "media not generated (build the media target)";
    for (const char* name : SetupClient::kPackageNames) {
        WorldStruct w;
        ASSERT_TRUE(readWorldFile(dir + name + ".qbw", w)) << name;
        // The name stored inside the file must equal the file's name without its extension.
        EXPECT_EQ(w.world_name, name);
        // The two counts are added because a package may hold clouds and no assets: 0 assets and 3
        // clouds still pass.
        EXPECT_GT(w.assets.getNumAssets() + w.clouds.getNumClouds(), 0) << name;
    }
}

TEST_F(LauncherTest, WindowsAre300By400AndSwitchByIndex)
{
    // The game's width is set before the windows are built, to show that the launcher's 300 x 400
    // does not follow the record.
    theSetupData().screenWidth = 1600;
    build();
    EXPECT_EQ(Frost::WindowManager::instance()->screenSize().x, 300);
    EXPECT_EQ(Frost::WindowManager::instance()->screenSize().y, 400);
    for (int index : {SetupClient::kMainWindow, SetupClient::kSetupWindow, SetupClient::kVideoWindow,
                      SetupClient::kLanguageWindow}) {
        EXPECT_EQ(launcher->window(index)->size().x, 300);
        EXPECT_EQ(launcher->window(index)->size().y, 400);
    }
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(menu().isVisible());

    // Indices that belong to no window here, one of them negative: showing and hiding them must
    // leave the main window up and the menu hidden.
    for (int index : {4, 12, -1}) {
        launcher->showWindow(index);
        launcher->hideWindow(index);
    }
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(menu().isVisible());

    // The playlist window and the course window's three indices (6 upload, 7 download).
    launcher->showWindow(SetupClient::kPlaylistWindow);
    EXPECT_TRUE(launcher->window(SetupClient::kPlaylistWindow)->isVisible());
    launcher->hideWindow(SetupClient::kPlaylistWindow);
    EXPECT_FALSE(launcher->window(SetupClient::kPlaylistWindow)->isVisible());
    SetupClientFileTransHUD& courses = *launcher->courseWindow();
    EXPECT_EQ(launcher->window(SetupClient::kTransferWindow), &courses);
    // Upload and download are two modes of one window. Showing it by the upload or download index
    // sets the mode; the transfer index keeps the mode of the last showing, so after a download it
    // comes back in download mode.
    launcher->showWindow(SetupClient::kUploadWindow);
    EXPECT_EQ(courses.mode(), SetupClientFileTransHUD::kUploadMode);
    EXPECT_TRUE(courses.isVisible());
    // The window was shown by its upload index and is hidden by the transfer index: hiding works
    // through either, since both lead to the same object.
    launcher->hideWindow(SetupClient::kTransferWindow);
    EXPECT_FALSE(courses.isVisible());
    launcher->showWindow(SetupClient::kDownloadWindow);
    EXPECT_EQ(courses.mode(), SetupClientFileTransHUD::kDownloadMode);
    launcher->hideWindow(SetupClient::kDownloadWindow);
    launcher->showWindow(SetupClient::kTransferWindow);
    EXPECT_EQ(courses.mode(), SetupClientFileTransHUD::kDownloadMode);
    courses.waitForService();
    launcher->hideWindow(SetupClient::kTransferWindow);
}

// Drives the clock by hand, so the change of caption depends on platform.now and not on how fast
// the test runs.
TEST_F(LauncherTest, TheCaptionChangesOnceASecondHasPassed)
{
    build();
    ASSERT_EQ(platform.captions.size(), 1u);
    EXPECT_EQ(platform.captions[0].first, "Quelby Rider v3 :: Network Client Setup");
    // 30 steps of 33 ms make 990 ms, just short of the second, so no new caption may be set yet.
    for (int i = 0; i < 30; ++i) {
        platform.now += 33;
        launcher->updateCaption();
    }
    EXPECT_EQ(platform.captions.size(), 1u) << "not before a second has passed";
    platform.now += 200;
    // 1190 ms have passed and this is the 31st call. The result is the number of calls counted,
    // 31, and not a rate scaled to the elapsed time, which would be about 26.
    EXPECT_EQ(launcher->updateCaption(), 31);
    ASSERT_EQ(platform.captions.size(), 2u);
    EXPECT_EQ(platform.captions[1], std::make_pair(std::string("Quelby Rider Setup"), std::string("Quelby Rider")));
    // A call within the next second returns the finished count again, not the one that is being
    // built up.
    EXPECT_EQ(launcher->updateCaption(), 31) << "the last rate until the next second";
}

// The arguments are users, courses, the server's version and the launcher's own version. The
// version line shows them the other way round, own version first: 4 and 3 give "1.3 / 1.4".
TEST_F(LauncherTest, ServerInfoLines)
{
    build();
    EXPECT_EQ(ascii(main().statusText()), "not connected");

    // -1 marks a value as unknown and is drawn as X. In the two count lines a space follows the X,
    // and the comparison is exact.
    launcher->setServerInfo(-1, -1, -1, 0);
    EXPECT_EQ(ascii(main().coursesText()), "Total Courses: X ");
    EXPECT_EQ(ascii(main().usersText()), "Registered Users: X ");
    EXPECT_EQ(ascii(main().versionText()), "Version: 1.0 / X");

    launcher->setServerInfo(120, 35, 4, 3);
    EXPECT_EQ(ascii(main().coursesText()), "Total Courses: 35");
    EXPECT_EQ(ascii(main().usersText()), "Registered Users: 120");
    EXPECT_EQ(ascii(main().versionText()), "Version: 1.3 / 1.4");
    EXPECT_EQ(launcher->getCourseCount(), 35);

    // Unknown values are decided one by one: the version shows X although both counts are known.
    launcher->setServerInfo(5, 6, -1, 9); // a server version still unknown
    EXPECT_EQ(ascii(main().versionText()), "Version: 1.9 / X");
}

// While the network client works, the three buttons are inert to the mouse and the keyboard;
// setConnected enables them again.
TEST_F(LauncherTest, DisabledButtonsDoNothing)
{
    build();
    launcher->setButtonsEnabled(false);
    // The setup button prints a line when its command runs, so its absence from the captured
    // output shows that the command was held back.
    testing::internal::CaptureStdout();
    for (LauncherButton* b : {&main().startButton(), &main().exitButton(), &main().setupButton()})
        platform.click(*b);
    // Return acts on the highlighted button, which is "Start Game" in a newly built launcher.
    platform.key(SDLK_RETURN, '\r');
    pump();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(launcher->isDone());
    EXPECT_EQ(out.find(" STETUP BUTTOON "), std::string::npos);
    EXPECT_TRUE(main().isVisible());
    // "Exit" would have left the leaving action here. "Start Game" writes 0 itself, so for that
    // button isDone() above is the check that tells.
    EXPECT_EQ(theSetupData().launchAction, 0);

    // Even a command run directly checks the switch.
    main().startGamePressed();
    EXPECT_FALSE(launcher->isDone());

    launcher->setConnected(true);
    EXPECT_TRUE(main().buttonsEnabled());
    // The status text comes from entry 2908 of the message table; the next line checks its English
    // wording.
    EXPECT_EQ(main().statusText().text(), GlobalMessageDatabase::instance()->getMessage(2908));
    EXPECT_EQ(ascii(main().statusText()), "connected");
}

// From another thread the state waits for the main thread, then shows.
TEST_F(LauncherTest, StateFromAWorkerThreadReachesTheWindowOnTheMainThread)
{
    build();
    std::thread worker([this] {
        launcher->setServerInfo(120, 35, 4, 3);
        launcher->setButtonsEnabled(false);
        launcher->setConnected(true);
    });
    // The join ends the worker before anything is read, so the checks below see the state after
    // all three calls but before any task has run.
    worker.join();
    EXPECT_EQ(ascii(main().statusText()), "not connected") << "nothing changes off the main thread";
    // The count is readable at once from the launcher; the window's texts are what waits for the
    // main thread.
    EXPECT_EQ(launcher->getCourseCount(), 35);
    // One task per call from the worker, three in all. They run in the order they were queued, so
    // the enabling by setConnected wins over the earlier disabling.
    EXPECT_EQ(MainThreadTasks::instance().drain(), 3u);
    EXPECT_EQ(ascii(main().statusText()), "connected");
    EXPECT_EQ(ascii(main().usersText()), "Registered Users: 120");
    EXPECT_TRUE(main().buttonsEnabled()) << "setConnected came last and enables the buttons";
}

// The two windows take turns: opening the menu hides the main window, and "Back" reverses that.
TEST_F(LauncherTest, SetupOpensTheMenuAndBackReturns)
{
    build();
    testing::internal::CaptureStdout();
    platform.click(main().setupButton());
    pump();
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" STETUP BUTTOON \n"), std::string::npos);
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(menu().isVisible());
    EXPECT_EQ(ascii(menu().languageText()), "English");

    platform.click(menu().backButton());
    pump();
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(menu().isVisible());
}

// The setup menu's "Editor" closes the launcher as "Start Game" does, with the editor's action.
TEST_F(LauncherTest, TheSetupMenusEditorButtonClosesIntoTheEditor)
{
    build();
    testing::internal::CaptureStdout();
    platform.click(main().setupButton());
    pump();
    // The capture keeps the setup button's line out of the test output and its text is dropped; it
    // has to be ended, since the framework allows one capture of stdout at a time.
    testing::internal::GetCapturedStdout();
    // ASSERT, because the click that follows needs the menu on screen.
    ASSERT_TRUE(menu().isVisible());
    platform.click(menu().editorButton());
    pump();
    EXPECT_TRUE(launcher->isDone());
    EXPECT_EQ(theSetupData().launchAction, SetupClient::kEditorAction);
}

// Without a mouse: the highlight starts on "Start Game"; Tab and Shift+Tab move it; Return on
// "Setup" opens the menu once; in the menu Down moves, Return on "Back" returns; Escape leaves.
TEST_F(LauncherTest, KeyboardOperation)
{
    build();
    EXPECT_EQ(launcher->shownNavigator()->current(), &main().startButton());
    EXPECT_TRUE(main().startButton().isHighlighted());

    platform.key(SDLK_TAB, '\t');
    pump();
    EXPECT_EQ(launcher->shownNavigator()->current(), &main().exitButton());
    EXPECT_FALSE(main().startButton().isHighlighted());
    EXPECT_TRUE(main().exitButton().isHighlighted());

    // Two steps back from "Exit": the first reaches "Start Game", the second wraps round to the
    // last button, "Setup".
    platform.key(SDLK_TAB, '\t', KMOD_LSHIFT);
    platform.key(SDLK_TAB, '\t', KMOD_LSHIFT);
    pump();
    EXPECT_EQ(launcher->shownNavigator()->current(), &main().setupButton());

    testing::internal::CaptureStdout();
    platform.key(SDLK_RETURN, '\r');
    pump();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(qbtest::countOf(out, " STETUP BUTTOON "), 1) << out;
    ASSERT_TRUE(menu().isVisible());
    // A newly shown window has its own navigator, with the highlight on its first button.
    EXPECT_EQ(launcher->shownNavigator()->current(), &menu().videoButton());

    // Video Setup, Editor, Playlist, Language, Back.
    platform.key(SDLK_DOWN);
    pump();
    EXPECT_EQ(launcher->shownNavigator()->current(), &menu().editorButton());
    // From "Editor" three steps lead over Playlist and Language to Back. They are queued together
    // with the Space that presses it, so each key must act on the highlight the key before it
    // left.
    for (int i = 0; i < 3; ++i)
        platform.key(SDLK_DOWN);
    platform.key(SDLK_SPACE, ' ');
    pump();
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(menu().isVisible());

    platform.key(SDLK_ESCAPE, 27);
    pump();
    EXPECT_TRUE(launcher->isDone());
    EXPECT_EQ(theSetupData().launchAction, SetupClient::kLeaveAction);
}

TEST_F(LauncherTest, LanguageNameFallsBackToTheTablesCurrentLanguage)
{
    const std::string english = GlobalMessageDatabase::toUnicode("English");
    // 0 is the first language; 99 and -3 lie outside the loaded rows and must give the current
    // language instead of reading past the table.
    for (int index : {0, 99, -3}) {
        theSetupData().languageIndex = index;
        EXPECT_EQ(launcher->getLanguageName(), english) << index;
    }
    // The index is a row of the loaded languages: the media's second one.
    theSetupData().languageIndex = 1;
    EXPECT_EQ(launcher->getLanguageName(), GlobalMessageDatabase::toUnicode("Deutsch"));
    theSetupData().screenWidth = 1024;
    theSetupData().screenHeight = 768;
    EXPECT_EQ(launcher->getResolutionText(), "1024x768");
    launcher->setResolution(640, 480);
    EXPECT_EQ(launcher->getResolutionText(), "640x480");
    EXPECT_FALSE(theSetupData().fullscreen);
}

TEST(LauncherOpenGLCheck, TheMessageNamesWhatIsMissing)
{
    // The features start out false, as the last case relies on, so a complete set has to switch
    // both on.
    GLFeatures all;
    all.vertexProgram = all.vertexBufferObject = true;
    // An empty text means nothing is missing.
    EXPECT_EQ(SetupClient::missingFeaturesText(all), "");

    GLFeatures noPrograms = all;
    noPrograms.vertexProgram = false;
    noPrograms.vendor = "V";
    noPrograms.renderer = "R";
    noPrograms.version = "1.5";
    EXPECT_EQ(SetupClient::missingFeaturesText(noPrograms),
              "The graphiccard or driver doesn't support the OpenGL features required\n"
              "to run QuelbyRider.\n Check your graphicard vendor's website for driver updates.\n\n"
              "Your configuration:\nVendor: V\nRenderer: R\nVersion: 1.5\nMissing features:\nARB_vertex_program\n");

    GLFeatures none;
    const std::string text = SetupClient::missingFeaturesText(none);
    // Compares from the heading on and skips the configuration lines. Were the heading absent,
    // find would return npos and substr would throw, which also fails the test.
    EXPECT_EQ(text.substr(text.find("Missing features:")),
              "Missing features:\nARB_vertex_program\nARB_vertex_buffer_object\n");
}

// The check ends the process, so it runs in a child; the threadsafe style starts that child by
// running the test program afresh, which suits a program with other threads. The pattern is
// matched against the child's stderr.
TEST(LauncherOpenGLCheckDeathTest, AMissingFeatureEndsTheProgramWithStatus255)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    GLFeatures noPrograms;
    // One of the two features is present: a single missing one is enough to end the program.
    noPrograms.vertexBufferObject = true;
    EXPECT_EXIT(SetupClient::checkFeatures(noPrograms), testing::ExitedWithCode(255), "Missing features:");
}

// The record operations keep the version other threads read.
TEST_F(LauncherTest, TheVersionFileSetsTheGameVersionOtherThreadsRead)
{
    qbtest::TempDir dir;
    const std::string file = dir.path() + "/qbvf";
    // The file holds a 32-bit number, low byte first: 07 00 00 00 is 7. The explicit length 4 is
    // needed because the string would otherwise end at the first zero byte.
    ASSERT_TRUE(qbtest::writeFile(file, std::string("\x07\x00\x00\x00", 4)));
    // Differs from the file's 7, so the result cannot be the old version.
    theSetupData().gameVersion = 3;
    EXPECT_EQ(launcher->readVersionFile(file), 7);
    EXPECT_EQ(launcher->getGameVersion(), 7);
    // Writing a version also makes it the current one; no second read of the file is needed.
    EXPECT_TRUE(launcher->writeVersionFile(9, file));
    int32_t seen = 0;
    std::thread reader([&] { seen = launcher->getGameVersion(); });
    // seen is a plain integer written by the other thread; the join orders that write before the
    // read below.
    reader.join();
    EXPECT_EQ(seen, 9);
    EXPECT_EQ(theSetupData().gameVersion, 9);
}
