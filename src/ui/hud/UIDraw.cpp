/*
 * Draws plain and textured rectangles in pixel coordinates with fixed-function OpenGL. A Pass2D
 * object brackets such drawing: its constructor saves state and sets the projection, and its
 * destructor restores them. Code that calls pushProjection2D directly must pair it with
 * popProjection2D, which brings back the matrices but not the disabled switches.
 */
#include "UIDraw.h"

#include "gfx/Texture.h"

#include <GL/glew.h>

namespace uidraw {

void pushProjection2D(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is height and top is 0, so the origin is the top left corner and y runs down.
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (GLEW_VERSION_1_3)
        glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
}

void popProjection2D()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

Pass2D::Pass2D(int width, int height)
{
    // Saved before pushProjection2D, which already changes switches that must come back.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT);
    pushProjection2D(width, height);
    // A scene pass may leave programs, fog or the alpha test on.
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    if (GLEW_ARB_vertex_program)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    if (GLEW_ARB_fragment_program)
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    if (GLEW_VERSION_2_0) {
        // The attribute stack does not cover the current program, so it is kept separately.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glUseProgram(0);
    }
}

Pass2D::~Pass2D()
{
    popProjection2D();
    glPopAttrib();
    if (program_ != 0)
        glUseProgram(static_cast<GLuint>(program_));
}

void rectangle(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x0, y1);
    glVertex2f(x1, y1);
    glVertex2f(x1, y0);
    glEnd();
}

void picture(const Texture& texture, int envMode, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
             float v1)
{
    glEnable(GL_TEXTURE_2D);
    texture.Bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    // Uploaded pictures keep OpenGL's order, their bottom row first: v runs down the picture.
    glBegin(GL_QUADS);
    // With v0 = 0 the top edge samples 1, the picture's top row.
    glTexCoord2f(u0, 1.0f - v0);
    glVertex2f(x0, y0);
    glTexCoord2f(u0, 1.0f - v1);
    glVertex2f(x0, y1);
    glTexCoord2f(u1, 1.0f - v1);
    glVertex2f(x1, y1);
    glTexCoord2f(u1, 1.0f - v0);
    glVertex2f(x1, y0);
    glEnd();
    // Leaves texturing off so that a following rectangle takes the plain colour.
    glDisable(GL_TEXTURE_2D);
}

} // namespace uidraw
