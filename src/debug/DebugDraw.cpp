#include "debug/DebugDraw.h"

#include "utils/Math3D.h"

#include <GL/glew.h>

void drawDebugBox(const BoundingBox& box)
{
    const float cx = (box.min.x + box.max.x) * 0.5f, cy = (box.min.y + box.max.y) * 0.5f,
                cz = (box.min.z + box.max.z) * 0.5f;
    const float hx = (box.max.x - box.min.x) * 0.5f, hy = (box.max.y - box.min.y) * 0.5f,
                hz = (box.max.z - box.min.z) * 0.5f;
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Corner k has the signs of bits 0 (x), 1 (y), 2 (z); each face lists four corners in
    // order around it.
    static const int kFaces[6][4] = {
        {0, 2, 3, 1}, {4, 5, 7, 6}, // z-, z+
        {0, 1, 5, 4}, {2, 6, 7, 3}, // y-, y+
        {0, 4, 6, 2}, {1, 3, 7, 5}, // x-, x+
    };
    glBegin(GL_QUADS);
    for (const auto& face : kFaces) {
        for (int k : face) {
            glVertex3f(cx + ((k & 1) ? hx : -hx), cy + ((k & 2) ? hy : -hy), cz + ((k & 4) ? hz : -hz));
        }
    }
    glEnd();
}
