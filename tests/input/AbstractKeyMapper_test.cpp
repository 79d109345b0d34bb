/*
 * Checks how seven rider actions are mapped to input codes: the default tables, the names and
 * captions shown for them, the saved record and the remapping by the player. A mapper takes its
 * start state from the global setup record, so the tests prepare that record before they construct
 * one. The file tests also move into a temporary directory, because the setup path is relative. In
 * the remap tests scripted SDL events pass through the engine's update, which feeds the waiting
 * capture, and the outcome arrives in a callback.
 */
#include "InputTestSupport.h"

#include "input/RiderControlHandler.h"
#include "services/GlobalMessageDatabase.h"
#include "support/TestSupport.h"

#include <filesystem>

#include <array>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qbtest;
using inputtest::InputEngineTest;
using inputtest::noCaption;

namespace {

using Codes = std::array<int, 7>; // Left, Right, Up, Down, Jump, Drift, Brake

// Collects the mapping into one value so that a single comparison covers it. The order must stay
// that of the Codes comment, since the expected tables are written by position.
Codes codesOf(const AbstractKeyMapper& m)
{
    return {m.getKey("AKM_Left"), m.getKey("AKM_Right"), m.getKey("AKM_Up"),   m.getKey("AKM_Down"),
            m.getKey("AKM_Jump"), m.getKey("AKM_Drift"), m.getKey("AKM_Brake")};
}

// A keyboard-mode record as the settings screen saves it.
void keyboardRecord(setupdata& s)
{
    // Mode 1 differs from the mouse mode 0 that a default record leads to, so a lost record shows
    // up in the mode as well as in the codes.
    s.controlMode = 1;
    s.keyLeft = 276;
    s.keyRight = 275;
    s.keyUp = 273;
    s.keyDown = 274;
    s.keyJump = 32;
    s.keyDrift = 97;
    s.keyBrake = 100;
}

// Runs the setup files in a fresh working directory.
struct KeyMapperFileTest : ::testing::Test {
    qbtest::TempDir dir;
    // Taken while the fixture is constructed, before SetUp changes the directory. The working
    // directory belongs to the whole process, so later tests depend on its being restored.
    std::string oldCwd = std::filesystem::current_path().string();
    void SetUp() override
    {
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        // The record is global and would otherwise carry values over from an earlier test.
        theSetupData() = setupdata();
    }
    void TearDown() override
    {
        theSetupData() = setupdata();
        // Leaves the temporary directory before the member that owns it is destroyed.
        ASSERT_EQ(::chdir(oldCwd.c_str()), 0);
    }
};

} // namespace

TEST(AbstractKeyMapper, DefaultTables)
{
    // Must come before the constructor, which already reads the record.
    theSetupData() = setupdata();
    AbstractKeyMapper m(&noCaption);
    struct Case {
        const char* name;
        // The rows run in order on one mapper, each through its own member function, so the state
        // left by a row is the start of the next.
        void (AbstractKeyMapper::*set)();
        int mode;
        Codes codes;
    } cases[] = {
        {"mouse", &AbstractKeyMapper::setMouseDefaults, 0, {4, 4, 4, 4, 32, 1, 3}},
        {"keyboard", &AbstractKeyMapper::setKeyboardDefaults, 1, {276, 275, 273, 274, 32, 97, 100}},
        {"joystick", &AbstractKeyMapper::setJoystickDefaults, 2, {7, 7, 7, 7, 100000, 100001, 100002}},
        // The mixed default keeps the mode (here the joystick's from the row before).
        {"mixed", &AbstractKeyMapper::setDefaultMapping, 2, {4, 0, 273, 274, 32, 1, 3}},
    };
    for (const Case& c : cases) {
        (m.*c.set)();
        EXPECT_EQ(m.getControlMode(), c.mode) << c.name;
        EXPECT_EQ(codesOf(m), c.codes) << c.name;
        // No default gives jump, drift and brake a shared code.
        EXPECT_NE(m.getKey("AKM_Jump"), m.getKey("AKM_Brake")) << c.name;
        // Only the three buttons have to differ. The directions may share one code, as 4 does in
        // the mouse row, where it stands for the mouse as a whole.
        EXPECT_NE(m.getKey("AKM_Jump"), m.getKey("AKM_Drift")) << c.name;
        EXPECT_NE(m.getKey("AKM_Drift"), m.getKey("AKM_Brake")) << c.name;
    }
    EXPECT_EQ(m.getKey("AKM_Sideways"), AbstractKeyMapper::kNoCode);
    m.setKey("AKM_Jump", 106);
    EXPECT_EQ(m.getActionKey("AKM_Jump"), 106);
}

