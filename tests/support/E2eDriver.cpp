#include "support/E2eDriver.h"

#include "support/ScriptedPlayer.h"
#include "support/WindowPointer.h"

#include "ui/hud/ControlLayouts.h"
#include "ui/hud/GuiProduct.h"
#include "ui/menus/MainMenuHUD.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace qbtest::e2e {

namespace {
// The camp's menu camera, which takes over when the intro is skipped (standard output).
const char* const kMenuCamera = "set new camID: 4\n";
const char* const kMenuShown = "MainMenu: menu shown";
// The insertion's door close-up camera taking over (standard output).
const char* const kDoorCamera = "set new camID: 24\n";
constexpr double kSkipSeconds = 30.0;
// The lift-off's line once space has skipped it (standard output).
const char* const kLiftedOff = "SelectDropPoint_LiftOff: heli lifted off";
constexpr int kDragSteps = 8;
// How often a wait on the game's standard output looks at it (ms).
constexpr int kOutputPollMs = 10;
// How often a wait on a picture grabs the window (ms): a grab takes a few milliseconds.
constexpr int kGrabPeriodMs = 100;
// The pick-up question at the end of a run, and its first text row.
constexpr ScreenArea kPickUpQuestion{226, 434, 348, 140}, kPickUpRow{232, 475, 336, 14};

// The height of a layout row: a text's look sets it (headlines are taller), else the element's.
template <class L> float rowHeight(const LayoutElement<L>& e)
{
    if (e.text && guiTextRowHeight(e.type) > 0)
        return guiTextRowHeight(e.type);
    return e.rowHeight;
}

// The centre of the element's cell in a window of that width at (left, top): rows stack from
// the top in table order, columns share the width.
template <class L>
ScreenPoint cellCentre(const LayoutTable<L>& table, const LayoutElement<L>& element, float left, float top, float width)
{
    float y = top;
    int row = -1;
    for (const LayoutElement<L>& e : table.elements) {
        if (e.row == element.row) {
            y += rowHeight(e) / 2;
            break;
        }
        if (e.row != row) {
            row = e.row;
            y += rowHeight(e);
        }
    }
    const float column = width / static_cast<float>(table.columns);
    const float x = left + column * (static_cast<float>(element.column) + static_cast<float>(element.span) / 2);
    return {static_cast<int>(x), static_cast<int>(y)};
}
} // namespace

ScreenPoint campMenuButton(int button, int screenWidth, int screenHeight)
{
    using L = IngameCtrlHUD1H1T4B;
    const LayoutTable<L>& table = L::table();
    // Placed as the menu places it: centred on whole pixels, a fixed distance above the bottom.
    const float width = MainMenuHUD::kMenuWidth;
    const float left = static_cast<float>(static_cast<int>(static_cast<float>(screenWidth) / 2 - width / 2));
    const float top = static_cast<float>(screenHeight) - MainMenuHUD::kDistanceFromBottom;
    int seen = 0;
    for (const LayoutElement<L>& e : table.elements)
        if (e.button && seen++ == button)
            return cellCentre(table, e, left, top, width);
    ADD_FAILURE() << "the camp menu has no button " << button;
    return {0, 0};
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms)); // the fixed pause a caller asks for, with its reason
}

namespace {

// A frame's time for the game to take a pointer move: the interface logs no pointer moves.
void pointerFrame()
{
    sleepMs(150); // the game says nothing of the widget under the pointer
}

} // namespace

void onWindow(const std::string& commands)
{
    // The window gets the keyboard's focus first: xdotool then types through the test keyboard
    // (XTEST), whose events carry the server's time as a keyboard's do. Sent to an unfocused
    // window instead, every key event carried time 0, and the window system's library takes a
    // release followed by a press of the same key at the same time for the keyboard's own
    // repeat and drops both: of two presses of a key that the game read in one look (a slow
    // frame), it saw one.
    runCommand("xdotool search --name 'Quelby Rider' windowfocus %1 " + commands + " >/dev/null 2>&1");
}

void movePointer(int x, int y)
{
    // Straight through the display: the scout's sweeps move the pointer hundreds of times, and a
    // program started for each move took longer than the game's frame that judges it.
    if (!movePointerOver("Quelby Rider", x, y))
        onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y));
}

void key(const std::string& name)
{
    onWindow("key --window %1 " + name);
}

