#include "support/EditorDriver.h"

#include "support/E2eDriver.h"
#include "support/LauncherDriver.h"

#include "data/CourseStruct.h"
#include "data/EditorFileManager.h"
#include "ui/launcher/SetupClient.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace qbtest::editor {

namespace {

// The bar: 60 high, its buttons' centres 45 from the top.
constexpr int kBarHeight = 60, kBarButtonY = 45;
// What the editor's first frame shows: the bar's edges, and the bar and the help line darker
// than this (the loading screen is a white page).
constexpr double kBarEdgeShare = 0.01, kDarkBandBrightness = 150.0;
constexpr int kHelpLineHeight = 40;
// Panels open 60 from the top with rows 30 apart, the first row's centre 15 below the edge.
constexpr int kPanelTop = 60, kPanelRow = 30, kFirstRowY = kPanelTop + 15;
// The world panel stands at x 5, 180 wide; the others are 140 narrower than a bar column and
// centred under it.
constexpr int kWorldPanelX = 5, kPanelWidth = 180, kNarrower = 140, kNarrowPanelWidth = 140;
// The list dialog, centred: its first row's centre 54 above the screen's centre, rows 26 apart,
// six of them visible; its Select 113 below the centre.
constexpr int kListFirstRow = -54, kListRow = 26, kListVisibleRows = 6, kListSelect = 113;
// The name dialog, centred: its Ok in the second row's left cell.
constexpr int kNameOkX = -58, kNameOkY = 27;
// The asset list is the same dialog with three buttons: its Ok takes the first fifth.
constexpr int kAssetListOk = -75;
// Windows whose buttons sit in a grid: the first cell's centre from the window's corner, the
// distance between columns and between rows. The modifier stands at (2, 70) on every screen.
struct Grid {
    int x, y, column, row;
};
constexpr Grid kToolBarGrid{66, 43, 120, 30};
constexpr Grid kWorldGrid{70, 45, 115, 30};
constexpr int kModifierX = 2, kModifierY = 70;
// The modifier's commands in enum order, from its corner (its last row is lower than the others).
constexpr int kModifierButtons[][2] = {{48, 45}, {111, 45}, {48, 75}, {111, 75}, {48, 101}, {111, 101}};
// The save bars of the tool bar and the world window: three buttons 80 apart.
constexpr int kSaveBarX = 50, kSaveBarColumn = 80, kToolBarSaveY = 250, kWorldSaveY = 190;
// The fractal window stands at a fixed place: its H field (second row) and its OK.
constexpr int kFractalHX = 430, kFractalHY = 160, kFractalOkX = 380, kFractalOkY = 428;
// The race window's Add Buoy and Save, from its corner.
constexpr int kAddBuoyX = 70, kAddBuoyY = 45, kRaceSaveX = 50, kRaceSaveY = 183;
// Save writes the course on the tick that takes the click.
constexpr double kSaveSeconds = 20.0;

// Waits until what read() returns (the `where`) holds the text count times.
::testing::AssertionResult waitForCount(const std::function<std::string()>& read, const std::string& where,
                                        const std::string& text, int count, double seconds)
{
    return e2e::pollFor(
        "\"" + text + "\" " + std::to_string(count) + " time(s) in the " + where,
        [&] { return countOf(read(), text) >= count; }, seconds);
}

void settleTyping()
{
    e2e::sleepMs(300); // the field takes typed keys a frame after they arrive and tells nothing
}

void onGame(const std::string& commands)
{
    // Focused first, so that keys go through the test keyboard with the server's time, as
    // e2e::onWindow does: sent to the window itself they carried time 0, and on a slow frame the
    // window system's library took two BackSpaces read in one look for the keyboard's repeat and
    // dropped them (the old value's digits stayed in front of the typed one).
    runCommand("xdotool search --name '" + std::string(kGamePattern) + "' windowfocus %1 " + commands +
               " >/dev/null 2>&1");
}

} // namespace

::testing::AssertionResult EditorDriver::start(const std::vector<std::string>& environment, int frameDelayMs)
{
    std::vector<std::string> arguments{"--state", "Editor"};
    if (frameDelayMs > 0)
        arguments.insert(arguments.end(), {"--frame-delay", std::to_string(frameDelayMs)});
    if (!game_.start(environment, arguments))
        return ::testing::AssertionFailure() << "the game did not start";
    return waitForEditor();
}

