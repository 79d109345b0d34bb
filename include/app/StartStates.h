#pragma once
// How the program starts: the command-line option that names the start state, and the states
// the main program registers.
//
//   quelbyrider [--state <name>] [--record-replay <name> | --play-replay <name>] [--frame-delay <ms>]
//
// Without --state the launcher runs first and the game starts in "Game" (in "Editor" when the
// launcher's setup menu ended with its "Editor" button); with it the launcher is skipped (tests
// and tools start a state directly). The replay options record every free-ride run into
// userdata/<name>.rpl or play that file back (developer options). --frame-delay makes every drawn
// frame at least that many milliseconds longer (1..2000), so that tests can show what a slow machine
// does to input, replays and the clock (the launcher's frames too).

#include <string>
#include <vector>

class GameStateManager;

struct StartOptions {
    std::string state = "Game";
    bool skipLauncher = false; // --state was given
    std::string recordReplay;  // --record-replay: a safe data name, or empty
    std::string playReplay;    // --play-replay: a safe data name, or empty
    int frameDelayMs = 0;      // --frame-delay: extra milliseconds spent after each drawn frame
};

// The line printed for an unknown or incomplete option.
extern const char* const kStartUsage;

// Reads the arguments after the program name; false for an unknown option, a missing value, a
// repeated option, a replay name that cannot be a file name, or both replay options (the options
// are then unusable as a whole).
bool parseStartOptions(const std::vector<std::string>& args, StartOptions& options);

// Registers "Game", "Editor", "Testbed" and "PhysikTestbed" in this order and returns their
// names in that order.
std::vector<std::string> registerStartStates(GameStateManager& manager);

// "unknown start state <name>; registered: A, B, ..." (the names in the order given).
std::string unknownStartStateText(const std::string& name, const std::vector<std::string>& registered);
