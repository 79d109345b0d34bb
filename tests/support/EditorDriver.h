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

#include <string>
#include <vector>

namespace qbtest::editor {

// The game window's caption (the launcher's is another).
inline const char* const kGamePattern = "Quelby Rider - ";
// Entering the editor loads the world; a loaded machine takes its time.
constexpr double kEnterSeconds = 180.0;

// The bar's buttons, left to right.
enum class Bar { World = 0, Race, Cloud, Options, Exit };
// The world panel's rows, top to bottom (row 3 is the rebuild line, no button).
enum class WorldRow { NewWorld = 0, SelectWorld, DeleteWorld, NewTerrain = 4, SelectTerrain, DeleteTerrain };
// The race panel's rows.
enum class RaceRow { NewRace = 0, SelectRace, DeleteRace };

class EditorDriver {
  public:
    explicit EditorDriver(GameProcess& game) : game_(game) {}

    // Starts the game straight into the editor and waits until its drop guard is on and a
    // picture of the window has the editor's bar; the window size is taken from that picture.
    ::testing::AssertionResult start(const std::vector<std::string>& environment = {});

    int width() const { return width_; }
    int height() const { return height_; }

    // Moves the pointer onto the point (the interface lights what lies under it), clicks the
    // left button there and gives the game settleMs to take it.
    void click(int x, int y, int settleMs = 800);
    // The bar's button, then (for World and Race) a row of the panel it opens.
    void bar(Bar button);
    void world(WorldRow row);
    void race(RaceRow row);
    // The centred list dialog (terrain sets, worlds): its row, then its Select.
    void chooseListRow(int row);
    // "World Editor", "Select World" and the world's row: the world window opens at the lower
    // right. The world must be one of the first six files of the list (see keepOnlyWorlds).
    bool selectWorld(const std::string& fileName);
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

    // Waits until the game's standard output holds the text count times.
    bool waitForOutput(const std::string& text, int count = 1, double seconds = 30.0);
    // Waits until the log holds the text count times.
    bool waitForLog(const std::string& text, int count = 1, double seconds = 30.0);

    // "Exit" on the bar; the program's exit status (-1 when it did not end in time: then it
    // is killed).
    int exitByMenu(double seconds = 60.0);

    GameProcess& game() { return game_; }

  private:
    GameProcess& game_;
    int width_ = 0, height_ = 0;
};

// Removes the links to every world file of the game's tree but the named ones, so the world
// list shows each of them without scrolling. Call before start().
void keepOnlyWorlds(const GameProcess& game, const std::vector<std::string>& fileNames);
// The game tree's data folder (worlds and terrain sets).
std::string dataFolder(const GameProcess& game);

// Colour measures of an area: the mean of each channel.
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean meanColour(const Picture& p, int left, int top, int width, int height);
// Share of the area's pixels that differ clearly (summed channel difference above 60) between two
// pictures of the same size.
double changedShareIn(const Picture& a, const Picture& b, int left, int top, int width, int height);

} // namespace qbtest::editor
