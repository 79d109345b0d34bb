#pragma once
// Low-poly solids appended to a submesh, each vertex bound rigidly to one bone. Enough to build
// stand-in figures and machines from boxes, tubes, ellipsoids and extruded outlines. Triangles are
// counter-clockwise seen from outside; normals are flat on boxes and prisms, smooth on round parts.

#include "CalFile.h"

#include <vector>

namespace mediagen::cal {

// One vertex bound rigidly to `bone` (the normal is normalised); returns its index.
int addVertex(Submesh& s, Vec3 p, Vec3 n, float u, float v, int bone);
// One triangle of three vertex indices.
void triangle(Submesh& s, int a, int b, int c);

// A box of half extents `half` around `center`, turned by `orientation`. 12 triangles.
void addBox(Submesh& s, Vec3 center, Vec3 half, int bone, Quat orientation = {});

// A tube from `from` to `to` with end radii r0 and r1 and `sides` faces around (at least 3);
// `squash` scales the radius along the second cross axis (1 = round). Closed ends add caps.
// 2 * sides triangles, plus sides - 2 per cap.
struct TubeEnds {
    bool capFrom = true, capTo = true;
};
void addTube(Submesh& s, Vec3 from, Vec3 to, float r0, float r1, int sides, int bone, float squash = 1.0f,
             TubeEnds ends = {});

// An ellipsoid of radii `radii` around `center`: `slices` around z, `stacks` from pole to pole.
// 2 * slices * (stacks - 1) triangles.
void addEllipsoid(Submesh& s, Vec3 center, Vec3 radii, int slices, int stacks, int bone, Quat orientation = {});

// An outline (counter-clockwise, and every point visible from the first, which fans the caps) in a
// plane, extruded by `depth`. The outline lies in the x-y plane of the frame `orientation` placed
// at `origin`; the extrusion runs along the frame's +z. 4 * n - 4 triangles for n points.
void addPrism(Submesh& s, const std::vector<Vec3>& outline, float depth, Vec3 origin, Quat orientation, int bone);

// A flat disc seen from both sides (two fans), in the plane through `center` normal to `normal`.
// 2 * sides triangles. Texture coordinates map the disc onto the unit square.
void addDisc(Submesh& s, Vec3 center, Vec3 normal, float radius, int sides, int bone);

// Turns a rotation taking +z to `direction` (the twist about it chosen from a fixed reference).
Quat frameAlong(Vec3 direction);

} // namespace mediagen::cal