::testing::AssertionResult EditorDriver::startFromLauncher()
{
    if (!game_.start())
        return ::testing::AssertionFailure() << "the game did not start";
    const ::testing::AssertionResult shown = launcher::waitForLauncher(game_, 60.0);
    if (!shown)
        return shown;
    // Tab twice reaches "Setup"; in the setup menu Tab goes from "Video Setup" to "Editor".
    const ::testing::AssertionResult setup = launcher::keysTo(game_, "Tab Tab Return", SetupClient::kSetupWindow);
    if (!setup)
        return setup;
    launcher::keys("Tab Return");
    return waitForEditor();
}

bool editorShown(const Picture& p)
{
    const auto darkBand = [&p](int top, int height) {
        const Mean m = meanColour(p, 0, top, p.width, height);
        return (m.r + m.g + m.b) / 3.0 < kDarkBandBrightness;
    };
    return edgeShare(p, 0, 0, p.width, kBarHeight) > kBarEdgeShare && darkBand(0, kBarHeight) &&
           darkBand(p.height - kHelpLineHeight, kHelpLineHeight);
}

::testing::AssertionResult EditorDriver::waitForEditor()
{
    const ::testing::AssertionResult entered =
        game_.waitForLog("GameStateManager::entering state: Editor", kEnterSeconds);
    if (!entered)
        return entered;
    ::testing::AssertionResult guarded = e2e::waitForOutput(game_, "DROP GUARD ENABLED\n", kEnterSeconds);
    if (!guarded)
        return guarded << "\n" << game_.output();
    // The loading screen stays in the window until the editor's first frame (a frame shows the one
    // drawn before it).
    Picture p;
    ::testing::AssertionResult shown = e2e::waitForPicture("editor_e2e_start.png", p, editorShown, 60.0, kGamePattern);
    if (!shown)
        return shown << " (the editor's bar)\n" << game_.output();
    width_ = p.width;
    height_ = p.height;
    return shown;
}

void EditorDriver::click(int x, int y, int settleMs)
{
    // The driver's click, which lets the interface light the widget under the pointer first.
    e2e::clickAt(x, y, kGamePattern);
    e2e::sleepMs(settleMs); // a click that opens or closes no window leaves no line (clickWindows waits for those)
}

::testing::AssertionResult EditorDriver::untilWindowsChange(const std::function<void()>& input,
                                                            const std::string& change)
{
    const std::size_t from = game_.log().size();
    input();
    const std::string pattern = change.empty() ? kWindowsChanged : kWindowsLine + (".*" + change);
    const ::testing::AssertionResult seen = game_.waitForLine(pattern, kWindowSeconds, GameProcess::Lines::Log, from);
    EXPECT_TRUE(seen);
    return seen;
}

::testing::AssertionResult EditorDriver::clickWindows(int x, int y, const std::string& change)
{
    return untilWindowsChange([&] { click(x, y, 0); }, change);
}

::testing::AssertionResult EditorDriver::keysWindows(const std::string& names, const std::string& change)
{
    return untilWindowsChange([&] { onGame("key --window %1 --delay 80 " + names); }, change);
}

void EditorDriver::bar(Bar button)
{
    const int column = width_ / 5;
    const int x = static_cast<int>(button) * column + column / 2;
    // Exit ends the program: exitByMenu waits for that.
    if (button == Bar::Exit)
        click(x, kBarButtonY, 0);
    else
        clickWindows(x, kBarButtonY);
}

void EditorDriver::world(WorldRow row)
{
    bar(Bar::World);
    clickWindows(kWorldPanelX + kPanelWidth / 2, kFirstRowY + kPanelRow * static_cast<int>(row));
}

void EditorDriver::race(RaceRow row)
{
    bar(Bar::Race);
    const int column = width_ / 5;
    clickWindows(column + (column - kNarrower) / 2 + kNarrowPanelWidth / 2,
                 kFirstRowY + kPanelRow * static_cast<int>(row));
}

::testing::AssertionResult EditorDriver::chooseListRow(int row)
{
    // The row lights when the click is taken; Select, queued after it, reads that row.
    click(width_ / 2 - 40, height_ / 2 + kListFirstRow + kListRow * row, 0);
    return clickWindows(width_ / 2 - 40, height_ / 2 + kListSelect);
}

void EditorDriver::nameDialogOk()
{
    clickWindows(width_ / 2 + kNameOkX, height_ / 2 + kNameOkY);
}