TEST(AbstractKeyMapper, CodeNamesAndCaptions)
{
    theSetupData() = setupdata();
    // Only id 1166 has a text; any other id gives an empty string and so exercises the fallback to
    // the action's name.
    AbstractKeyMapper m([](int id) { return id == 1166 ? GlobalMessageDatabase::toUnicode("Jump") : std::string(); });
    // Joystick buttons are 100000 plus the button number, with names up to button 15, so 100016 is
    // the first without one. The digit key 49 has no name either, which matters when remapping.
    const std::pair<int, const char*> names[] = {
        {0, "Keyboard First"},
        {4, "Mouse Control"},
        {5, "Mouse Wheel Down"},
        {7, "Joystick Control"},
        {27, "Keyboard Escape"},
        {32, "Keyboard Space"},
        {107, "Keyboard k"},
        {276, "Keyboard Left"},
        {296, "Keyboard F15"},
        {100015, "Joystick Button 15"},
        {3, "Mouse Button Right"},
        {49, ""},
        {100016, ""},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(m.getKeyName(code), name) << code;

    // A caption the table lacks is the action's name, so no two captions are alike.
    EXPECT_EQ(m.getCaption("AKM_Jump"), GlobalMessageDatabase::toUnicode("Jump"));
    EXPECT_EQ(m.getCaption("AKM_Brake"), GlobalMessageDatabase::toUnicode("AKM_Brake"));
    // assignKey() finds its action by the caption, not by the AKM name, so captions must be unique
    // for the right action to change.
    m.assignKey(GlobalMessageDatabase::toUnicode("AKM_Brake"), 98);
    m.assignKey(GlobalMessageDatabase::toUnicode("Jump"), 106);
    EXPECT_EQ(m.getKey("AKM_Brake"), 98);
    EXPECT_EQ(m.getKey("AKM_Jump"), 106);

    std::map<std::string, std::string> table;
    testing::internal::CaptureStdout();
    m.getMappingTable(table);
    const std::string out = testing::internal::GetCapturedStdout();
    // The table is keyed by caption, whereas the printed line uses the action's name; 106 and 98
    // are the letters j and b.
    EXPECT_EQ(table[GlobalMessageDatabase::toUnicode("Jump")], "Keyboard j");
    EXPECT_NE(out.find("action: AKM_Brake key: Keyboard b\n"), std::string::npos) << out;
    testing::internal::CaptureStdout();
    // 273 is the code for Up in the keyboard and mixed tables; the mouse table has 4 there.
    EXPECT_EQ(m.findDefaultCode("AKM_Up"), 273);
    EXPECT_EQ(m.findDefaultCode("AKM_Nothing"), AbstractKeyMapper::kNoCode);
    testing::internal::GetCapturedStdout();
}

// The saved keyboard mapping is what the mapper answers once the input engine exists: the start-up
// defaults do not overwrite it.
TEST_F(KeyMapperFileTest, SavedMappingWinsAtStartUp)
{
    keyboardRecord(theSetupData());
    ASSERT_TRUE(saveSetupData(theSetupData(), "setupdatab", true));
    // Clears the record in memory so that the values checked below can only have come from the
    // file.
    theSetupData() = setupdata();
    ASSERT_TRUE(loadSetupData(theSetupData(), "setupdatab", true));

    AbstractKeyMapper mapper(&noCaption);
    mapper.loadFromSetupData();
    RecordingInputServices services;
    ScriptedInputBackend backend;
    testing::internal::CaptureStdout();
    // Constructing the engine also initializes the mapper, so the loaded mapping has to be in
    // place before this line and survive it.
    InputEngine engine(services, backend, mapper);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("AbstractKeyMapper initialized!"), std::string::npos);
    EXPECT_EQ(mapper.getControlMode(), 1);
    EXPECT_EQ(codesOf(mapper), (Codes{276, 275, 273, 274, 32, 97, 100}));
}

