/*
 * Draws the physics runtime's debug geometry into the current OpenGL context in immediate mode.
 * DrawDebug loads the inverse of the camera matrix as modelview, passes the visualisation
 * parameters to the runtime, then fetches the scene's debug renderable and hands it to the drawer.
 * The drawer sends points, lines and triangles as three separate batches, each primitive in the
 * complement of its own colour. The projection matrix is left as the caller set it.
 */
#include "PhysicDebugDrawer.h"

#include "gfx/SceneView.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicView.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/MathLib.h"
#include "utils/Profiler.h"

#include <GL/glew.h>

using namespace nx;

namespace {

// Reads the colour as 0xRRGGBB and ignores the bits above that. For example 0xff0000 unpacks to
// (1, 0, 0) and is set as (0, 1, 1).
void invertedColour(NxU32 packed)
{
    const float r = static_cast<float>((packed >> 16) & 0xff) / 255.0f;
    const float g = static_cast<float>((packed >> 8) & 0xff) / 255.0f;
    const float b = static_cast<float>(packed & 0xff) / 255.0f;
    glColor3f(1.0f - r, 1.0f - g, 1.0f - b);
}

void vertex(const NxVec3& p)
{
    glVertex3f(p.x, p.y, p.z);
}

// The camera manager's current camera (the identity before there is one).
Matrix4 cameraMatrix()
{
    SceneView* view = physicsView();
    return view ? view->getCameraMatrix() : Matrix4();
}

} // namespace

void PhysicDebugDrawer::draw(const NxDebugRenderable& renderable) const
{
    glLineWidth(1.0f);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_BLEND);

    glBegin(GL_POINTS);
    for (NxU32 i = 0; i < renderable.getNbPoints(); ++i) {
        invertedColour(renderable.getPoints()[i].color);
        vertex(renderable.getPoints()[i].p);
    }
    glEnd();
    glColor4f(1, 1, 1, 1);

    glBegin(GL_LINES);
    for (NxU32 i = 0; i < renderable.getNbLines(); ++i) {
        const NxDebugLine& line = renderable.getLines()[i];
        invertedColour(line.color);
        vertex(line.p0);
        vertex(line.p1);
    }
    glEnd();
    glColor4f(1, 1, 1, 1);

    glBegin(GL_TRIANGLES);
    for (NxU32 i = 0; i < renderable.getNbTriangles(); ++i) {
        const NxDebugTriangle& tri = renderable.getTriangles()[i];
        invertedColour(tri.color);
        vertex(tri.p0);
        vertex(tri.p1);
        vertex(tri.p2);
    }
    glEnd();
    glColor4f(1, 1, 1, 1);

    // The state is set rather than restored: lighting and depth test end up on whatever they were
    // before, and texturing and blending stay off for the code that draws next.
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void PhysicEngine::DrawDebug()
{
    QB_PROFILE("PhysicEngine_Render");
    if (!debugRender_)
        return;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Matrix4 view;
    // The debug vertices are in world space, so the modelview must take world to camera space,
    // which is the inverse of the camera's own placement.
    invertMatrix(view, cameraMatrix());
    glMultMatrixf(view.m);

    // Scale first: the runtime records its view only while the scale is positive.
    const struct {
        int param;
        float value;
    } kParams[] = {{9, 1.0f},  {42, 1.0f},   {43, 1.0f},   {12, 0.1f},   {39, 1.0f},
                   {33, 1.0f}, {27, 0.085f}, {28, 0.075f}, {29, 0.075f}, {26, 1.0f}};
    if (sdk_)
        for (const auto& p : kParams)
            sdk_->setParameter(static_cast<NxParameter>(p.param), p.value);

    glColor4f(1, 1, 1, 1);
    if (scene_)
        if (const NxDebugRenderable* renderable = scene_->getDebugRenderable())
            drawer_->draw(*renderable);
    glColor4f(1, 1, 1, 1);
}