::testing::AssertionResult EditorDriver::chooseFile(WorldRow row, const std::string& extension,
                                                    const std::string& fileName)
{
    std::vector<std::string> files;
    EditorFileManager::instance().listFiles(dataFolder(game_), extension, files);
    const auto at = std::find(files.begin(), files.end(), fileName);
    if (at == files.end() || at - files.begin() >= kListVisibleRows)
        return ::testing::AssertionFailure() << fileName << " is not among the list's first rows";
    world(row);
    return chooseListRow(static_cast<int>(at - files.begin()));
}

::testing::AssertionResult EditorDriver::selectWorld(const std::string& fileName)
{
    return chooseFile(WorldRow::SelectWorld, ".qbw", fileName);
}

::testing::AssertionResult EditorDriver::selectTerrainSet(const std::string& fileName)
{
    return chooseFile(WorldRow::SelectTerrain, ".qbt", fileName);
}

void EditorDriver::clickOrWait(int x, int y, bool opensOrCloses, int settleMs)
{
    if (opensOrCloses)
        clickWindows(x, y);
    else
        click(x, y, settleMs);
}

void EditorDriver::toolBar(ToolBar button, int settleMs)
{
    const int i = static_cast<int>(button), buttons = static_cast<int>(ToolBar::Save);
    // The parameter forms, Save As's dialog and Close; the rest run passes or write files.
    const bool windows = button == ToolBar::Erosion || button == ToolBar::Fractal || button == ToolBar::Meshes ||
                         button == ToolBar::Filter || button == ToolBar::SaveAs || button == ToolBar::Close;
    if (i < buttons)
        clickOrWait(toolBarX() + kToolBarGrid.x + kToolBarGrid.column * (i % 2),
                    toolBarY() + kToolBarGrid.y + kToolBarGrid.row * (i / 2), windows, settleMs);
    else
        clickOrWait(toolBarX() + kSaveBarX + kSaveBarColumn * (i - buttons), toolBarY() + kToolBarSaveY, windows,
                    settleMs);
}

void EditorDriver::worldWindow(WorldButton button, int settleMs)
{
    // Weather, Add Asset / Show World, Add Cloud in two columns, then the save bar.
    const int i = static_cast<int>(button), buttons = static_cast<int>(WorldButton::Save);
    const bool windows = button != WorldButton::ShowWorld && button != WorldButton::Save;
    if (i < buttons) {
        clickOrWait(worldWindowX() + kWorldGrid.x + kWorldGrid.column * (i % 2),
                    worldWindowY() + kWorldGrid.y + kWorldGrid.row * (i / 2), windows, settleMs);
    } else {
        clickOrWait(worldWindowX() + kSaveBarX + kSaveBarColumn * (i - buttons), worldWindowY() + kWorldSaveY, windows,
                    settleMs);
    }
}

void EditorDriver::modifier(Modifier command, int settleMs)
{
    const auto& at = kModifierButtons[static_cast<int>(command)];
    // Add opens the list of asset types, Ok and Cancel close the modifier; the rest pick a mode.
    const bool windows = command == Modifier::Add || command == Modifier::Ok || command == Modifier::Cancel;
    clickOrWait(kModifierX + at[0], kModifierY + at[1], windows, settleMs);
}

void EditorDriver::enterFractalH(const std::string& text)
{
    replaceField(kFractalHX, kFractalHY, text, 10);
    clickWindows(kFractalOkX, kFractalOkY, "closed: .*Fractal");
}

void EditorDriver::openAssetList()
{
    worldWindow(WorldButton::AddAsset);
    modifier(Modifier::Add);
}

void EditorDriver::placeAsset(int typeRow, int x, int y)
{
    click(width_ / 2 - 40, height_ / 2 + kListFirstRow + kListRow * typeRow, 0);
    clickWindows(width_ / 2 + kAssetListOk, height_ / 2 + kListSelect);
    // The asset stands on the snow from the tick that takes the click (the editor tells nothing;
    // a caller that needs it waits for its picture).
    click(x, y, 0);
}

::testing::AssertionResult EditorDriver::waitForPicture(const std::function<bool(const Picture&)>& ready,
                                                        double seconds)
{
    Picture now;
    return e2e::waitForPicture("editor_e2e_waiting.png", now, ready, seconds, kGamePattern);
}

::testing::AssertionResult EditorDriver::waitForPicture(const std::string& name, Picture& p,
                                                        const std::function<bool(const Picture&)>& ready,
                                                        double seconds)
{
    return e2e::waitForPicture(name + ".png", p, ready, seconds, kGamePattern);
}

void EditorDriver::newRace(const std::string& name)
{
    race(RaceRow::NewRace);
    // The name dialog stands centred; its field is its first row.
    click(width_ / 2, height_ / 2 - 8, 0);
    type(name);
    keysWindows("Return", "opened: Race: ");
}

