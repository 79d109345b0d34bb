#pragma once
// The fixed views of the game's mountain ("test7") that the terrain frame benchmark draws and
// the picture check compares: one camera placement for both, so the pictures checked are the
// frames measured.

#include "support/FakeCamera.h"

#include "terrain/HeightField.h"
#include "terrain/Terrain.h"

namespace qbtest {

enum TerrainView { kWholeMountain, kLowOverSlope };

// Places the camera: the whole mountain from its southern foot, 60 m over the snow, looking
// level across the field (ground from the feet to the horizon: the selection is full, many chunks
// at every level), or low over a slope looking down the fall line, as a rider sees it.
inline void placeTerrainView(Terrain& t, FakeCamera& camera, TerrainView view, float aspect)
{
    camera.aspect = aspect;
    if (view == kWholeMountain) {
        // The field is centred on the origin, 8 km a side.
        const HeightField& field = *t.getHeightField();
        const float south = field.getExtentZ() * 0.5f;
        Point3D eye(0.0f, 0.0f, south * 0.9f);
        t.getHeight(eye.x, eye.z, eye.y);
        eye.y += 60.0f;
        camera.lookAt(eye, Point3D(0.0f, eye.y, 0.0f));
        return;
    }
    Point3D p(-1200.0f, 0.0f, 900.0f);
    t.getHeight(p.x, p.z, p.y);
    const Point3D down = queryMostSteepestDirection(&t, p, 8.0f);
    Point3D eye = p - Point3D(down.x, 0.0f, down.z) * 60.0f;
    t.getHeight(eye.x, eye.z, eye.y);
    eye.y += 25.0f;
    Point3D look = p + Point3D(down.x, 0.0f, down.z) * 300.0f;
    t.getHeight(look.x, look.z, look.y);
    camera.lookAt(eye, look);
}

} // namespace qbtest
