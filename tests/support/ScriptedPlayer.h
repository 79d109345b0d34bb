#pragma once
// The player of the scripted end-to-end games: a windowed setup record naming the rider "Tester"
// in keyboard mode (the arrows steer and lean, space jumps, a drifts, d brakes), and Tester's rider
// file (the helicopter base, lessons 4 to 8 learned so no lesson page interrupts, nothing unlocked
// or due), written into a game's userdata/ through the game's own writers before it starts.

#include <string>
#include <vector>

namespace qbtest {

class GameProcess;

constexpr const char* kScriptedRider = "Tester";
// The log line of the camp's first entry: the world is built and the intro begins.
constexpr const char* kCampEntered = "GameStateManager: entering state: MainMenu";

// particles: the launcher's "Particles" check box (the setup record's particles switch).
bool writeScriptedPlayer(const GameProcess& game, int base = 0, bool particles = true);
// The same player with a new setup record's controls: the mouse steers and leans, space jumps, the
// left button is the Indy grab (drift) and the right the Backside grab (brake).
bool writeMousePlayer(const GameProcess& game);
// A rider's file at path through the rider configuration's writer: the name, the camp kind and
// the lessons learned, everything else as a new rider has it.
bool writeRiderFile(const std::string& path, const std::string& name, int base, const std::vector<int>& lessons);
// Free-race courses of the world "test7" (the world the launcher names), one buoy and two
// highscores each, written into binDir's userdata/ through the course library's writer.
bool writeRaceCourses(const std::string& binDir, const std::vector<std::string>& names);

} // namespace qbtest
