/*
 * Draws wireframe boxes in world coordinates with immediate-mode GL. A caller runs pushWorldView
 * first, then drawDebugBox as often as needed, and pops the matrix itself, but only if
 * pushWorldView returned true.
 */
#include "DebugBox.h"

#include "worldentities/WorldEntityServices.h"

#include <GL/glew.h>

namespace entitydraw {

bool pushWorldView()
{
    Matrix4 camera;
    if (!worldEntityServices().cameraMatrix(camera))
        return false;
    camera.invert();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(camera.m);
    return true;
}

void drawDebugBox(const Point3D& p, const Point3D& s, const Point3D& r)
{
    struct Face {
        float colour[3];
        float corners[4][3];
    };
    static const Face kFaces[6] = {
        {{0.0f, 0.3f, 1.0f}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},     // top
        {{0.0f, 0.8f, 1.0f}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}, // bottom
        {{0.3f, 1.0f, 0.0f}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},     // front
        {{0.8f, 1.0f, 0.0f}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}}, // back
        {{1.0f, 0.0f, 0.8f}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}}, // left
        {{1.0f, 0.0f, 0.3f}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},     // right
    };
    glPushMatrix();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glTranslatef(p.x, p.y, p.z);
    glRotatef(-r.x, 1.0f, 0.0f, 0.0f);
    glRotatef(-r.y, 0.0f, 1.0f, 0.0f);
    glRotatef(-r.z, 0.0f, 0.0f, 1.0f);
    // The scale is issued last and so reaches the corners first, which keeps the half extents
    // along the box's own axes. With s.x = 2 the box spans -2 to +2, 4 units in all, before it is
    // turned and moved.
    glScalef(s.x, s.y, s.z);
    glBegin(GL_QUADS);
    for (const Face& f : kFaces) {
        glColor3fv(f.colour);
        for (const auto& c : f.corners)
            glVertex3fv(c);
    }
    glEnd();
    glPopMatrix();
    // Polygon mode is global GL state, so both sides go back to filled whatever the caller had
    // set.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
}

} // namespace entitydraw