TEST_F(KeyMapperFileTest, DamagedFileGivesTheMouseDefaults)
{
    std::filesystem::create_directories("userdata");
    std::filesystem::create_directories("userdata");
    ASSERT_TRUE(qbtest::writeFile("userdata/setupdatab", "22 serialization::archive broken"));
    testing::internal::CaptureStderr();
    // A file that cannot be parsed is reported by the return value and a log line, not by an
    // exception reaching the caller.
    EXPECT_FALSE(loadSetupData(theSetupData(), "setupdatab", true));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Setup file ./userdata/setupdatab is damaged"),
              std::string::npos);
    AbstractKeyMapper mapper(&noCaption);
    RecordingInputServices services;
    ScriptedInputBackend backend;
    testing::internal::CaptureStdout();
    InputEngine engine(services, backend, mapper);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mapper.getControlMode(), 0);
    EXPECT_EQ(codesOf(mapper), (Codes{4, 4, 4, 4, 32, 1, 3}));
}

TEST_F(KeyMapperFileTest, UnknownControlModeBecomesMouse)
{
    // The known modes are 0 to 2. The constructor does the check, so the capture has to start
    // before the mapper is made.
    theSetupData().controlMode = 7;
    testing::internal::CaptureStderr();
    AbstractKeyMapper mapper(&noCaption);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("control mode 7 is unknown"), std::string::npos);
    EXPECT_EQ(mapper.getControlMode(), 0);
}

TEST_F(KeyMapperFileTest, RecordFileRecordRoundTrip)
{
    AbstractKeyMapper mapper(&noCaption);
    mapper.setJoystickDefaults();
    // Two codes that differ from the joystick table show that single changes are saved, not just
    // the mode with its defaults. One of them is a keyboard code, so a mapping may mix devices.
    mapper.mapAction("AKM_Drift", 100007);
    mapper.mapAction("AKM_Up", 119);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(mapper.saveToSetupData());
    testing::internal::GetCapturedStdout();

    // Saving fills both the record and the file; wiping the record makes the load below depend on
    // the file.
    theSetupData() = setupdata();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadSetupData(theSetupData(), "setupdatab", true));
    testing::internal::GetCapturedStdout();
    // No call to loadFromSetupData() is needed here: the constructor alone takes over the mode and
    // codes from the record.
    AbstractKeyMapper again(&noCaption);
    EXPECT_EQ(again.getControlMode(), 2);
    EXPECT_EQ(codesOf(again), (Codes{7, 7, 119, 7, 100000, 100007, 100002}));
}