void clickAt(int x, int y, const std::string& namePattern, int holdMs)
{
    const std::string on = "xdotool search --name '" + namePattern + "' mousemove --window %1 " + std::to_string(x) +
                           " " + std::to_string(y);
    runCommand(on + " >/dev/null 2>&1");
    // The interface lights the widget under the pointer on its next frame; a click before that
    // frame goes to what lay under the pointer before.
    pointerFrame();
    // A click the window system never got is not one the game lost: say so.
    const std::string press =
        holdMs > 0 ? " mousedown 1 sleep " + std::to_string(holdMs / 1000.0) + " mouseup 1" : " click 1";
    const int status = runCommandStatus(on + press + " >/dev/null 2>&1");
    EXPECT_EQ(status, 0) << "the click at " << x << ", " << y << " was not sent: xdotool ended with status " << status;
}

void drag(int fromX, int fromY, int toX, int toY)
{
    const auto moveTo = [](int x, int y) {
        onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y));
        // As in clickAt: the game takes each pointer position on a frame of its own.
        pointerFrame();
    };
    moveTo(fromX, fromY);
    // The button through the display's input (as "click" does): a press sent to the window
    // itself is not taken as a real one, and the thumb would not follow.
    runCommand("xdotool mousedown 1 >/dev/null 2>&1");
    // In steps, as a hand moves: the thumb follows each move the game sees.
    for (int step = 1; step <= kDragSteps; ++step)
        moveTo(fromX + (toX - fromX) * step / kDragSteps, fromY + (toY - fromY) * step / kDragSteps);
    runCommand("xdotool mouseup 1 >/dev/null 2>&1");
}

void picture(const std::string& name)
{
    // Read straight from the display and written once: ImageMagick's own grab of the window took
    // a second or more on a loaded machine, and the view moved on meanwhile.
    Picture p;
    EXPECT_TRUE(grabWindow(findWindow(), p) && writePicture(name + ".png", p)) << name;
}

::testing::AssertionResult waitForPicture(const std::string& fileName, Picture& picture,
                                          const std::function<bool(const Picture&)>& ready, double seconds,
                                          const std::string& namePattern)
{
    return pollFor(
        "the picture " + fileName + " of the window '" + namePattern + "' to be ready",
        [&] { return windowPicture(fileName, picture, namePattern) && ready(picture); }, seconds, 500);
}

::testing::AssertionResult waitForWindowInArea(const std::string& fileName, Picture& picture, int left, int top,
                                               int width, int height, double minShare, double seconds,
                                               const std::string& namePattern)
{
    return waitForPicture(
               fileName, picture, [&](const Picture& p) { return edgeShare(p, left, top, width, height) > minShare; },
               seconds, namePattern)
           << " (a window's edges, a share above " << minShare << ", in " << width << " x " << height << " at " << left
           << "," << top << ")";
}

::testing::AssertionResult waitForStillPicture(const std::string& fileName, Picture& picture, double maxChange,
                                               double seconds)
{
    Picture before;
    bool have = false;
    return waitForPicture(
               fileName, picture,
               [&](const Picture& now) {
                   const bool still = have && now.width == before.width && now.height == before.height &&
                                      changedShare(before, now) <= maxChange;
                   before = now;
                   have = true;
                   return still;
               },
               seconds)
           << " (two in a row alike but for " << maxChange << " of their pixels)";
}

bool meanColour(const Picture& p, const ScreenArea& a, double& r, double& g, double& b)
{
    if (a.width < 1 || a.height < 1 || p.width < a.left + a.width || p.height < a.top + a.height)
        return false;
    r = g = b = 0;
    int n = 0;
    for (int y = a.top; y < a.top + a.height; ++y)
        for (int x = a.left; x < a.left + a.width; x += 2, ++n) {
            const unsigned char* px = p.at(x, y);
            r += px[0];
            g += px[1];
            b += px[2];
        }
    r /= n;
    g /= n;
    b /= n;
    return true;
}

bool textRowShown(const Picture& p, const ScreenArea& row)
{
    double r = 0, g = 0, b = 0;
    if (!meanColour(p, row, r, g, b))
        return false;
    // A shown row averages some (30, 40, 60) with its white text; over snow a window at 85 % of
    // its strength is still paler than this.
    return r < 60 && g < 70 && b > r + 15;
}

