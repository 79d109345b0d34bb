#pragma once
// Driving the running editor (the game started with "--state Editor" in a GameProcess) the way a
// level designer does: the menu bar and its panels, the windows' buttons and fields, pictures of
// the window, and the lines the editor prints. Shared by the editor's end-to-end tests.
//
// Places are computed from the window's size (the test record's 800 x 600 window): the bar's
// five buttons share its width, the world and race panels open under the first two.

#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qbtest::editor {

// The game window's caption (the launcher's is another).
inline const char* const kGamePattern = "Quelby Rider - ";
// Entering the editor loads the world; a loaded machine takes its time.
constexpr double kEnterSeconds = 180.0;
// The editor's log line for each tick that opened or closed windows (what opened, then what
// closed: "Editor: windows opened: Fractal; closed: -"), as a regular expression.
inline const char* const kWindowsChanged = "^Editor: windows opened: ";
inline const std::string kWindowsLine = "^Editor: windows ";
// A click that loads a world or rebuilds a terrain set runs its pass before the tick ends.
constexpr double kWindowSeconds = 120.0;

// Whether the picture shows the editor's first frame: its dark bar with its buttons across the
// top and its dark help line along the bottom. The loading screen stays in the window until then,
// and its title's letters alone give the top edges too: it is white.
bool editorShown(const Picture& p);

// The bar's buttons, left to right.
enum class Bar { World = 0, Race, Cloud, Options, Exit };
// The world panel's rows, top to bottom (row 3 is the rebuild line, no button).
enum class WorldRow { NewWorld = 0, SelectWorld, DeleteWorld, NewTerrain = 4, SelectTerrain, DeleteTerrain };
// The race panel's rows.
enum class RaceRow { NewRace = 0, SelectRace, DeleteRace };
// The terrain tool bar's buttons.
enum class ToolBar {
    Erosion,
    Fractal,
    Meshes,
    AddNoise,
    Filter,
    DetailNoise,
    Contour,
    PostProcess,
    Collision,
    Global,
    Save,
    SaveAs,
    Close
};
// The world window's buttons.
enum class WorldButton { Weather, AddAsset, ShowWorld, AddCloud, Save, SaveAs, Close };
// The asset modifier's commands.
enum class Modifier { Add, Modify, Delete, Cursor, Ok, Cancel };

class EditorDriver {
  public:
    explicit EditorDriver(GameProcess& game) : game_(game) {}

    // Starts the game straight into the editor and waits until its drop guard is on and a
    // picture of the window has the editor's bar; the window size is taken from that picture.
    // frameDelayMs > 0 makes every drawn frame that much longer (the game's --frame-delay).
    ::testing::AssertionResult start(const std::vector<std::string>& environment = {}, int frameDelayMs = 0);
    // Starts the game as a player does: the launcher opens, its "Setup" and then the setup
    // menu's "Editor" are chosen; then waits as start() does.
    ::testing::AssertionResult startFromLauncher();

    int width() const { return width_; }
    int height() const { return height_; }
    // The share of dark pixels where a rebuild writes its progress lines (dark text on the snow,
    // on their own line above the help bar): above 0.01 while it runs, below 0.002 once they went.
    double rebuildProgressShare(const Picture& p) const;