// A save into a folder the game may not write is logged and leaves the old file as it was. The
// check runs as an unprivileged user in a child process (root could write anyway).
TEST_F(KeyMapperFileTest, ReadOnlyFolderKeepsTheOldFile)
{
    testing::internal::CaptureStdout();
    // There must be an old file first, since the test is about its content surviving a failed
    // save.
    ASSERT_TRUE(saveSetupData(theSetupData(), "setupdatab", true));
    testing::internal::GetCapturedStdout();
    const std::string before = qbtest::readFile("userdata/setupdatab");
    ASSERT_FALSE(before.empty());
    // The child runs as another user and has to be able to pass through the temporary directory;
    // otherwise the save would fail for a different reason than the read-only folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Without write permission on the folder no file can be created or renamed in it, and the mode
    // of the file itself rules out overwriting it in place.
    ASSERT_EQ(::chmod("userdata", 0555), 0);
    ASSERT_EQ(::chmod("userdata/setupdatab", 0444), 0);
    const std::string errors = dir.path() + "/stderr.txt";
    std::FILE* errorFile = std::fopen(errors.c_str(), "w"); // opened here: the child may not create it
    ASSERT_NE(errorFile, nullptr);

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group has to be changed first, because after setuid() the process no longer has the
        // right to change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        // The child writes through the descriptor inherited from the parent, so it needs no
        // permission to open the file. It leaves by _exit(), which skips the test framework's exit
        // handlers and the parent's buffered output. Exit code 0 means that the save failed as
        // expected, 1 that it claimed success.
        if (::dup2(::fileno(errorFile), STDERR_FILENO) < 0)
            ::_exit(11);
        AbstractKeyMapper mapper(&noCaption);
        mapper.setKeyboardDefaults();
        ::_exit(mapper.saveToSetupData() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::fclose(errorFile);
    ::chmod("userdata", 0755);
    // A child ended by a signal has no exit code, so this must hold before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 10) << "could not drop privileges";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save claimed success";
    EXPECT_NE(qbtest::readFile(errors).find("the key mapping could not be saved"), std::string::npos)
        << qbtest::readFile(errors);
    EXPECT_EQ(qbtest::readFile("userdata/setupdatab"), before);
}

// Remapping waits inside the normal engine updates: the game keeps running, the answering input
// acts nowhere else, and the result comes through the callback.
TEST_F(InputEngineTest, RemapThroughTheUpdates)
{
    enum Kind { kKeyboard, kMouse, kJoystick };
    using R = AbstractKeyMapper::RemapResult;
    // A capture is decided by the release, not the press: x down and m up assigns m, 109. Joystick
    // button 3 gives 100000 + 3. F1 is refused as invalid, while the digit 1 and joystick button
    // 20 have no name and leave the code unchanged. An empty expected line matches any output.
    struct Case {
        const char* name;
        Kind kind;
        std::vector<SDL_Event> events;
        R::Outcome outcome;
        int jump; // the jump's code afterwards (starts at 32)
        const char* line;
    } cases[] = {
        {"letter k",
         kKeyboard,
         {keyDown(SDLK_k), keyUp(SDLK_k)},
         R::kAssigned,
         107,
         "getNewKeyFromUser = Keyboard k\n"},
        {"F1", kKeyboard, {keyDown(SDLK_F1), keyUp(SDLK_F1)}, R::kInvalid, 32, "INVALID KEY!\n"},
        {"digit 1", kKeyboard, {keyDown(SDLK_1), keyUp(SDLK_1)}, R::kUnchanged, 32, "getNewKeyFromUser = \n"},
        {"release decides", kKeyboard, {keyDown(SDLK_x), keyUp(SDLK_m)}, R::kAssigned, 109, "Keyboard m\n"},
        {"joystick 3",
         kJoystick,
         {joyButton(true, 3), joyButton(false, 3)},
         R::kAssigned,
         100003,
         "typus = 1\nUserActionKey_ = 100003\n"},
        {"joystick 20", kJoystick, {joyButton(true, 20), joyButton(false, 20)}, R::kUnchanged, 32, ""},
        {"mouse right", kMouse, {buttonDown(3), buttonUp(3)}, R::kAssigned, 3, "Mouse Button Right\n"},
        {"escape", kMouse, {keyDown(SDLK_ESCAPE), keyUp(SDLK_ESCAPE)}, R::kCancelled, 32, ""},
    };
    for (const Case& c : cases) {
        // Puts jump back to 32, so that no row sees the code assigned by the one before.
        mapper->setMouseDefaults();
        std::vector<R> results;
        auto done = [&results](const R& r) { results.push_back(r); };
        const bool started = c.kind == kKeyboard ? mapper->remapKeyboardAction("AKM_Jump", done)
                             : c.kind == kMouse  ? mapper->remapMouseAction("AKM_Jump", done)
                                                 : mapper->remapJoystickAction("AKM_Jump", done);
        ASSERT_TRUE(started) << c.name;
        EXPECT_FALSE(mapper->getNewKeyFromUser({})) << "one capture at a time";
        // Drops what the previous row pushed, because exactly one event is expected below.
        backend.pushed.clear();
        // The release pushed for the GUI must carry this pointer position, not the 3, 3 of the
        // motion event.
        backend.mouseX = 120;
        backend.mouseY = 340;
        // Mouse motion is no answer, so the capture has to stay open through this update.
        update({motion(3, 3, 1, 1)});
        EXPECT_TRUE(results.empty()) << c.name << ": the remap returns at once and waits";

        testing::internal::CaptureStdout();
        backend.events.assign(c.events.begin(), c.events.end());
        backend.queue({keyDown(SDLK_F1), keyDown(SDLK_SPACE)}); // same update, after the answer
        engine->update();
        const std::string out = testing::internal::GetCapturedStdout();

        // The callback must come exactly once, even though more key events follow the answer in
        // the same update.
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0].outcome, c.outcome) << c.name;
        EXPECT_EQ(mapper->getKey("AKM_Jump"), c.jump) << c.name;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.name << ": " << out;
        if (c.outcome == R::kCancelled) {
            // Cancelled before the answer: the keys after it act as usual, except Escape itself.
            EXPECT_TRUE(backend.pushed.empty()) << c.name;
            EXPECT_TRUE(engine->isAction("RestartFreerideRun")) << c.name;
            continue;
        }
        EXPECT_NE(out.find("UserActionKey_ = "), std::string::npos) << c.name;
        // The answer and everything after it in that update act nowhere; the GUI gets a left
        // release at the pointer in the next one.
        EXPECT_EQ(engine->pendingActions(), 0u) << c.name;
        ASSERT_EQ(backend.pushed.size(), 1u) << c.name;
        EXPECT_EQ(backend.pushed[0].type, SDL_MOUSEBUTTONUP);
        EXPECT_EQ(backend.pushed[0].button.button, SDL_BUTTON_LEFT);
        EXPECT_EQ(backend.pushed[0].button.x, 120);
        EXPECT_EQ(backend.pushed[0].button.y, 340);
    }
    EXPECT_FALSE(engine->isKeyHeld("key:k")) << "the held table follows captured keys too";
}