bool areaStill(const Picture& before, const Picture& now, const ScreenArea& area)
{
    if (before.width != now.width || before.height != now.height || now.width < area.left + area.width ||
        now.height < area.top + area.height)
        return false;
    int changed = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            const unsigned char* a = before.at(x, y);
            const unsigned char* c = now.at(x, y);
            changed += std::abs(a[0] - c[0]) + std::abs(a[1] - c[1]) + std::abs(a[2] - c[2]) > 60 ? 1 : 0;
        }
    // The film grain and a snowflake drawn over a window are no move of it.
    return changed <= area.width * area.height / 100;
}

namespace {

using GrabReady = std::function<bool(const Picture& before, const Picture& now)>;

// Grabs the window every kGrabPeriodMs until ready says yes of a grab (given the one before it);
// the last grab stays in now.
::testing::AssertionResult grabUntil(const std::string& what, const GrabReady& ready, double seconds, Picture& now)
{
    unsigned long window = findWindow();
    Picture before;
    return pollFor(
        what,
        [&] {
            before = std::move(now);
            now = Picture{};
            if (grabWindow(window, now))
                return ready(before, now);
            // The window is looked for again: one search that failed on a loaded machine (the
            // search program itself ran out of time) left every grab of the wait without a window.
            window = findWindow();
            return false;
        },
        seconds, kGrabPeriodMs);
}

// A window faded in and standing still: its text row shown, the window's area as in the grab before.
GrabReady windowStands(const ScreenArea& row, const ScreenArea& window)
{
    return [row, window](const Picture& before, const Picture& now) {
        return textRowShown(now, row) && areaStill(before, now, window);
    };
}

} // namespace

::testing::AssertionResult pictureWhen(const std::string& name, const GrabReady& ready, double seconds, Picture* shot)
{
    Picture now;
    const ::testing::AssertionResult shown = grabUntil("the grab of the picture " + name, ready, seconds, now);
    EXPECT_TRUE(now.width > 0 && writePicture(name + ".png", now)) << name;
    if (shot)
        *shot = std::move(now);
    return shown;
}

namespace {

std::string windowAt(const ScreenArea& window)
{
    return "the window of " + std::to_string(window.width) + " x " + std::to_string(window.height) + " at " +
           std::to_string(window.left) + "," + std::to_string(window.top) + " faded in and still";
}

} // namespace

::testing::AssertionResult pictureOfWindow(const std::string& name, const ScreenArea& row, const ScreenArea& window,
                                           double seconds)
{
    return pictureWhen(name, windowStands(row, window), seconds) << " (" << windowAt(window) << ")";
}

::testing::AssertionResult windowShown(const ScreenArea& row, const ScreenArea& window, double seconds)
{
    Picture now;
    return grabUntil(windowAt(window), windowStands(row, window), seconds, now);
}

std::string overlayFadedIn(int overlay)
{
    return "UI3DObject: overlay " + std::to_string(overlay) + " faded in";
}

::testing::AssertionResult pictureEndOfRun(GameProcess& game, std::size_t from, const std::string& name)
{
    const char* const endOfRun = "End of run: ";
    if (::testing::AssertionResult ended = game.waitForLine(endOfRun, 30.0, GameProcess::Lines::Log, from); !ended)
        return ended;
    // A headline ("First Descent Successful", a record won or lost) comes with its overlay, which
    // fades in over a second or so; a run too short for one shows only the pick-up question.
    const std::string log = game.log();
    const std::size_t at = log.find(endOfRun, from) + std::string(endOfRun).size();
    const bool headline = log.compare(at, 3, " | ") != 0;
    if (headline) {
        ::testing::AssertionResult overlay =
            game.waitForLine("UI3DObject: overlay [0-9]+ faded in", 30.0, GameProcess::Lines::Log, from);
        if (!overlay)
            return overlay;
    }
    return pictureOfWindow(name, kPickUpRow, kPickUpQuestion, 30.0);
}

bool pointAfter(const std::string& text, const std::string& marker, float& x, float& y, float& z)
{
    const auto at = text.rfind(marker);
    if (at == std::string::npos)
        return false;
    std::string rest = text.substr(at + marker.size());
    if (marker == kHeliStart) {
        const auto comma = rest.find(", ");
        if (comma == std::string::npos)
            return false;
        rest = rest.substr(comma + 2);
    }
    return std::sscanf(rest.c_str(), "%f %f %f", &x, &y, &z) == 3;
}

