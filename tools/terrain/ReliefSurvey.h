#pragma once
// Measures a generated height field as a rider would judge it: how high the mountain stands over
// its valley floor, how much of it is rideable, how far one can ride down from a start without
// being trapped in a hollow, and how many long ridges and couloirs it has. The media generator
// uses the same measures to place things; the tests and the terrain preview print them.

#include <vector>

class HeightField;

namespace qb::survey {

// World position of the field's vertex (col, row) and back (nearest vertex, clamped).
void vertexToWorld(const HeightField& field, int col, int row, float& x, float& z);
void worldToVertex(const HeightField& field, float x, float z, int& col, int& row);

// Ground height under a world point, exactly as the terrain answers it (the cell's triangle).
float groundHeight(const HeightField& field, float x, float z);

// Slope at a vertex in degrees, from the central differences of its neighbours' heights.
float slopeDegrees(const HeightField& field, int col, int row);

// The greatest height difference in the square of vertices within radius (in metres) of a world
// point: 0 on a perfectly flat pad.
float unevenness(const HeightField& field, float x, float z, float radius);

struct SlopeShares {
    float gentle = 0;   // below 10 degrees
    float rideable = 0; // 10 to 40 degrees
    float steep = 0;    // 40 to 45 degrees
    float cliff = 0;    // over 45 degrees
};
SlopeShares slopeShares(const HeightField& field);

// Height under which the lowest share of the field's vertices lies.
float heightQuantile(const HeightField& field, float share);

struct Descent {
    float length = 0;          // metres along the ground (3-D), start to end
    float drop = 0;            // start height minus end height
    float deepestPit = 0;      // deepest hollow passed on the way, metres (0: none)
    bool trapped = false;      // ended in a hollow deeper than the allowed pit
    bool reachedFloor = false; // ended at or below the floor height
    std::vector<int> path;     // vertex indices, start first
};

// Follows the steepest way down from a vertex: each step goes to the lowest of the eight
// neighbours. In a hollow the way climbs out over the lowest rim (the pit's depth is how far the
// rim lies above the hollow's bottom) unless that depth exceeds maxPit, which ends the descent as
// trapped. The descent also ends at the floor height or at the border of the field.
Descent steepestDescent(const HeightField& field, int col, int row, float floorHeight, float maxPit);

// The downhill direction (a unit vector in x, z) of the fall line at a world point, from the
// central differences of the heights around the nearest vertex; false on flat ground.
bool fallLineDirection(const HeightField& field, float x, float z, float& ux, float& uz);

// An unsteered board holds the heading it was released with: its edges keep it from turning into
// the fall line. It runs straight along the start's fall line while the ground under that line
// falls, across a trough and up its far side, and settles back at the line's lowest point. The
// run ends there: at the lowest point before the ground has risen again by 'rise' metres, or at
// the field's border.
struct StraightRun {
    float x = 0, z = 0, height = 0;
    float length = 0; // metres along the line (horizontal)
};
StraightRun straightRun(const HeightField& field, float x, float z, float rise);

// How far the ground falls along the straight fall line from a point, within reach metres
// (horizontal). Unlike the straight run, which follows the line across troughs, this stops where
// the line flattens: where it falls less than minSlope degrees over the last window metres (an
// unsteered board loses its speed there), or at the field's border. drop is the start's height
// minus the lowest height passed.
struct FallLineRun {
    float drop = 0;
    float length = 0;       // metres along the line (horizontal) up to where it stopped
    bool flattened = false; // stopped where the line flattened, not at reach or the border
};
FallLineRun fallLineRun(const HeightField& field, float x, float z, float reach, float minSlope, float window);

// Whether ground more than depth metres lower than height lies within reach metres (a square)
// of a point: false in a hollow or a flat trough where a board comes to rest.
bool lowerGroundNear(const HeightField& field, float x, float z, float height, float reach, float depth);

// Crest lines (convex = true) or gully lines (convex = false): vertices that stand out above
// (or lie below) both neighbours 'reach' metres away across at least one of four directions by
// more than 'depth' metres, on slopes of at least minSlope degrees. Returns the lengths in metres
// of the connected lines, each measured as its longest extent, longest first.
std::vector<float> lineLengths(const HeightField& field, bool convex, float reach, float depth, float minSlope);

// Whether a vertex stands more than depth metres above both vertices reach metres away across
// at least one of four directions (the crest test of lineLengths).
bool onCrest(const HeightField& field, int col, int row, float reach, float depth);

struct ReliefFigures {
    float summit = 0, floor = 0, relief = 0;
    SlopeShares slopes;
    int longRidges = 0, longCouloirs = 0; // lines longer than 500 m
};
ReliefFigures surveyRelief(const HeightField& field);

} // namespace qb::survey