void EditorDriver::saveRace()
{
    click(raceWindowX() + kRaceSaveX, raceWindowY() + kRaceSaveY, 0);
}

::testing::AssertionResult EditorDriver::placeBuoys(const std::string& raceName, int count, int x, int y,
                                                    const std::function<void(int)>& afterBuoy)
{
    const int around[][2] = {{0, 12}, {0, 0}, {12, 12}, {-12, 12}, {0, 24}, {0, -12}};
    // The race editor's word for a click on the snow that it refuses, with the reason after it.
    const char* const kRefusal = "Race editor: no buoy placed: ";
    const int first = std::max(savedBuoys(game_, raceName), 0);
    // Where buoys stand on the screen: a click there hits the buoy, and the editor opens it in its
    // buoy window instead of placing another (the second try of each buoy, around the last one
    // placed, would click on it).
    std::vector<std::array<int, 2>> standing;
    const auto onABuoy = [&](int cx, int cy) {
        return std::any_of(standing.begin(), standing.end(), [&](const std::array<int, 2>& at) {
            return std::abs(at[0] - cx) < 6 && std::abs(at[1] - cy) < 6;
        });
    };
    for (int buoy = first + 1; buoy <= first + count; ++buoy) {
        const std::string placedLine = "Race editor: buoy " + std::to_string(buoy) + " placed";
        // Every line about this buoy stands after this mark: a click answered only after its wait
        // (a slow frame) is still seen, and its place is the one tried before.
        const std::size_t buoyFrom = game_.outputSize();
        const auto placedSince = [&] { return game_.output(buoyFrom).find(placedLine) != std::string::npos; };
        const int* placedAt = nullptr;
        const int* tried = nullptr;
        for (const auto& d : around) {
            if (onABuoy(x + d[0], y + d[1]))
                continue;
            // Each click waits for the editor's word: a loaded machine's frame can outlast any
            // fixed pause, and a click on the snow before Add Buoy was taken places nothing.
            const std::size_t armedFrom = game_.outputSize();
            click(raceWindowX() + kAddBuoyX, raceWindowY() + kAddBuoyY, 0);
            if (!e2e::waitForOutput(game_, "Race editor: Add Buoy armed", kWindowSeconds, armedFrom))
                continue;
            // The game takes clicks in order: the snow's click before this Add Buoy has been
            // answered by now, when it placed the buoy.
            if (tried && placedSince()) {
                placedAt = tried;
                break;
            }
            const std::size_t clickFrom = game_.outputSize();
            // Held as a hand holds a click, over a dozen ticks: the press that places the buoy
            // must not also select it.
            constexpr int kHandHoldMs = 150;
            e2e::clickAt(x + d[0], y + d[1], kGamePattern, kHandHoldMs);
            tried = d;
            // Every click on the snow in drop mode gets the editor's word: placed, or refused with
            // the reason (rock, too near, the course's rule); then the next place is tried at once.
            // A click with no word was lost, and is not clicked again.
            const auto refusedSince = [&] { return game_.output(clickFrom).find(kRefusal) != std::string::npos; };
            constexpr double kPlacedSeconds = 20.0;
            if (!e2e::pollUntil([&] { return placedSince() || refusedSince(); }, kPlacedSeconds, 50))
                return ::testing::AssertionFailure() << "buoy " << buoy << ": the click at (" << x + d[0] << ", "
                                                     << y + d[1] << ") was neither placed nor refused within "
                                                     << kPlacedSeconds << " s of the game's time; the output since\n"
                                                     << game_.output(buoyFrom);
            if (placedSince()) {
                placedAt = d;
                break;
            }
        }
        if (!placedAt && tried && placedSince())
            placedAt = tried;
        // Save writes the file on the tick that takes the click.
        if (placedAt) {
            saveRace();
            const ::testing::AssertionResult saved = e2e::pollFor(
                "buoy " + std::to_string(buoy) + " in the saved course",
                [&] { return savedBuoys(game_, raceName) == buoy; }, kSaveSeconds);
            if (!saved)
                return ::testing::AssertionFailure() << saved.message() << ": it was placed, and the file holds "
                                                     << savedBuoys(game_, raceName) << "\n"
                                                     << game_.output(buoyFrom);
        }
        if (!placedAt)
            return ::testing::AssertionFailure()
                   << "buoy " << buoy << " was not placed: no \"" << placedLine << "\" after "
                   << countOf(game_.output(buoyFrom), "Add Buoy armed") << " armings and clicks on the snow around ("
                   << x << ", " << y << "); the output since\n"
                   << game_.output(buoyFrom);
        x += placedAt[0];
        y += placedAt[1];
        standing.push_back({x, y});
        if (afterBuoy)
            afterBuoy(buoy);
    }
    return ::testing::AssertionSuccess();
}