bool lastClick(const std::string& log, std::size_t from, ClickReport& r)
{
    const auto at = log.rfind(kClick);
    if (at == std::string::npos || at < from)
        return false;
    float sx = 0, sy = 0;
    return std::sscanf(log.c_str() + at + std::string(kClick).size(),
                       "%f %f: hit %d zone %d inside %d below %d rock %d slope %f at %f %f %f", &sx, &sy, &r.hit,
                       &r.zone, &r.inside, &r.below, &r.rock, &r.slope, &r.x, &r.y, &r.z) == 11;
}

void expectInOrder(const std::string& text, const std::vector<std::string>& parts)
{
    size_t pos = 0;
    for (const auto& p : parts) {
        const size_t at = text.find(p, pos);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << p << "\n--- text ---\n" << text;
        pos = at + p.size();
    }
}

::testing::AssertionResult waitForOutput(const GameProcess& game, const std::string& text, double seconds,
                                         std::size_t from)
{
    // Each look reads only what came since the one before (and the text's length before that, for
    // a text written across the two), so the output is looked at often: the scout answers a
    // pointer move within a frame, and a sweep waits for hundreds of answers.
    std::size_t at = from;
    return pollFor(
        "the output text \"" + text + "\"",
        [&] {
            const std::string part = game.output(at);
            if (part.find(text) != std::string::npos)
                return true;
            if (part.size() >= text.size())
                at += part.size() - text.size() + 1;
            return false;
        },
        seconds, kOutputPollMs);
}

::testing::AssertionResult waitFor(GameProcess& game, const std::string& state, double seconds)
{
    return game.waitForLog("GameStateManager: entering state: " + state, seconds);
}

::testing::AssertionResult waitForLogCount(const GameProcess& game, const std::string& line, int count, double seconds)
{
    return pollFor(
        std::to_string(count) + " log lines \"" + line + "\"", [&] { return countOf(game.log(), line) >= count; },
        seconds, 200);
}

std::vector<std::string> startedTracks(const std::string& log)
{
    std::vector<std::string> started;
    bool afterEnd = false;
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        if (line.find(kTrackEnded) != std::string::npos && line.find("JukeboxEngine: ") != std::string::npos) {
            afterEnd = true;
        } else if (line.find(kNowPlaying) != std::string::npos) {
            if (!afterEnd)
                started.push_back(line.substr(line.find(kNowPlaying)));
            afterEnd = false;
        }
    }
    return started;
}

::testing::AssertionResult waitForStartedTracks(const GameProcess& game, int count, double seconds)
{
    return pollFor(
        std::to_string(count) + " tracks started by a key or a state",
        [&] { return static_cast<int>(startedTracks(game.log()).size()) >= count; }, seconds, 200);
}

