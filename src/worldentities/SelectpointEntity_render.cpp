/*
 * Draws two independent aids: a red beam over the labelled point and a wireframe patch of terrain
 * around the marker. showTargetLabel sets labelPoint_ and updateTargetLabel puts it back to the
 * origin, so a zero vector means no beam. Both parts push the world view for themselves and pop it
 * only if the push succeeded.
 */
#include "worldentities/SelectpointEntity.h"

#include "DebugBox.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainProjection.h"
#include "utils/Profiler.h"
#include "worldentities/WorldEntityServices.h"

#include <GL/glew.h>

namespace {

constexpr float kBeamHalfWidth = 0.4f;
constexpr float kBeamAlpha = 0.6f;
constexpr float kBeamFadeBottom = 1.0f; // above the point: transparent here ...
constexpr float kBeamFadeTop = 6.0f;    // ... opaque from here ...
constexpr float kBeamTop = 31.0f;       // ... up to here
constexpr float kBeamPointSize = 10.0f;
constexpr int kMarkerPatchSide = 8; // vertices a side

void drawBeam(const Point3D& p, const Point3D& viewDirection)
{
    // A level vector at right angles to the view, so the upright beam turns its face to the
    // camera. Looking along (0, 0, -1) gives (1, 0, 0) times 0.4, a beam 0.8 wide.
    const Point3D side = Point3D(-viewDirection.z, 0.0f, viewDirection.x).unit() * kBeamHalfWidth;
    const Point3D a = p - side, b = p + side;
    // The winding of the quads is not fixed towards the viewer, so neither side may be culled.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(kBeamPointSize);
    glColor4f(1.0f, 0.0f, 0.0f, kBeamAlpha);
    glBegin(GL_POINTS);
    glVertex3f(p.x, p.y, p.z);
    glEnd();
    glBegin(GL_QUADS);
    glColor4f(1.0f, 0.0f, 0.0f, 0.0f);
    glVertex3f(a.x, p.y + kBeamFadeBottom, a.z);
    glVertex3f(b.x, p.y + kBeamFadeBottom, b.z);
    glColor4f(1.0f, 0.0f, 0.0f, kBeamAlpha);
    glVertex3f(b.x, p.y + kBeamFadeTop, b.z);
    glVertex3f(a.x, p.y + kBeamFadeTop, a.z);
    // The second quad starts on the first one's upper edge with the same alpha, so no seam shows
    // where the fade ends.
    glVertex3f(a.x, p.y + kBeamFadeTop, a.z);
    glVertex3f(b.x, p.y + kBeamFadeTop, b.z);
    glVertex3f(b.x, p.y + kBeamTop, b.z);
    glVertex3f(a.x, p.y + kBeamTop, a.z);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

} // namespace

void SelectpointEntity::Render()
{
    QB_PROFILE("SelectpointEntity_Render");
    if (labelPoint_.magsquared() > 0.0f) {
        EntityCameraView view;
        worldEntityServices().cameraView(view);
        if (entitydraw::pushWorldView()) {
            drawBeam(labelPoint_, Point3D() - view.back);
            glPopMatrix();
        }
    }
    if (markerVisible_ != 1)
        return;
    Terrain* terrain = worldEntityServices().terrain();
    TerrainProjection* projection = terrain ? terrain->getProjection() : nullptr;
    // The projection is tested before the push; the other way round, a missing projection would
    // leave a matrix on the stack.
    if (!projection || !entitydraw::pushWorldView())
        return;
    projection->drawPatchWireframe(markerPoint_.x, markerPoint_.z, kMarkerPatchSide, markerColour_);
    glDisable(GL_LINE_SMOOTH);
    glPopMatrix();
}