TEST_F(InputEngineTest, RemapIsCancelledByTimeOutAndQuit)
{
    using R = AbstractKeyMapper::RemapResult;
    std::vector<R> results;
    auto done = [&results](const R& r) { results.push_back(r); };

    ASSERT_TRUE(mapper->remapKeyboardAction("AKM_Drift", done));
    services.dt = 16;
    testing::internal::CaptureStderr();
    // 624 updates of 16 ms are 9984 ms, just short of the limit; the next one reaches 10000.
    for (int i = 0; i < 624; ++i)
        update(); // 9984 ms
    EXPECT_TRUE(results.empty());
    update({keyDown(SDLK_SPACE)}); // the 10th second runs out before this update's events
    EXPECT_NE(testing::internal::GetCapturedStderr().find("key capture cancelled"), std::string::npos);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, R::kCancelled);
    // The capture has ended before the events are read, so Space acts as a normal key and is not
    // taken as the answer.
    EXPECT_TRUE(engine->isAction("App.Accept"));

    results.clear();
    ASSERT_TRUE(mapper->remapAction(mapper->getCaption("AKM_Drift"), done));
    // The quit event falls between press and release, so the release that would have assigned q
    // comes too late and drift keeps the mouse default 1.
    update({keyDown(SDLK_q), quitEvent(), keyUp(SDLK_q)});
    EXPECT_EQ(services.quitRequests, 1) << "quit still ends the game";
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, R::kCancelled);
    EXPECT_EQ(mapper->getKey("AKM_Drift"), 1);

    // By caption, without range or name checks.
    results.clear();
    // Starting again shows that a cancelled capture frees the mapper for the next one.
    ASSERT_TRUE(mapper->remapAction(mapper->getCaption("AKM_Drift"), done));
    testing::internal::CaptureStdout();
    update({keyDown(SDLK_F2), keyUp(SDLK_F2)});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("getNewKeyFromUser = AKM_Drift / Keyboard F2\n"),
              std::string::npos);
    // remapAction() accepts a function key, whereas remapKeyboardAction() refuses F1 as invalid.
    EXPECT_EQ(mapper->getKey("AKM_Drift"), SDLK_F2);
}

TEST(AbstractKeyMapper, NoCaptureWithoutAnInputEngine)
{
    theSetupData() = setupdata();
    AbstractKeyMapper m(&noCaption);
    testing::internal::CaptureStderr();
    // No engine has been constructed with this mapper, so no update could ever deliver an answer;
    // the request is refused at once instead of waiting. It is also made without a callback.
    EXPECT_FALSE(m.remapKeyboardAction("AKM_Jump"));
    testing::internal::GetCapturedStderr();
}
