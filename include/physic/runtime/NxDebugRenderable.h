#pragma once
// What a scene shows of itself for debugging: coloured points, lines and triangles (colours packed
// 0xRRGGBB), recorded when a step's results are fetched while the visualisation scale is positive.

#include "physic/runtime/NxFoundation.h"

#include <vector>

namespace nx {

struct NxDebugPoint {
    NxVec3 p;
    NxU32 color;
};

struct NxDebugLine {
    NxVec3 p0, p1;
    NxU32 color;
};

struct NxDebugTriangle {
    NxVec3 p0, p1, p2;
    NxU32 color;
};

class NxDebugRenderable {
  public:
    NxU32 getNbPoints() const { return NxU32(points.size()); }
    const NxDebugPoint* getPoints() const { return points.data(); }
    NxU32 getNbLines() const { return NxU32(lines.size()); }
    const NxDebugLine* getLines() const { return lines.data(); }
    NxU32 getNbTriangles() const { return NxU32(triangles.size()); }
    const NxDebugTriangle* getTriangles() const { return triangles.data(); }

    void clear()
    {
        points.clear();
        lines.clear();
        triangles.clear();
    }

    std::vector<NxDebugPoint> points;
    std::vector<NxDebugLine> lines;
    std::vector<NxDebugTriangle> triangles;
};

} // namespace nx
