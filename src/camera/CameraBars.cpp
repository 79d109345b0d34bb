/*
 * Draws translucent black strips over the picture in pixel coordinates, borrowing the projection
 * and modelview matrices and putting both back.
 */
#include "CameraBars.h"

#include <GL/glew.h>

namespace camera_detail {

namespace {
constexpr float kBarHeight = 60.0f;
constexpr float kBarAlpha = 0.7f;

void quad(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}
} // namespace

void drawBars(int width, int height, bool bottomToo)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom and top are swapped so that y runs down from the top edge: the first bar covers y 0
    // to 60, and on a screen 600 high the second covers 540 to 600.
    glOrtho(0.0, w, h, 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(0.0f, 0.0f, 0.0f, kBarAlpha);
    quad(0.0f, 0.0f, w, kBarHeight);
    if (bottomToo)
        quad(0.0f, h - kBarHeight, w, h);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Lighting, culling and texturing stay off after the call, so later drawing has to enable what
    // it needs.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

} // namespace camera_detail
