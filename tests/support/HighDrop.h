#pragma once
// The scout's way to a drop point worth riding, found as a player finds one: the pointer goes over
// the view (the scout picks the terrain under every pointer position and prints the point), the
// snow under the picks is judged on the default world's field as the game loads it, and the
// helicopter is sent toward snow worth riding until such a point is clicked and chosen. The game's
// standard output must be line-buffered (lineBufferedOutput) so that each pick is read as it is
// made.

#include "support/E2eDriver.h"

#include <string>
#include <vector>

class HeightField;

namespace qbtest::e2e {

// The environment entry that makes the game's standard output line-buffered (coreutils' stdbuf
// library); empty when the library is missing.
std::vector<std::string> lineBufferedOutput();

// The terrain point the scout picked for a pointer position (hit false: sky or nothing loaded).
struct Pick {
    ScreenPoint at{0, 0};
    bool hit = false;
    float x = 0, y = 0, z = 0;
};
// Whether a pick lies where the scout could drop: inside the playable square and under the first
// camp's helicopter ceiling.
bool droppableSpot(const Pick& pick);
// Moves the pointer there and reads the scout's pick; false when the scout did not judge it (the
// pointer over a window, another camera).
bool pickAt(GameProcess& game, const ScreenPoint& at, Pick& pick);

// Waits (up to some twenty seconds) until the scout's view rests: the same pointer position low in
// the view picks the same point twice, a second apart (or nothing twice).
void waitUntilTheViewRests(GameProcess& game);

// Where the scouting helicopter hovers after a flight to the ground point (x, z): some way out from
// the snow along its normal, so on a slope it stops off the point, above the lower snow. False
// when the field could not be read.
bool hoverOver(float x, float z, float& hoverX, float& hoverZ);

// The game window's size the scout's reports are read against (800 x 600 unless set).
void setScoutViewSize(int width, int height);
// The default world's field as the game loads it (the media's height-field cache); null, with a
// test failure, when it could not be read.
const HeightField* shippedField();

// The highest ground of the default world's field as the game loads it; false when it could not
// be read.
bool summitOfTheWorld(float& x, float& y, float& z);

// One left click of the scout: its report, and whether it chose the point or sent the helicopter.
struct ScoutClick {
    bool reported = false, chosen = false, flies = false;
    ClickReport r;
};
ScoutClick scoutClick(GameProcess& game, const ScreenPoint& at);

// A pick and whether the scout's panel offered it ("Drop zone ready...": near enough, not too
// steep).
struct Looked {
    Pick pick;
    bool ready = false;
};
// The pointer over every point (by default the whole view, away from the panels, and away from the
// fly-to question a chosen point shows); the scout's lines after each pick tell its panel.
std::vector<Looked> sweep(GameProcess& game, const std::vector<ScreenPoint>& points);
std::vector<Looked> sweep(GameProcess& game, bool questionShown = true);

// The snow at a point of the default world's field as a rider judges it.
struct Snow {
    float slope = 0; // degrees from the horizontal
    float fall = 0;  // metres the fall line falls before it flattens
    // Whether the snow falls steadily for the first few tens of metres down the fall line, so a
    // board set down there starts sliding.
    bool steadyStart = false;
};
Snow snowAt(float x, float z);
// Whether snow is worth a first ride: 15 to 25 degrees with at least 150 m of fall line below,
// with margins inside those bounds, and a steady start.
bool worthRiding(const Snow& s, float margin, float fallMargin);
// Whether a point is worth choosing: under the first camp's ceiling, on snow worth riding (with
// the margins a scout keeps, as the view may shift a little between look and click).
bool worthRidingAt(float x, float y, float z);
// The same with a long fall line below (300 m or more): room for a ride that gathers speed, turns
// and carves and still has height to lose.
bool longRideAt(float x, float y, float z);
// The same on snow steep enough that a rider carving from edge to edge keeps going.
bool carvingRideAt(float x, float y, float z);
// Any droppable point will do.
bool anyDroppable(float x, float y, float z);
// Whether the way down from (x, z) of the default world stays clear of rock the rider bails on
// (more than half rock around a vertex) for reach metres: the start, the straight line down the
// start's fall line and the steepest way down, each with the vertices beside them.
bool snowAlongTheFallLine(float x, float z, float reach);
// How far (metres) the way down from a drop point is looked along for rock.
constexpr float kSnowLineReach = 150.0f;
// A droppable point (under the first camp's ceiling) whose way down stays on snow for that long.
bool snowLineAt(float x, float y, float z);
// The nearest snow worth riding on the map from a point, inside the square and under the ceiling,
// with a long fall line below when longFall, near a droppable pick of inSight when given; false
// when there is none (or the field could not be read).
bool nearestWorthRiding(float fromX, float fromZ, float& x, float& z, bool longFall = false,
                        const std::vector<Looked>* inSight = nullptr);

// What a scout came to: whether a point was chosen, after how many clicks, the point and the
// slope the scout's panel gave for it.
struct Scouted {
    bool chosen = false;
    int clicks = 0;
    float x = 0, y = 0, z = 0, panelSlope = 0;
    // The screen points clicked, in order.
    std::vector<ScreenPoint> clicked;
};

// A scout as a player scouts with the snow in mind: the pointer goes over the view. Of the good
// snow the panel offers ("Drop zone ready...") the longest fall line is clicked and chosen; good
// snow too far to be offered is clicked to bring the helicopter closer; without either in view, the
// pointer looks finely around the pick nearest the goal (goalX, goalZ), and the helicopter is sent
// over the snow not offered nearest the goal. At most mostClicks clicks; the last one, when no good
// snow is offered, takes snow the fallback finds good enough. A first look over the view, when
// given, stands for the first sweep. The helicopter control must have been given.
Scouted scout(GameProcess& game, int mostClicks, bool (*good)(float, float, float), float goalX, float goalZ,
              bool (*fallback)(float, float, float) = nullptr, const std::vector<Looked>* firstLook = nullptr);

// The scout from the camp (campX, campZ) to snow worth riding, in at most mostClicks clicks: the
// first look covers the whole view, and of the snow with a long fall line the panel offers the
// longest is chosen; without any offered, it heads for the nearest such snow near the first view.
// The last click takes any snow worth riding. The goal is printed with the camp. Other rules for
// what is chosen (good) and what the last click takes (fallback) may be given.
Scouted scoutForSnowWorthRiding(GameProcess& game, float campX, float campY, float campZ, int mostClicks,
                                bool (*good)(float, float, float) = longRideAt,
                                bool (*fallback)(float, float, float) = worthRidingAt);

// The clicks of an earlier scout made again, each once the view rests, in a game that started as
// that one did: the helicopter flies the same way and the last click chooses the same point.
Scouted clickAgain(GameProcess& game, const std::vector<ScreenPoint>& clicked);

// A place of the rider as a recording game reports it, every second of the run's game time.
struct RiderPlace {
    float x = 0, z = 0;
    int ms = 0;
};
// The rider's reported places from an offset of the log on, in stretches of riding: a restart
// counts the run's time from 0 again and sets the rider back on the drop point, and a bail holds
// the run's time while the body falls on, so each begins a new stretch.
std::vector<std::vector<RiderPlace>> riderPlaces(const std::string& log, std::size_t from);
// The fastest the rider went between two reports of one stretch a game second apart (km/h), over the
// default world's ground; 0 without two such reports.
double topSpeedKmh(const std::string& log, std::size_t from);
// How far the ground under the rider's latest reported place lies below fromY (metres); false
// without a report or when the field could not be read.
bool heightRidden(const std::string& log, std::size_t from, float fromY, float& ridden);

// The ride as the game's log tells it from an offset on, for a failure's message: the states
// entered, the rider's places, the speed warnings and the run's end.
std::string rideTrace(const std::string& log, std::size_t from);

} // namespace qbtest::e2e