::testing::AssertionResult waitForCampMenu(GameProcess& game, std::size_t mark, double seconds)
{
    if (::testing::AssertionResult shown = game.waitForLine(kMenuShown, seconds, GameProcess::Lines::Log, mark); !shown)
        return shown;
    // The intro's white fade runs on after a skip; it ends once per intro.
    const std::string log = game.log();
    if (log.find("MainMenu: camp view from") != std::string::npos && countOf(log, kTransitionOver) == 0)
        return game.waitForLine(kTransitionOver, seconds);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult skipCampIntro(GameProcess& game)
{
    const std::size_t mark = game.log().size();
    // The camp reads its keys from its entry on (the callers wait for that line): one press skips
    // the intro, however slow the frames.
    if (game.output().find(kMenuCamera) == std::string::npos)
        key("space");
    if (::testing::AssertionResult camera = waitForOutput(game, kMenuCamera, kSkipSeconds); !camera)
        return camera << " after space at the camp's intro";
    return waitForCampMenu(game, mark, kSkipSeconds);
}

::testing::AssertionResult startAtCamp(GameProcess& game, double loadSeconds)
{
    if (!game.start({}, {"--state", "Game"}))
        return ::testing::AssertionFailure() << "the game did not start";
    if (::testing::AssertionResult camp = game.waitForLog(kCampEntered, loadSeconds); !camp)
        return camp;
    return skipCampIntro(game);
}

namespace {

void stagePicture(const std::string& prefix, const std::string& stage)
{
    if (!prefix.empty())
        picture(prefix + stage);
}

} // namespace

bool reachCamp(GameProcess& game, const std::string& prefix)
{
    if (!game.waitForLog("GameStateManager: entering state: MainMenu", kLoadSeconds)) {
        ADD_FAILURE() << "no camp\n" << game.output();
        return false;
    }
    if (!skipCampIntro(game)) {
        ADD_FAILURE() << "the camp's intro was not skipped\n" << game.log();
        return false;
    }
    stagePicture(prefix, "camp");
    return true;
}

bool startGame(GameProcess& game)
{
    const std::size_t mark = game.log().size();
    clickAt(kMenuX, kStartGameY);
    if (::testing::AssertionResult liftOff = waitFor(game, "SelectDropPoint_LiftOff", 30.0); !liftOff) {
        ADD_FAILURE() << liftOff << " after one click on \"Start Game\"\n" << game.log().substr(mark);
        return false;
    }
    return true;
}

bool skipLiftOff(GameProcess& game)
{
    const std::size_t mark = game.output().size();
    // Space skips the lift-off until the helicopter has lifted off by itself (some 4.6 s of game
    // time): the callers press it as soon as the lift-off is entered, before anything slow.
    key("space");
    if (::testing::AssertionResult skipped = waitForOutput(game, kLiftedOff, 10.0, mark); !skipped) {
        ADD_FAILURE() << skipped << " after one press of space in the lift-off\n" << game.output(mark);
        return false;
    }
    return true;
}

bool reachScout(GameProcess& game, const std::string& prefix)
{
    if (!startGame(game))
        return false;
    stagePicture(prefix, "liftoff");
    if (!skipLiftOff(game)) {
        ADD_FAILURE() << "the lift-off was not skipped\n" << game.output();
        return false;
    }
    if (!waitFor(game, "SelectDropPoint_Scout", 30.0)) {
        ADD_FAILURE() << "no scout\n" << game.log();
        return false;
    }
    // The scout shows its cinema bars on entry and lets them go with the helicopter control.
    const std::size_t entered = game.log().size();
    if (auto control = waitForOutput(game, "SelectDropPoint_Scout: the helicopter control is given", 60.0); !control) {
        ADD_FAILURE() << "no helicopter control: " << control.message() << "\n" << game.output();
        return false;
    }
    if (!game.waitForLine(kCinemaBarsGone, 30.0, GameProcess::Lines::Log, entered)) {
        ADD_FAILURE() << "the scout's cinema bars stayed\n" << game.log();
        return false;
    }
    stagePicture(prefix, "scout");
    return true;
}

// Whether the insertion's question shows: its dark blue text rows (the first at y 340..355) are
// neither sky, snow nor forest.
bool questionShown()
{
    qbtest::Picture p;
    // Read straight from the display: a poll through ImageMagick took a second or more a look.
    double r = 0, g = 0, b = 0;
    if (!qbtest::grabWindow(qbtest::findWindow(), p) || !meanColour(p, {140, 340, 520, 16}, r, g, b))
        return false;
    return r < 110 && g < 130 && b > r + 25;
}

// Polls the window until the question is shown (or hidden), up to the given seconds.
::testing::AssertionResult waitForQuestion(bool shown, double seconds)
{
    return pollFor(
        std::string("the insertion's question to ") + (shown ? "show" : "go"),
        [shown] { return questionShown() == shown; }, seconds, 300);
}

::testing::AssertionResult rightClickForQuestion(bool shown)
{
    // The insertion switches between the question's view and the door close-up at the click's
    // update, whatever its cameras are doing.
    onWindow("mousemove --window %1 400 300 click 3");
    return waitForQuestion(shown, 30.0) << " after one right click";
}

::testing::AssertionResult waitUntilRiding(GameProcess& game)
{
    // The drop's countdown runs two seconds of game time from the press that began it.
    return game.waitForLog(kRidingBegins, 30.0);
}

bool dropIntoRun(GameProcess& game, const std::string& prefix)
{
    // Space goes to the fly-to question once it has faded in.
    if (!windowShown(kFlyToRow, kFlyToQuestion, 30.0)) {
        ADD_FAILURE() << "the fly-to question never showed\n" << game.log();
        return false;
    }
    key("space");
    if (!waitFor(game, "SelectDropPoint_Zoom_Freeride", 30.0) || !waitFor(game, "FreeRide_Insertion", 60.0)) {
        ADD_FAILURE() << "no zoom into the insertion\n" << game.log();
        return false;
    }
    if (!waitForQuestion(true, 60.0)) {
        ADD_FAILURE() << "the insertion's question never showed\n" << game.log();
        return false;
    }
    stagePicture(prefix, "insertion");
    const std::size_t beforeDoor = game.outputSize();
    if (::testing::AssertionResult door = rightClickForQuestion(false); !door) {
        ADD_FAILURE() << door << "\n" << game.log();
        return false;
    }
    // Space drops the rider only from the door close-up, and that camera is switched to with the
    // question's going (standard output).
    if (!waitForOutput(game, kDoorCamera, 30.0, beforeDoor)) {
        ADD_FAILURE() << "no door close-up\n" << game.output().substr(beforeDoor);
        return false;
    }
    key("space");
    if (::testing::AssertionResult riding = waitUntilRiding(game); !riding) {
        ADD_FAILURE() << riding << " after one press of space in the door\n" << game.log();
        return false;
    }
    return true;
}

bool backToCamp(GameProcess& game)
{
    key("Escape");
    if (!waitFor(game, "Paused", 10.0)) {
        ADD_FAILURE() << "no pause\n" << game.log();
        return false;
    }
    Picture bar;
    if (!waitForWindowInArea("e2e_settings_bar.png", bar, 0, 0, 800, 50, 0.01, 30.0)) {
        ADD_FAILURE() << "no settings bar\n" << game.log();
        return false;
    }
    const std::size_t mark = game.log().size();
    clickAt(kMainMenuX, kBarY);
    // The camp's menu comes once the states above it have ended (a recorded ride is written as
    // its run ends), some frames after it is asked for.
    if (!game.waitForLine("GameStateManager: entering state: MainMenu", 30.0, GameProcess::Lines::Log, mark)) {
        ADD_FAILURE() << "no camp after the pause\n" << game.log();
        return false;
    }
    return true;
}

namespace {
// The arrow picture's tip stands at the pointer; its body lies below and to the right of it.
constexpr int kArrowWidth = 12, kArrowHeight = 20;
// An arrow there: this many of the box's pixels change clearly (the channels' summed difference
// above kClearChange) when it goes. The arrow's white body over the pale sky differs by some 130,
// its dark outline by far more.
constexpr int kArrowPixels = 25, kClearChange = 90;

// How many pixels of the arrow's box at (x, y) differ clearly between the two pictures.
int changedInArrowBox(const Picture& a, const Picture& b, int x, int y)
{
    int changed = 0;
    for (int py = y; py < y + kArrowHeight && py < a.height && py < b.height; ++py)
        for (int px = x; px < x + kArrowWidth && px < a.width && px < b.width; ++px) {
            const unsigned char* p = a.at(px, py);
            const unsigned char* q = b.at(px, py);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > kClearChange ? 1 : 0;
        }
    return changed;
}
} // namespace

bool systemPointer(int& x, int& y)
{
    const std::string out = runCommand("xdotool getmouselocation 2>/dev/null");
    return std::sscanf(out.c_str(), "x:%d y:%d", &x, &y) == 2;
}

void expectArrowAtThePointer(const std::string& name, const ScreenPoint& away)
{
    int x = 0, y = 0;
    ASSERT_TRUE(systemPointer(x, y));
    Picture still, moved;
    const ScreenArea around{x - 8, y - 8, 2 * kArrowWidth + 16, 2 * kArrowHeight + 16};
    ASSERT_TRUE(pictureWhen(
        name + "_still",
        [&](const Picture& before, const Picture& now) { return before.width > 0 && areaStill(before, now, around); },
        30.0, &still));
    movePointer(away.x, away.y);
    ASSERT_TRUE(pictureWhen(
        name + "_moved",
        [&](const Picture&, const Picture& now) {
            return changedInArrowBox(now, still, away.x, away.y) >= kArrowPixels;
        },
        30.0, &moved))
        << "the arrow never came to the pointer's new place (" << name << ")";
    EXPECT_GE(changedInArrowBox(still, moved, x, y), kArrowPixels)
        << "no arrow at the display's pointer " << x << "," << y << " (" << name << ")";
}

} // namespace qbtest::e2e