void EditorDriver::hideHelp()
{
    bar(Bar::Options);
    const int column = width_ / 5;
    clickWindows(3 * column + (column - kNarrower) / 2 + kNarrowPanelWidth / 2, kFirstRowY + 3 * kPanelRow);
}

void EditorDriver::keys(const std::string& names)
{
    onGame("key --window %1 --delay 80 " + names);
    settleTyping();
}

void EditorDriver::replaceField(int x, int y, const std::string& text, int oldLength)
{
    click(x, y, 300);
    std::string erase = "End";
    for (int i = 0; i < oldLength; ++i)
        erase += " BackSpace";
    keys(erase);
    type(text);
}

void EditorDriver::type(const std::string& text)
{
    onGame("type --window %1 --delay 80 '" + text + "'");
    settleTyping();
}

bool EditorDriver::picture(const std::string& name, Picture& p)
{
    const bool taken = windowPicture(name + ".png", p, kGamePattern);
    EXPECT_TRUE(taken) << name;
    return taken;
}

bool EditorDriver::picture(const std::string& name)
{
    Picture p;
    return picture(name, p);
}

::testing::AssertionResult EditorDriver::waitForOutput(const std::string& text, int count, double seconds)
{
    return waitForCount([this] { return game_.output(); }, "output", text, count, seconds);
}

::testing::AssertionResult EditorDriver::waitForLog(const std::string& text, int count, double seconds)
{
    return waitForCount([this] { return game_.log(); }, "log", text, count, seconds);
}

int EditorDriver::exitByMenu(double seconds)
{
    bar(Bar::Exit);
    const int status = game_.wait(seconds);
    if (status == -1)
        game_.kill();
    return status;
}

void keepOnlyWorlds(const GameProcess& game, const std::vector<std::string>& fileNames)
{
    std::vector<std::string> files;
    EditorFileManager::instance().listFiles(dataFolder(game), ".qbw", files);
    for (const std::string& file : files)
        if (std::find(fileNames.begin(), fileNames.end(), file) == fileNames.end())
            EditorFileManager::instance().deleteFile(dataFolder(game) + file);
}

std::string dataFolder(const GameProcess& game)
{
    return game.binDir() + "/../Media/worlddata/";
}

std::string courseFile(const GameProcess& game, const std::string& raceName)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(game.binDir() + "/userdata", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename().string().rfind(raceName + "_", 0) == 0)
            return it->path().string();
    return std::string();
}

int savedBuoys(const GameProcess& game, const std::string& raceName)
{
    CourseStruct course;
    const std::string path = courseFile(game, raceName);
    return !path.empty() && readCourseFileAt(path, course) ? course.buoys.getNumBuoys() : -1;
}

Mean meanColour(const Picture& p, int left, int top, int width, int height)
{
    Mean m;
    double n = 0;
    for (int y = top; y < top + height && y < p.height; ++y)
        for (int x = left; x < left + width && x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            m.r += c[0];
            m.g += c[1];
            m.b += c[2];
            ++n;
        }
    if (n > 0) {
        m.r /= n;
        m.g /= n;
        m.b /= n;
    }
    return m;
}

double changedShareIn(const Picture& a, const Picture& b, int left, int top, int width, int height)
{
    if (a.width != b.width || a.height != b.height)
        return 0.0;
    double changed = 0, n = 0;
    for (int y = top; y < top + height && y < a.height; ++y)
        for (int x = left; x < left + width && x < a.width; ++x) {
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
            ++n;
        }
    return n > 0 ? changed / n : 0.0;
}

double EditorDriver::rebuildProgressShare(const Picture& p) const
{
    return darkShare(p, width_ / 3, height_ - 85, width_ / 3, 25);
}

double darkShare(const Picture& p, int left, int top, int width, int height)
{
    int dark = 0, n = 0;
    for (int y = top; y < top + height && y < p.height; ++y)
        for (int x = left; x < left + width && x < p.width; ++x, ++n) {
            const unsigned char* c = p.at(x, y);
            dark += c[0] + c[1] + c[2] < 150 ? 1 : 0;
        }
    return n > 0 ? double(dark) / n : 0.0;
}

} // namespace qbtest::editor