    // Moves the pointer onto the point (the interface lights what lies under it), clicks the
    // left button there and gives the game settleMs to take it: for clicks that open or close no
    // window (a field, a list row, the snow), of which the editor tells nothing.
    void click(int x, int y, int settleMs = 800);
    // A click that opens or closes windows: waits until the editor logs the change (a line of
    // kWindowsChanged matching `change` too when given, e.g. "opened: Fractal"). A failure (also
    // reported as a test failure, for the callers that go on) names the pattern and the last lines.
    ::testing::AssertionResult clickWindows(int x, int y, const std::string& change = "");
    // The same for keys (xdotool names) that open or close windows.
    ::testing::AssertionResult keysWindows(const std::string& names, const std::string& change = "");
    // The bar's button, then (for World and Race) a row of the panel it opens.
    void bar(Bar button);
    void world(WorldRow row);
    void race(RaceRow row);
    // The centred list dialog (terrain sets, worlds): its row, then its Select.
    ::testing::AssertionResult chooseListRow(int row);
    // The centred name dialog (a new world's): its Ok, keeping the name it offers.
    void nameDialogOk();
    // "World Editor", "Select World" and the world's row: the world window opens at the lower
    // right. The world must be one of the first six files of the list (see keepOnlyWorlds); a
    // failure names a world that is not.
    ::testing::AssertionResult selectWorld(const std::string& fileName);
    // "World Editor", "Select Terrain" and the set's row (one of the list's first six): the
    // terrain tool bar opens at the lower right, titled with the set's name.
    ::testing::AssertionResult selectTerrainSet(const std::string& fileName);
    // A button of the terrain tool bar, of the world window, of the asset modifier. Those that
    // open or close windows wait for the editor's line; the others (the rebuild passes, Save,
    // Show World, the modifier's modes) take settleMs.
    void toolBar(ToolBar button, int settleMs = 800);
    void worldWindow(WorldButton button, int settleMs = 800);
    void modifier(Modifier command, int settleMs = 800);
    // The fractal window (opened by the tool bar's "Fractal"): its H field replaced by the
    // text, then its OK.
    void enterFractalH(const std::string& text);
    // With the world window shown: "Add Asset" and the modifier's "Add" open the list of asset
    // types; placeAsset then chooses the type's row and Ok and clicks on the snow at (x, y): the
    // asset stands there from the tick that takes the click, and the modifier stays open. (The editor's console lines
    // are buffered: the saved world tells.)
    void openAssetList();
    void placeAsset(int typeRow, int x, int y);
    // "Race Editor", "New Race", the name typed and Return: the race window opens.
    void newRace(const std::string& name);
    // The race window's "Save" (the file is written on the tick that takes it: callers poll it).
    void saveRace();
    // Places count buoys on the open race, the first at (x, y) or near it: each one Add Buoy
    // and clicks on the snow around the last buoy (a buoy must stand within 60 of the one before
    // and not above it) until saveRace writes one more into userdata/ (savedBuoys). After each
    // buoy, afterBuoy(n) runs (pictures). A buoy that could not be placed or saved fails, naming
    // the buoy and the editor's output since its first try.
    ::testing::AssertionResult placeBuoys(const std::string& raceName, int count, int x, int y,
                                          const std::function<void(int)>& afterBuoy = {});
    // Where the windows stand (the test record's screen): the race window, the world window
    // and the terrain tool bar.
    // (Each is moved left as far as it must to lie whole on the screen.)
    int raceWindowX() const { return std::min(width_ - 210, width_ - 250); }
    int raceWindowY() const { return height_ - 290; }
    int worldWindowX() const { return std::min(width_ - 240, width_ - 250); }
    int worldWindowY() const { return height_ - 220; }
    int toolBarX() const { return width_ - 320; }
    int toolBarY() const { return height_ - 400; }
    // "Options", "Hide Help": the help line no longer covers the world window's last row.
    void hideHelp();
    // Keys by xdotool name, one after another ("End BackSpace 1 4 Return").
    void keys(const std::string& names);
    // Types the text into the field that has the focus.
    void type(const std::string& text);
    // Clicks the text field at the point, empties it (End and BackSpace) and types the text.
    void replaceField(int x, int y, const std::string& text, int oldLength = 12);

    // Saves the window as <name>.png in the test output folder; false (with a test failure)
    // when no picture could be taken.
    bool picture(const std::string& name, Picture& p);
    bool picture(const std::string& name);

    // Every wait below fails naming what it waited for and how long (support/PollUntil.h).
    // Waits until the game's standard output holds the text count times.
    ::testing::AssertionResult waitForOutput(const std::string& text, int count = 1, double seconds = 30.0);
    // Waits until the log holds the text count times.
    ::testing::AssertionResult waitForLog(const std::string& text, int count = 1, double seconds = 30.0);
    // Takes pictures of the window until ready says yes (a long pass on the main thread has
    // ended and its progress lines are gone).
    ::testing::AssertionResult waitForPicture(const std::function<bool(const Picture&)>& ready, double seconds);
    // The same, keeping the last picture taken in p and as <name>.png in the test output folder
    // (the one ready said yes about, or the last one when it never did).
    ::testing::AssertionResult waitForPicture(const std::string& name, Picture& p,
                                              const std::function<bool(const Picture&)>& ready, double seconds);

    // "Exit" on the bar; the program's exit status (-1 when it did not end in time: then it
    // is killed).
    int exitByMenu(double seconds = 60.0);

    GameProcess& game() { return game_; }

  private:
    ::testing::AssertionResult waitForEditor();
    // clickWindows when the click opens or closes windows, else click with the settle time.
    void clickOrWait(int x, int y, bool opensOrCloses, int settleMs);
    // Runs the input, then waits for the editor's line of a change of windows after it.
    ::testing::AssertionResult untilWindowsChange(const std::function<void()>& input, const std::string& change);
    // The list of the panel's row: the file's row (one of the first six), then its Select.
    ::testing::AssertionResult chooseFile(WorldRow row, const std::string& extension, const std::string& fileName);

    GameProcess& game_;
    int width_ = 0, height_ = 0;
};

// Removes the links to every world file of the game's tree but the named ones, so the world
// list shows each of them without scrolling. Call before start().
void keepOnlyWorlds(const GameProcess& game, const std::vector<std::string>& fileNames);
// The game tree's data folder (worlds and terrain sets).
std::string dataFolder(const GameProcess& game);
// The saved course of the race name in the game's userdata/ ("" when there is none) and its
// number of buoys (-1 when there is none or it cannot be read).
std::string courseFile(const GameProcess& game, const std::string& raceName);
int savedBuoys(const GameProcess& game, const std::string& raceName);

// Colour measures of an area: the mean of each channel.
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean meanColour(const Picture& p, int left, int top, int width, int height);
// Share of the area's pixels that differ clearly (summed channel difference above 60) between two
// pictures of the same size.
double changedShareIn(const Picture& a, const Picture& b, int left, int top, int width, int height);
// Share of the area's pixels that are dark (summed channels below 150).
double darkShare(const Picture& p, int left, int top, int width, int height);

} // namespace qbtest::editor
